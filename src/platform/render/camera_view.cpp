/*
 * Builds the matrices and the viewport's pixel rectangle for one camera, then converts points
 * between world, viewport and screen space and makes picking rays. Screen functions only rescale
 * by the pixel rectangle and pass on to the viewport functions. The view is held by reference, so
 * it must outlive the CameraMath and stay unchanged.
 */
#include "platform/render/camera_view.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

}  // namespace

CameraMath::CameraMath(const CameraView& view, int target_width, int target_height) : view_(view) {
  const float w = static_cast<float>(std::max(target_width, 1));
  const float h = static_cast<float>(std::max(target_height, 1));
  const ViewportRect r = view.viewport;
  // The rectangle is cut to the target and is at least one pixel wide and high: on a 1280-pixel
  // target, x 0.5 with width 1 gives 640 pixels starting at 640.
  px_ = std::clamp(r.x, 0.0f, 1.0f) * w;
  py_ = std::clamp(r.y, 0.0f, 1.0f) * h;
  pw_ = std::max(std::clamp(r.width, 0.0f, 1.0f - std::clamp(r.x, 0.0f, 1.0f)) * w, 1.0f);
  ph_ = std::max(std::clamp(r.height, 0.0f, 1.0f - std::clamp(r.y, 0.0f, 1.0f)) * h, 1.0f);

  world_to_view_ = Matrix4x4::TRS(view.position, view.rotation, Vector3::One()).Inverse();

  // Clamping keeps the divisions by f - n away from zero when the far clip is at or before the
  // near one.
  const float n = std::max(view.near_clip, 1e-4f);
  const float f = std::max(view.far_clip, n + 1e-3f);
  Matrix4x4 p = Matrix4x4::Zero();
  // View space looks down +z with y up and x right; GL's normalised device space is also
  // left-handed (z into the screen), so no axis flips: only z maps near..far to -1..1.
  if (view.orthographic) {
    const float half_h = std::max(view.orthographic_size, 1e-4f);
    const float half_w = half_h * Aspect();
    p(0, 0) = 1.0f / half_w;
    p(1, 1) = 1.0f / half_h;
    // With near 1 and far 3 these are 1 and -2, so depth 1 maps to -1 and depth 3 to 1.
    p(2, 2) = 2.0f / (f - n);
    p(2, 3) = -(f + n) / (f - n);
    p(3, 3) = 1.0f;
  } else {
    // An angle of 0 would divide by zero and 180 has no finite tangent.
    const float fov = std::clamp(view.field_of_view, 0.01f, 179.0f);
    const float t = 1.0f / std::tan(fov * 0.5f * kDegToRad);
    p(0, 0) = t / Aspect();
    p(1, 1) = t;
    p(2, 2) = (f + n) / (f - n);
    p(2, 3) = -2.0f * f * n / (f - n);
    // Copies view depth into clip w, so the later divide by w makes distant things smaller.
    p(3, 2) = 1.0f;
  }
  projection_ = p;
  world_to_clip_ = projection_ * world_to_view_;
  clip_to_world_ = world_to_clip_.Inverse();
}

Vector3 CameraMath::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = world_to_view_.MultiplyPoint3x4(world);
  const Vector4 clip = projection_ * Vector4(v, 1.0f);
  // In perspective w is the view depth, which is zero level with the eye. Behind the camera it is
  // negative, so x and y come out mirrored and callers must check z.
  const float w = std::fabs(clip.w) < 1e-8f ? 1e-8f : clip.w;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, v.z};
}

Vector3 CameraMath::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 CameraMath::ViewportToWorldPoint(Vector3 viewport) const {
  const float ndc_x = viewport.x * 2.0f - 1.0f;
  const float ndc_y = viewport.y * 2.0f - 1.0f;
  Vector3 view_point;
  if (view_.orthographic) {
    view_point = {ndc_x / projection_(0, 0), ndc_y / projection_(1, 1), viewport.z};
  } else {
    // Undoes the perspective divide by multiplying by depth first; at depth 0 every viewport point
    // lands on the camera itself.
    view_point = {ndc_x * viewport.z / projection_(0, 0), ndc_y * viewport.z / projection_(1, 1),
                  viewport.z};
  }
  return view_.position + view_.rotation * view_point;
}

Vector3 CameraMath::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 CameraMath::ScreenToViewportPoint(Vector3 screen) const {
  return {(screen.x - px_) / pw_, (screen.y - py_) / ph_, screen.z};
}

Vector3 CameraMath::ViewportToScreenPoint(Vector3 viewport) const {
  return {px_ + viewport.x * pw_, py_ + viewport.y * ph_, viewport.z};
}

Ray CameraMath::ViewportPointToRay(Vector2 viewport) const {
  const float n = std::max(view_.near_clip, 1e-4f);
  // Two points one metre apart in depth give the direction for both projections: spreading rays in
  // perspective, parallel ones in orthographic. The ray starts on the near plane, not at the eye.
  const Vector3 near_point = ViewportToWorldPoint({viewport.x, viewport.y, n});
  const Vector3 far_point = ViewportToWorldPoint({viewport.x, viewport.y, n + 1.0f});
  Vector3 direction = (far_point - near_point).Normalized();
  if (direction == Vector3::Zero()) {
    direction = view_.rotation * Vector3::Forward();
  }
  return {near_point, direction};
}

Ray CameraMath::ScreenPointToRay(Vector2 screen) const {
  const Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0.0f});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace kestrel
