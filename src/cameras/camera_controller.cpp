/*
 * Enables the camera component that serves the current view and adjusts what goes with it: meshes,
 * near plane, arrows, instrument display and the volume flag. Init supplies a plane, UpdateTargets
 * hands its mounts to the view components, and the current view is then entered again so that its
 * settings reach the new plane. The crash and parked views switch the view components off, and
 * OnLateFrame moves the camera itself.
 */
#include "cameras/camera_controller.h"

#include "core/play_state.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/angles.h"
#include "platform/math/scalar.h"

namespace kestrel::game {

// These are shared by all controllers and outlive each of them. OnCreate clears only
// restrict_pressed; reduceVolume is set by the view methods.
bool CameraController::dynamicFOV = true;
bool CameraController::reduceVolume = false;
bool CameraController::restrict_pressed = false;

namespace {

constexpr float kFovRate = 5.0f;
constexpr float kCrashRate = 3.0f;
constexpr float kSwayRate = 2.5f;
constexpr float kSampleEvery = 1.0f;

void SetShown(const ObjectHandle& handle, bool shown) {
  if (Object* object = handle.Get()) {
    object->SetActive(shown);
  }
}

}  // namespace

void CameraController::OnCreate() {
  restrict_pressed = false;
  curr_cam = kExterior;
  if (!cam.Get()) {
    cam = GetObject().GetComponent<Camera>();
  }
  // The camera stays where the scene put it until Init enters the chase view.
  EnableOnly(-1);
}

void CameraController::Init(Vehicle* vehicle) {
  player = vehicle;
  initialized_ = true;
  if (vehicle == nullptr) {
    Log::Warning("[CameraController] Init without a player plane: the views follow nothing");
  }
  veh_cameras = vehicle != nullptr ? vehicle->vehicleCameras.Get() : nullptr;
  if (CamTouchExt* exterior = cam_exterior.Get()) {
    exterior->flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
  }
  // This enters the view held in curr_cam, which OnCreate set to the exterior, so a first Init
  // normally ends in the chase view.
  UpdateTargets();
}

// Changes only the mounts: the arrows and the exterior view's throttle source stay with the
// vehicle given to Init.
void CameraController::SwitchVehicle(VehicleCameras* cameras) {
  veh_cameras = cameras;
  UpdateTargets();
}

void CameraController::UpdateTargets() {
  if (const VehicleCameras* mounts = veh_cameras.Get()) {
    if (CamTouchExt* exterior = cam_exterior.Get()) {
      exterior->target = mounts->CameraLookAtPoint;
      exterior->pivotExt = mounts->extCameraPlacement;
    }
    if (CamTouchInt* interior = cam_interior.Get()) {
      interior->target = mounts->interiorCamera;
      interior->ResetTHelper();
      interior->targetAvailable = true;
    }
    if (CamFixed* fixed = cam_fixed.Get()) {
      // This is a default for the fixed view; if the front view is current, RestoreLastCamera
      // points it at the front mount right after.
      fixed->target = mounts->topCamera;
    }
  }
  RestoreLastCamera();
}

void CameraController::RestoreLastCamera() {
  switch (curr_cam) {
    case kInterior:
      InteriorCamera();
      break;
    case kFixedFront:
      FixedFrontCamera();
      break;
    case kFixedTop:
      FixedTopCamera();
      break;
    default:
      ExteriorCamera();
      break;
  }
}

// A view of -1 matches none and disables all three components. Front and top share one component
// and differ here only by its target.
void CameraController::EnableOnly(int view) {
  if (CamTouchExt* exterior = cam_exterior.Get()) {
    exterior->SetEnabled(view == kExterior);
  }
  if (CamTouchInt* interior = cam_interior.Get()) {
    interior->SetEnabled(view == kInterior);
  }
  if (CamFixed* fixed = cam_fixed.Get()) {
    fixed->SetEnabled(view == kFixedFront || view == kFixedTop);
  }
}

void CameraController::ApplyMeshes(bool interior_shown, bool human_shown, int exterior_layer) {
  const VehicleCameras* mounts = veh_cameras.Get();
  if (mounts == nullptr) {
    return;
  }
  if (mounts->needs_interior_change) {
    SetShown(mounts->interiorMesh, interior_shown);
    if (Object* exterior = mounts->exteriorMesh.Get()) {
      exterior->SetLayerRecursive(exterior_layer);
    }
  }
  if (mounts->needs_human_hide) {
    SetShown(mounts->human_mesh, human_shown);
  }
}

void CameraController::SetNearClip(float near_clip) {
  if (Camera* camera = cam.Get()) {
    camera->near_clip = near_clip;
  }
}

void CameraController::AdjustArrows(int view) {
  if (Vehicle* vehicle = player.Get()) {
    vehicle->AdjustPivot3DArrows(view);
  }
}

void CameraController::ShowInstrumentDisplay(bool shown) {
  hud_shown_ = shown;
  if (FlightDisplayLink* ui = uIManager.Get()) {
    ui->HUDVisibility(shown);
  }
}

void CameraController::ExteriorCamera() {
  EnableOnly(kExterior);
  // A respawn re-enters the chase view; the crash view must let go of the camera then.
  crashCamera = false;
  ApplyMeshes(false, true, kExteriorLayer);
  SetNearClip(1.0f);
  AdjustArrows(kExterior);
  ShowInstrumentDisplay(false);
  reduceVolume = false;
  curr_cam = kExterior;
}

void CameraController::InteriorCamera() {
  EnableOnly(kInterior);
  if (!veh_cameras.Get()) {
    Log::Warning("CameraController.InteriorCamera: veh_cameras is null.");
    return;
  }
  ApplyMeshes(true, false, kCockpitLayer);
  // Anything nearer than the near plane is not drawn, so at the outside views' 1.0 the cockpit
  // parts within one unit of the eye would vanish.
  SetNearClip(0.05f);
  AdjustArrows(kInterior);
  ShowInstrumentDisplay(true);
  reduceVolume = true;
  curr_cam = kInterior;
}

void CameraController::FixedFrontCamera() {
  if (CamFixed* fixed = cam_fixed.Get()) {
    if (const VehicleCameras* mounts = veh_cameras.Get()) {
      fixed->target = mounts->frontCamera;
    }
  }
  EnableOnly(kFixedFront);
  ApplyMeshes(false, true, kCockpitLayer);
  SetNearClip(1.0f);
  AdjustArrows(kFixedFront);
  ShowInstrumentDisplay(true);
  reduceVolume = false;
  curr_cam = kFixedFront;
}

// Leaves the arrows and the instrument display as the view before it set them.
void CameraController::FixedTopCamera() {
  if (CamFixed* fixed = cam_fixed.Get()) {
    if (const VehicleCameras* mounts = veh_cameras.Get()) {
      fixed->target = mounts->topCamera;
    }
  }
  EnableOnly(kFixedTop);
  ApplyMeshes(false, true, kExteriorLayer);
  SetNearClip(1.0f);
  reduceVolume = false;
  curr_cam = kFixedTop;
}

void CameraController::NextCamera() {
  switch (curr_cam) {
    case kExterior:
      InteriorCamera();
      break;
    case kInterior:
      FixedFrontCamera();
      break;
    case kFixedFront:
      ExteriorCamera();
      break;
    // The top view is outside the cycle, so NextCamera changes nothing there.
    default:
      break;
  }
}

void CameraController::Zoom(bool zoom_in) {
  zoom_used_ = true;
  zoom = zoom_in;
}

void CameraController::SetExteriorCamPressed(bool pressed) {
  if (CamTouchExt* exterior = cam_exterior.Get()) {
    exterior->PressCamMove(pressed);
  }
}

void CameraController::DisableEverything() {
  EnableOnly(-1);
}

void CameraController::CrashCamera() {
  // Going through the chase view first restores the outside meshes, near plane and volume before
  // the views are switched off.
  if (curr_cam != kExterior) {
    ExteriorCamera();
  }
  DisableEverything();
  // This must come after ExteriorCamera, which clears the flag.
  crashCamera = true;
}

void CameraController::ParkBeside(Object* vehicle) {
  if (curr_cam != kExterior) {
    ExteriorCamera();
  }
  DisableEverything();
  crashCamera = false;
  // Set before the null check, so the sway runs even with no plane to park beside.
  failCamera = true;
  if (vehicle == nullptr) {
    Log::Warning("[CameraController] no plane to park the camera beside: it stays where it is");
    return;
  }
  // As a child of the plane the camera travels with it, and the parked position and angles are
  // relative to the plane.
  GetObject().SetParent(vehicle, true);
  Transform& transform = GetObject().GetTransform();
  transform.SetLocalPosition(kParkedPosition);
  transform.SetLocalEulerAngles(kParkedEuler);
}

void CameraController::FailCamera(Object* fail_vehicle) {
  ParkBeside(fail_vehicle);
}

void CameraController::IntroCameraMP(bool on) {
  if (on) {
    Vehicle* vehicle = player.Get();
    ParkBeside(vehicle != nullptr ? &vehicle->GetObject() : nullptr);
    return;
  }
  GetObject().SetParent(nullptr, true);
  failCamera = false;
  ExteriorCamera();
}

void CameraController::StepFieldOfView(float dt) {
  Camera* camera = cam.Get();
  if (camera == nullptr || !initialized_) {
    return;
  }
  // The fixed views take the wide angle at once, with or without a player; the other views ease,
  // and only with a player and dynamicFOV on.
  if (curr_cam == kFixedFront || curr_cam == kFixedTop) {
    camera->field_of_view = kWideFov;
    return;
  }
  if (!player.Get() || !dynamicFOV) {
    return;
  }
  // The zoom choice is kept while in the cockpit but acts only outside, so going back to the chase
  // view can zoom in again.
  fov = (curr_cam == kExterior && zoom) ? kZoomFov : kWideFov;
  camera->field_of_view = Lerp(camera->field_of_view, fov, kFovRate * dt);
}

void CameraController::ReadDeskInput() {
  const Input* input = Input::Current();
  if (input == nullptr || !PlayState::ControlsLive() || PlayState::paused) {
    return;
  }
  const float wheel = input->MouseScrollDelta().y;
  if (wheel > 0.0f) {
    Zoom(true);
  } else if (wheel < 0.0f) {
    Zoom(false);
  }
  // Presses are merged into one flag, so two pads pressed in the same frame still advance by one
  // view.
  bool camera_button = input->GetKeyDown(Key::kC);
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    camera_button = camera_button || input->GetGamepadButtonDown(pad, GamepadButton::kY);
  }
  if (camera_button) {
    NextCamera();
  }
}

