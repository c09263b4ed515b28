/*
 * Sets up a camera with a starting pose, then late in each frame moves it part of the way towards
 * a mount taken from the player's plane. The plane is looked up again every frame, so no pointer
 * to it is kept. While there is none, the camera stays where it is.
 */
#include "app/chase_view.h"

#include "aircraft/vehicle.h"
#include "aircraft/vehicle_cameras.h"
#include "gameplay/main_gameplay.h"
#include "graphics/outdoor_light.h"
#include "platform/core/world.h"
#include "platform/math/scalar.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace kestrel::app {

void ChaseView::OnCreate() {
  Camera* camera = GetObject().GetComponent<Camera>();
  if (camera == nullptr) {
    camera = GetObject().AddComponent<Camera>();
  }
  camera->field_of_view = 60.0f;
  game::UseDaySky(*camera);
  GetObject().GetTransform().SetPosition(Vector3(0.0f, 800.0f, -800.0f));
  GetObject().GetTransform().SetRotation(Quaternion::Euler(45.0f, 0.0f, 0.0f));
  if (RenderSystem* render = RenderSystem::Current()) {
    game::UseDaylight(render->Settings());
  }
}

void ChaseView::OnLateFrame() {
  game::MainGameplay* main = game::MainGameplay::main.Get();
  game::Vehicle* vehicle = main != nullptr ? main->CurrentVehicle() : nullptr;
  if (vehicle == nullptr) {
    return;
  }
  const Transform& plane = vehicle->GetObject().GetTransform();
  // Offsets along the plane's own axes serve unless its cameras component supplies a placement
  // below.
  Vector3 mount =
      plane.Position() - plane.Forward() * kFallbackDistance + plane.Up() * kFallbackHeight;
  Vector3 look = plane.Position();
  if (const game::VehicleCameras* cameras = vehicle->vehicleCameras.Get()) {
    if (const Object* placement = cameras->extCameraPlacement.Get()) {
      mount = placement->GetTransform().Position();
    }
    if (const Object* point = cameras->CameraLookAtPoint.Get()) {
      look = point->GetTransform().Position();
    }
  }
  Transform& transform = GetObject().GetTransform();
  const float dt = static_cast<float>(GetWorld().Time().UnscaledDeltaTime());
  // The first frame with a plane jumps straight to the mount. Later ones cover 6 * dt of the gap,
  // 0.1 at 1/60 s, and the clamp prevents overshoot after a long frame.
  const float follow = placed_ ? Clamp01(kFollowRate * dt) : 1.0f;
  const Vector3 position = Vector3::Lerp(transform.Position(), mount, follow);
  const Vector3 towards = look - position;
  transform.SetPosition(position);
  // With the look point almost at the camera there is no direction to turn to, so the rotation
  // stays.
  if (towards.SqrMagnitude() > 1e-6f) {
    transform.SetRotation(Quaternion::Slerp(transform.Rotation(),
                                            Quaternion::LookRotation(towards, plane.Up()), follow));
  }
  placed_ = true;
}

}  // namespace kestrel::app
