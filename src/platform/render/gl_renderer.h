#pragma once
// The OpenGL ES 3.0 renderer. Per camera: clear, opaque objects front to back, plugged-in
// passes, the sky, transparent objects back to front. Screen cameras honour the render scale by
// drawing into an internal texture that is stretched onto the screen. Needs a live
// GraphicsDevice with GL; without one it draws nothing and says so once.

#include <memory>

#include "platform/render/renderer.h"

namespace kestrel {

class GraphicsDevice;
class Texture;

class GlRenderer : public Renderer {
 public:
  explicit GlRenderer(GraphicsDevice& device);
  ~GlRenderer() override;

  void RenderCamera(const CameraView& view, std::span<const DrawItem> items,
                    const RenderSettings& settings) override;
  std::optional<Image> ReadPixels(const RenderTexture* target) override;
  void TargetSize(const CameraView& view, int& width, int& height) const override;

  class Frame;

 private:
  GraphicsDevice& device_;
  std::shared_ptr<Texture> white_;
  std::shared_ptr<RenderTexture> scaled_;
  unsigned int empty_vao_ = 0;
  bool warned_ = false;
};

}  // namespace kestrel