void CameraController::OnLateFrame() {
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  const float now = static_cast<float>(GetWorld().Time().Time());
  // Input comes first, so a view or zoom change already decides this frame's field of view.
  ReadDeskInput();
  StepFieldOfView(dt);

  Transform& transform = GetObject().GetTransform();
  // A sample is taken about once a second, so a crash eases back to a pose up to about a second
  // old. Sampling goes on in the crash view: the next sample is the camera's own pose by then,
  // which ends the ease.
  if (now - last_update_crashtime > kSampleEvery) {
    last_position = transform.Position();
    last_eulerAngles = transform.EulerAngles();
    last_update_crashtime = now;
  }
  if (crashCamera) {
    // At 60 frames a second k is 0.05; the clamp keeps a long frame from overshooting the sampled
    // pose.
    const float k = Clamp01(kCrashRate * dt);
    const Vector3 euler = transform.EulerAngles();
    transform.SetPosition(Vector3::Lerp(transform.Position(), last_position, k));
    // Each angle the shortest way round, so a heading just past north does not spin the camera.
    transform.SetEulerAngles(Vector3(LerpAngle(euler.x, last_eulerAngles.x, k),
                                     LerpAngle(euler.y, last_eulerAngles.y, k),
                                     LerpAngle(euler.z, last_eulerAngles.z, k)));
  }
  if (failCamera) {
    // The sway is added frame by frame like a velocity, not set as an offset. Over one swing x
    // travels about 2 * 0.07 * 2.5 / 0.7 = 0.5 units and then comes back.
    const Vector3 sway(0.07f * std::sin(0.7f * now), 0.04f * std::cos(1.1f * now), 0.0f);
    transform.SetLocalPosition(transform.LocalPosition() + sway * Clamp01(kSwayRate * dt));
  }
}

}  // namespace kestrel::game
