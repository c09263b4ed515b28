#pragma once
// The drawing interface the frame loop talks to: a list of cameras and a list of draw items
// per frame, plus frame read-back. GlRenderer draws with OpenGL ES 3.0; NullRenderer does the
// same culling and counting with no GPU, for headless runs. Both cull alike, so what is
// visible can be checked without a display.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/render/bounds.h"
#include "platform/render/camera_view.h"
#include "platform/render/image.h"
#include "platform/render/mesh_lod.h"
#include "platform/render/render_settings.h"

namespace kestrel {

class Mesh;
class Material;

struct DrawItem {
  const Mesh* mesh = nullptr;
  int submesh = 0;
  const Material* material = nullptr;
  Matrix4x4 object_to_world = Matrix4x4::Identity();
  Bounds world_bounds;
  int layer = 0;
  // Coarser stand-ins for `mesh` at distance; owned by whoever made the item, alive for the frame.
  std::span<const MeshLod> lods;

  // The mesh this item draws seen from `eye`.
  const Mesh* MeshSeenFrom(Vector3 eye) const {
    return lods.empty() ? mesh : MeshAtDistance(mesh, lods, submesh, world_bounds.Distance(eye));
  }
};

struct RenderStats {
  int cameras = 0;
  int draw_calls = 0;
  int culled = 0;
  size_t triangles = 0;
  // Draws made with a coarser level of detail than the item's own mesh.
  int coarse_draws = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Draws every camera, lowest depth first (stable for equal depths).
  void RenderFrame(std::span<const CameraView* const> cameras, std::span<const DrawItem> items,
                   const RenderSettings& settings);
  virtual void RenderCamera(const CameraView& view, std::span<const DrawItem> items,
                            const RenderSettings& settings) = 0;
  // The pixels of a render texture, or of the screen when target is null. Empty when there is
  // nothing to read (null renderer, broken target).
  virtual std::optional<Image> ReadPixels(const RenderTexture* target) = 0;
  // Pixel size of what a camera draws into.
  virtual void TargetSize(const CameraView& view, int& width, int& height) const = 0;

  // Counters since the last ResetStats().
  const RenderStats& Stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }

  // Indices of the items this camera draws: in its culling mask, within the layer's cull
  // distance (measured to the nearest point of the bounds) and inside the view volume.
  static std::vector<size_t> Visible(const CameraView& view, const CameraMath& math,
                                     std::span<const DrawItem> items);

 protected:
  RenderStats stats_;
};

class NullRenderer : public Renderer {
 public:
  NullRenderer(int width, int height) : width_(width), height_(height) {}
  void RenderCamera(const CameraView& view, std::span<const DrawItem> items,
                    const RenderSettings& settings) override;
  std::optional<Image> ReadPixels(const RenderTexture*) override { return std::nullopt; }
  void TargetSize(const CameraView& view, int& width, int& height) const override;
  // Items the last camera drew.
  const std::vector<size_t>& LastVisible() const { return last_visible_; }

 private:
  int width_;
  int height_;
  std::vector<size_t> last_visible_;
};

}  // namespace kestrel
