/*
 * Orders the cameras of a frame and decides which items each one sees, then counts the result
 * without a GPU in NullRenderer. RenderFrame() calls the virtual RenderCamera() once per camera;
 * NullRenderer's version sizes the target, builds the camera matrices, culls with Visible() and
 * adds to the counters in stats_, which run on until ResetStats().
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <numeric>

#include "platform/render/mesh.h"
#include "platform/render/render_texture.h"

namespace kestrel {
namespace {

// True when the box is entirely outside one of the six clip planes of world_to_clip.
bool OutsideFrustum(const Matrix4x4& m, const Bounds& b) {
  // Planes come in pairs per row: plane 0 is w + x, plane 1 is w - x, up to w - z for plane 5.
  for (int plane = 0; plane < 6; ++plane) {
    const int row = plane / 2;
    const float sign = (plane % 2 == 0) ? 1.0f : -1.0f;
    // Plane = row3 + sign * row: clip.w + sign * clip.{x,y,z} >= 0 inside.
    const float a = m(3, 0) + sign * m(row, 0);
    const float bb = m(3, 1) + sign * m(row, 1);
    const float c = m(3, 2) + sign * m(row, 2);
    const float d = m(3, 3) + sign * m(row, 3);
    const float center = a * b.center.x + bb * b.center.y + c * b.center.z + d;
    // The box's reach along the plane normal. With center -3, a radius of 2 gives -1 and the box
    // is outside; a radius of 4 gives 1 and it stays. The planes need no normalizing because both
    // terms scale alike. A box near a frustum corner can pass all six tests while still being
    // outside.
    const float radius =
        std::fabs(a) * b.extents.x + std::fabs(bb) * b.extents.y + std::fabs(c) * b.extents.z;
    if (center + radius < 0.0f) {
      return true;
    }
  }
  return false;
}

}  // namespace

void Renderer::RenderFrame(std::span<const CameraView* const> cameras,
                           std::span<const DrawItem> items, const RenderSettings& settings) {
  // Null cameras are dropped first because the sort reads depth through the pointer.
  std::vector<const CameraView*> ordered;
  for (const CameraView* c : cameras) {
    if (c != nullptr) {
      ordered.push_back(c);
    }
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const CameraView* a, const CameraView* b) { return a->depth < b->depth; });
  for (const CameraView* c : ordered) {
    RenderCamera(*c, items, settings);
  }
}

std::vector<size_t> Renderer::Visible(const CameraView& view, const CameraMath& math,
                                      std::span<const DrawItem> items) {
  std::vector<size_t> visible;
  visible.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    // The layer range has to be checked before the layer is used as a shift count and an array
    // index below.
    if (item.mesh == nullptr || item.material == nullptr || item.layer < 0 ||
        item.layer >= kLayerCount) {
      continue;
    }
    if ((view.culling_mask & (1u << static_cast<unsigned>(item.layer))) == 0) {
      continue;
    }
    const float limit = view.layer_cull_distances[static_cast<size_t>(item.layer)];
    // A limit of zero or less means no distance limit for that layer.
    if (limit > 0.0f && item.world_bounds.Distance(view.position) > limit) {
      continue;
    }
    if (OutsideFrustum(math.WorldToClip(), item.world_bounds)) {
      continue;
    }
    visible.push_back(i);
  }
  return visible;
}

void NullRenderer::TargetSize(const CameraView& view, int& width, int& height) const {
  if (view.target) {
    width = view.target->Width();
    height = view.target->Height();
  } else {
    width = width_;
    height = height_;
  }
}

void NullRenderer::RenderCamera(const CameraView& view, std::span<const DrawItem> items,
                                const RenderSettings&) {
  int w = 0;
  int h = 0;
  TargetSize(view, w, h);
  const CameraMath math(view, w, h);
  // Replaced for each camera, while the counters below accumulate.
  last_visible_ = Visible(view, math, items);
  ++stats_.cameras;
  stats_.draw_calls += static_cast<int>(last_visible_.size());
  // Counts whatever Visible() left out, including items without a mesh or material: 10 items with
  // 7 visible add 3.
  stats_.culled += static_cast<int>(items.size() - last_visible_.size());
  for (size_t i : last_visible_) {
    const Mesh* mesh = items[i].MeshSeenFrom(view.position);
    // Three indices make a triangle, so 36 indices count as 12. Visible() has already dropped
    // items with a null mesh.
    stats_.triangles += mesh->Triangles(items[i].submesh).size() / 3;
    stats_.coarse_draws += mesh != items[i].mesh ? 1 : 0;
  }
}

}  // namespace kestrel
