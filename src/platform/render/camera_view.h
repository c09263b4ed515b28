#pragma once
// Everything the renderer needs to know about one camera, as plain values: pose, projection,
// viewport, what it culls, where it draws and in which order. The Camera component fills one
// of these each frame; tests and tools can build one directly.
//
// Screen points are in pixels of the camera's target with (0, 0) at the bottom-left; the z of
// a screen point is the distance in front of the camera along its forward axis, in metres.
// Viewport points are the same with x and y in 0..1 of the camera's viewport rectangle.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel {

class RenderTexture;
class RenderPass;
class Material;

inline constexpr int kLayerCount = 32;

enum class CameraClear { kSkybox, kSolidColor, kDepthOnly, kNothing };

// Fractions of the target, from the bottom-left.
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraView {
  Vector3 position;
  Quaternion rotation;
  bool orthographic = false;
  float field_of_view = 60.0f;     // vertical, degrees
  float orthographic_size = 5.0f;  // half the view height, metres
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  ViewportRect viewport;
  uint32_t culling_mask = 0xFFFFFFFFu;
  // Per layer; 0 means the far clip. Measured from the camera to the nearest point of an
  // object's bounds, so a large object whose centre is far away still draws when it comes near.
  std::array<float, kLayerCount> layer_cull_distances{};
  CameraClear clear = CameraClear::kSkybox;
  Color background{0.19f, 0.30f, 0.47f, 1.0f};  // gamma, as authored
  // Null draws to the screen.
  std::shared_ptr<RenderTexture> target;
  // Lower depth draws first.
  float depth = 0.0f;
  // Plugged-in work at fixed points of this camera's frame.
  std::vector<std::shared_ptr<RenderPass>> passes;
};

// Pure camera maths over a view and the pixel size of its target.
class CameraMath {
 public:
  CameraMath(const CameraView& view, int target_width, int target_height);

  // Pixel rectangle of the viewport.
  float PixelX() const { return px_; }
  float PixelY() const { return py_; }
  float PixelWidth() const { return pw_; }
  float PixelHeight() const { return ph_; }
  float Aspect() const { return pw_ / ph_; }

  const Matrix4x4& WorldToView() const { return world_to_view_; }
  // The one place where the left-handed view space becomes GL clip space.
  const Matrix4x4& Projection() const { return projection_; }
  const Matrix4x4& WorldToClip() const { return world_to_clip_; }
  const Matrix4x4& ClipToWorld() const { return clip_to_world_; }

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ViewportPointToRay(Vector2 viewport) const;

 private:
  const CameraView& view_;
  float px_, py_, pw_, ph_;
  Matrix4x4 world_to_view_;
  Matrix4x4 projection_;
  Matrix4x4 world_to_clip_;
  Matrix4x4 clip_to_world_;
};

}  // namespace kestrel
