#pragma once
// A camera on an object: the object's pose is the eye, +z of the object looks into the scene.
// Holds the projection, viewport, culling and target settings (registered as fields for
// content) and answers screen questions in pixels of its target, bottom-left origin.
// Camera::Main() is the first enabled camera tagged "MainCamera", else the first enabled one.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/camera_view.h"

namespace kestrel {

class Camera : public Component {
 public:
  float field_of_view = 60.0f;
  float near_clip = 0.3f;
  float far_clip = 1000.0f;
  bool orthographic = false;
  float orthographic_size = 5.0f;
  // x, y, width, height as fractions of the target.
  Vector4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  int culling_mask = -1;
  // Up to 32 entries, one per layer; 0 or missing means the far clip.
  std::vector<float> layer_cull_distances;
  CameraClear clear = CameraClear::kSkybox;
  Color background{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0.0f;
  std::shared_ptr<RenderTexture> target;
  std::vector<std::shared_ptr<RenderPass>> passes;

  // Looked up every frame by every particle system, so it walks the enabled cameras only.
  static Camera* Main();

  Camera() = default;
  // A copy (a cloned template) comes right after its original.
  Camera(const Camera& other) = default;
  Camera& operator=(const Camera&) = delete;
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  // Everything above plus the current pose.
  CameraView View() const;
  int PixelWidth() const;
  int PixelHeight() const;
  // Whether the camera draws objects of this layer (the culling mask).
  bool DrawsLayer(int layer) const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport_point) const;
  Ray ScreenPointToRay(Vector2 screen) const;
  Ray ViewportPointToRay(Vector2 viewport_point) const;

 private:
  static std::uint64_t NextOrder();
  void Unlist();

  // The pixel size of what a camera with `view` draws into.
  static void TargetSize(const CameraView& view, int& width, int& height);
  // The maths of the current pose, projection and target size. Markers and aim ask it many times
  // a frame with nothing changed in between, so the last one is kept while its inputs hold.
  const CameraMath& Math() const;

  // Creation order, which decides "first" among the enabled cameras.
  std::uint64_t order_ = NextOrder();
  struct MathCache;
  // Built at the first question; a copy starts without one of its own.
  struct MathSlot {
    MathSlot();
    MathSlot(const MathSlot&);
    ~MathSlot();
    MathSlot& operator=(const MathSlot&) = delete;
    std::unique_ptr<MathCache> cache;
  };
  mutable MathSlot math_;
};

}  // namespace kestrel
