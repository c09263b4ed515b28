/*
 * Keeps enabled cameras in one process-wide list sorted by creation order, picks the main one from
 * it, and turns a camera's fields and pose into the CameraView that the renderer draws from.
 * Screen and viewport questions go through Math(), which reuses one cached CameraMath until an
 * input or the target size changes. The list holds raw pointers, so enabling adds a camera while
 * disabling and destruction take it out.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <utility>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"

namespace kestrel {

namespace {

// Enabled cameras of every world, in creation order.
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

}  // namespace

std::uint64_t Camera::NextOrder() {
  static std::uint64_t next = 0;
  return next++;
}

// Unlists even a camera that is still enabled, so the shared list never keeps a pointer to a
// destroyed one.
Camera::~Camera() {
  Unlist();
}

void Camera::OnEnable() {
  std::vector<Camera*>& cameras = EnabledCameras();
  // Removing first keeps a second OnEnable from listing the camera twice.
  Unlist();
  // Finds the first camera with a greater order: with orders 0 and 2 listed, order 1 goes between
  // them. A copy shares its original's order, and upper_bound puts it behind that equal entry.
  const auto after = std::upper_bound(
      cameras.begin(), cameras.end(), order_,
      [](std::uint64_t order, const Camera* camera) { return order < camera->order_; });
  cameras.insert(after, this);
}

void Camera::OnDisable() {
  Unlist();
}

void Camera::Unlist() {
  std::vector<Camera*>& cameras = EnabledCameras();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::Main() {
  World* world = World::Current();
  if (world == nullptr) {
    return nullptr;
  }
  Camera* first = nullptr;
  for (Camera* camera : EnabledCameras()) {
    // The list spans all worlds, so cameras of other worlds are skipped here.
    if (&camera->GetWorld() != world || !camera->IsActiveAndEnabled()) {
      continue;
    }
    if (camera->GetObject().CompareTag("MainCamera")) {
      return camera;
    }
    if (first == nullptr) {
      first = camera;
    }
  }
  return first;
}

CameraView Camera::View() const {
  CameraView view;
  const Transform& t = GetObject().GetTransform();
  view.position = t.Position();
  view.rotation = t.Rotation();
  view.orthographic = orthographic;
  view.field_of_view = field_of_view;
  view.orthographic_size = orthographic_size;
  view.near_clip = near_clip;
  view.far_clip = far_clip;
  view.viewport = {viewport.x, viewport.y, viewport.z, viewport.w};
  // The default mask of -1 becomes 0xFFFFFFFF, which is every layer.
  view.culling_mask = static_cast<uint32_t>(culling_mask);
  // Entries past the layer count are ignored, missing ones stay 0, and negative ones become 0, so
  // all of these fall back to the far clip.
  const size_t count = std::min(layer_cull_distances.size(), view.layer_cull_distances.size());
  for (size_t i = 0; i < count; ++i) {
    view.layer_cull_distances[i] = std::max(layer_cull_distances[i], 0.0f);
  }
  view.clear = clear;
  view.background = background;
  view.target = target;
  view.depth = depth;
  view.passes = passes;
  return view;
}

bool Camera::DrawsLayer(int layer) const {
  // The range test must come before the shift, because shifting by 32 or more, or by a negative
  // count, is undefined.
  return layer >= 0 && layer < kLayerCount &&
         (static_cast<uint32_t>(culling_mask) & (1u << static_cast<unsigned>(layer))) != 0;
}

void Camera::TargetSize(const CameraView& view, int& width, int& height) {
  if (view.target) {
    width = view.target->Width();
    height = view.target->Height();
    return;
  }
  if (RenderSystem* system = RenderSystem::Current()) {
    system->GetRenderer().TargetSize(view, width, height);
    return;
  }
  if (GraphicsDevice* device = GraphicsDevice::Current()) {
    width = device->Width();
    height = device->Height();
    return;
  }
  // With neither a target, a render system nor a device, a fixed size still gives the maths a
  // usable aspect.
  width = 1280;
  height = 720;
}

int Camera::PixelWidth() const {
  int w = 0;
  int h = 0;
  TargetSize(View(), w, h);
  return w;
}

int Camera::PixelHeight() const {
  int w = 0;
  int h = 0;
  TargetSize(View(), w, h);
  return h;
}

struct Camera::MathCache {
  // CameraMath keeps a reference to the view it is given, so it is built from the member, not the
  // parameter. Members initialise in declaration order, so view, width and height must stay
  // declared before math.
  explicit MathCache(CameraView view_in, int width_in, int height_in)
      : view(std::move(view_in)), width(width_in), height(height_in), math(view, width, height) {}
  // Everything the maths is made of.
  bool Holds(const Camera& camera, const Transform& pose) const {
    // Compares only what CameraMath reads, plus the target; culling, clearing and passes can
    // change without a rebuild. A new input to CameraMath must be added here too, or stale maths
    // would be returned.
    return view.target == camera.target && view.position == pose.Position() &&
           view.rotation == pose.Rotation() && view.orthographic == camera.orthographic &&
           view.field_of_view == camera.field_of_view &&
           view.orthographic_size == camera.orthographic_size &&
           view.near_clip == camera.near_clip && view.far_clip == camera.far_clip &&
           view.viewport.x == camera.viewport.x && view.viewport.y == camera.viewport.y &&
           view.viewport.width == camera.viewport.z && view.viewport.height == camera.viewport.w;
  }
  const CameraView view;
  const int width;
  const int height;
  const CameraMath math;
};

Camera::MathSlot::MathSlot() = default;
// The copy stays empty and builds its own cache at its first question.
Camera::MathSlot::MathSlot(const MathSlot&) {}
Camera::MathSlot::~MathSlot() = default;

const CameraMath& Camera::Math() const {
  std::unique_ptr<MathCache>& cache = math_.cache;
  if (cache != nullptr && cache->Holds(*this, GetObject().GetTransform())) {
    // The target's size may change under an unchanged camera (a resized window).
    int w = 0;
    int h = 0;
    TargetSize(cache->view, w, h);
    if (w == cache->width && h == cache->height) {
      return cache->math;
    }
  }
  CameraView view = View();
  int w = 0;
  int h = 0;
  TargetSize(view, w, h);
  // Replacing the cache destroys the old maths, so a reference from an earlier Math() call must
  // not be kept across another.
  cache = std::make_unique<MathCache>(std::move(view), w, h);
  return cache->math;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return Math().WorldToScreenPoint(world);
}
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  return Math().WorldToViewportPoint(world);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return Math().ScreenToWorldPoint(screen);
}
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport_point) const {
  return Math().ViewportToWorldPoint(viewport_point);
}
Ray Camera::ScreenPointToRay(Vector2 screen) const {
  return Math().ScreenPointToRay(screen);
}
Ray Camera::ViewportPointToRay(Vector2 viewport_point) const {
  return Math().ViewportPointToRay(viewport_point);
}

}  // namespace kestrel
