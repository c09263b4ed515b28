#pragma once
// One on-screen flight button. The flags chosen on the button say what a press and a release do:
// weapons, rudder, camera zoom and cycling, the evasive loop, target unlock, the exterior camera
// drag, flares and tilt recalibration. Nothing happens unless the plane being flown has both its
// flight model and its weapons; a camera action with no camera rig ends the press there.
//
// The plane's flight model and weapons are handed over when the plane is flown (see
// control_binding.h); the camera rig and the interface come from the scene or the same hand-over.
// The button hears the press and release of the widget `widget` of the interface `screen` builds
// (control_widget.h says how it is found); with no widget named it is driven by OnPress alone.

#include <string>

#include "aircraft/camera_rig_link.h"
#include "aircraft/control_widget.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/weapons_link.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kestrel::game {

class InputButtons : public Component {
 public:
  static constexpr float kRudderYaw = 0.25f;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Press with true, release with false.
  void OnPress(bool isDown);
  // Bindable forms for the toolkit's button events.
  void Press() { OnPress(true); }
  void Release() { OnPress(false); }

  bool missiles = false;
  bool machinegun = false;
  bool yawLeft = false;
  bool yawRight = false;
  bool zoom = false;
  bool cam = false;
  bool postStallManouver = false;
  bool unlockTarget = false;
  bool camMove = false;
  bool flares = false;
  bool recalibrate = false;

  Handle<FlightController> flight;
  Handle<VehicleWeapons> weapons;
  Handle<CameraRigLink> cameraController;
  Handle<FlightDisplayLink> uIManager;
  Handle<UiScreenComponent> screen;
  std::string widget;

 private:
  void BindWidget();

  WidgetListener listener_;
  bool warned_no_plane_ = false;
  bool warned_no_widget_ = false;
};

}  // namespace kestrel::game
