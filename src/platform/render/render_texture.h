#pragma once
// Textures the renderer draws into: a colour buffer in one of a few formats with an optional
// depth buffer, usable afterwards as a material texture. A format the device cannot render to
// falls back (float -> half float -> 8 bit) and says so once in the log; ActualFormat() tells
// which one was made. Freed with the last shared_ptr.

#include <memory>

#include "platform/render/texture.h"

namespace kestrel {

enum class RenderTextureFormat { kRGBA8, kR8, kRGBA16F, kR16F, kRGBA32F, kDepth };

class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, RenderTextureFormat format, bool with_depth = true);
  ~RenderTexture() override;

  static std::shared_ptr<RenderTexture> Create(
      int width, int height, RenderTextureFormat format = RenderTextureFormat::kRGBA8,
      bool with_depth = true) {
    return std::make_shared<RenderTexture>(width, height, format, with_depth);
  }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  RenderTextureFormat RequestedFormat() const { return requested_; }
  // The format in use once created on a device (the requested one before that).
  RenderTextureFormat ActualFormat() const { return actual_; }
  bool HasDepth() const { return with_depth_; }

  unsigned int GlName() const override;
  // Renderer access: binds the framebuffer; false without a context or when incomplete.
  bool BindFramebuffer() const;
  // The depth texture when the format is kDepth or a depth buffer was asked for; 0 otherwise.
  unsigned int DepthGlName() const;

 private:
  bool Ensure() const;
  void Release() const;

  int width_;
  int height_;
  RenderTextureFormat requested_;
  mutable RenderTextureFormat actual_;
  bool with_depth_;
  mutable unsigned int framebuffer_ = 0;
  mutable unsigned int depth_ = 0;
  mutable bool failed_ = false;
};

}  // namespace kestrel
