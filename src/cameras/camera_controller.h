#pragma once
// CameraController: the in-flight camera rig on the gameplay camera's object. It owns the view
// number `curr_cam` (0 exterior chase, 1 cockpit, 2 fixed front, 3 fixed top), enables the one
// view script that moves the camera, swaps the plane's meshes, layers, arrow pivot and the
// cockpit instrument display for each view, eases the field of view (narrower while zoomed in the
// chase view), and runs the special views: the crash view that settles where the camera was up
// to a second before the plane was destroyed, the fail view parked beside the wreck copy, and the
// battle's waiting view parked beside the player's plane. Its late step runs before the view
// scripts' (lower kind priority). Desk and pad: the wheel zooms, C or a pad's Y is the camera
// button while the player has the controls. The instrument display is shown and hidden through
// the interface `uIManager` (set by the scene); without it the rig only remembers what it asked.

#include <optional>

#include "aircraft/camera_rig_link.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/vehicle.h"
#include "aircraft/vehicle_cameras.h"
#include "cameras/cam_fixed.h"
#include "cameras/cam_touch_ext.h"
#include "cameras/cam_touch_int.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/render/camera.h"

namespace kestrel::game {

class CameraController : public GameplayCameraRig {
 public:
  static constexpr int kExterior = 0;
  static constexpr int kInterior = 1;
  static constexpr int kFixedFront = 2;
  static constexpr int kFixedTop = 3;
  static constexpr float kWideFov = 60.0f;
  static constexpr float kZoomFov = 30.0f;
  static constexpr int kExteriorLayer = 8;
  static constexpr int kCockpitLayer = 21;
  // The waiting and fail views' place beside the plane, in its frame.
  static constexpr Vector3 kParkedPosition{-4.6f, 1.58f, 6.35f};
  static constexpr Vector3 kParkedEuler{7.5f, 126.0f, 0.0f};

  void OnCreate() override;
  void OnLateFrame() override;

  void Init(Vehicle* player) override;
  void IntroCameraMP(bool on) override;
  bool Zoomed() const override { return zoom; }
  void Zoom(bool zoom_in) override;
  void NextCamera() override;
  void SetExteriorCamPressed(bool pressed) override;
  void CrashCamera() override;
  void ExteriorCamera() override;

  void UpdateTargets();
  void SwitchVehicle(VehicleCameras* cameras);
  void InteriorCamera();
  void FixedFrontCamera();
  void FixedTopCamera();
  void RestoreLastCamera();
  void FailCamera(Object* fail_vehicle) override;
  void DisableEverything();
  static void RestrictPressed(bool is_down) { restrict_pressed = is_down; }

  bool ZoomUsed() const override { return zoom_used_; }
  int CurrentView() const override { return curr_cam; }
  // What the rig last asked of the cockpit instrument display; empty before any view asked.
  std::optional<bool> InstrumentDisplayShown() const { return hud_shown_; }

  // While false the chase and cockpit views leave the field of view alone (the cinematic owns it).
  static bool dynamicFOV;
  // Set while in the cockpit view, for quieter engine sound.
  static bool reduceVolume;
  static bool restrict_pressed;

  Handle<Vehicle> player;
  Handle<Camera> cam;
  int curr_cam = kExterior;
  Handle<VehicleCameras> veh_cameras;
  float fov = kWideFov;
  bool zoom = false;
  Vector3 last_position;
  Vector3 last_eulerAngles;
  float last_update_crashtime = 0.0f;
  bool crashCamera = false;
  bool failCamera = false;
  Handle<CamTouchExt> cam_exterior;
  Handle<CamTouchInt> cam_interior;
  Handle<CamFixed> cam_fixed;
  // The in-flight interface, which shows the cockpit instrument display in the views that have it.
  Handle<FlightDisplayLink> uIManager;

 private:
  // Enables the script of `view` and disables the two others.
  void EnableOnly(int view);
  void ApplyMeshes(bool interior_shown, bool human_shown, int exterior_layer);
  void SetNearClip(float near_clip);
  void AdjustArrows(int view);
  void ShowInstrumentDisplay(bool shown);
  void EnterView(int view);
  void ParkBeside(Object* vehicle);
  void ReadDeskInput();
  void StepFieldOfView(float dt);

  bool initialized_ = false;
  bool zoom_used_ = false;
  std::optional<bool> hud_shown_;
};

}  // namespace kestrel::game
