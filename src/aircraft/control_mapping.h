#pragma once
// Maps the thumb stick or the phone's tilt to the roll and pitch inputs of the plane being flown,
// every frame while play runs and the controls are live. The stick goes through response steps
// with a dead zone, the player's sensitivity and optional inverted pitch; tilt through a dead
// zone and a response curve for roll and small per-band steps for pitch (the flight model does
// not scale tilt torque by the step length, so these stay small). Tilt ignores inverted pitch.
//
// The plane's flight model is handed over when the plane is flown (see control_binding.h); the
// thumb stick and the interface come from the scene or from the same hand-over.
//
// At a desk the stick scheme also hears W/S or Up/Down (pitch), A/D or Left/Right (roll) and a
// pad's left stick, added to the thumb stick before the response steps, so a key is a full
// deflection. Q/E and a pad's shoulder buttons are the rudder buttons: yaw -0.25 or 0.25 from the
// press, 0 from the release, written only when they change so an on-screen rudder button held
// meanwhile is not undone. The weapons hear F, the right mouse button or a pad's X for the gun
// (fired while held), R, the middle mouse button or the pad's d-pad up for a missile, and G or
// the d-pad down for a flare salvo, each on its own press as the on-screen buttons are; a paused
// game (time standing still) takes no weapon key.

#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/weapons_link.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "ui/widgets/thumb_stick.h"

namespace kestrel::game {

class NintendoController : public Component {
 public:
  static constexpr float kRudderYaw = 0.25f;
  static constexpr float kPadDeadZone = 0.1f;

  void OnStart() override;
  void OnFrame() override;

  // Makes the phone's current pose neutral, when there is a tilt reader.
  void CalibrateInputAcceleration();
  // Always false: a pad has no scheme of its own here (its stick and shoulder buttons join the
  // thumb stick's scheme above), so no pad state ever takes over a frame's roll and pitch.
  bool UpdatePadState() const { return false; }
  // v (negated when invert) clamped to -1..1, 0 inside the dead zone, else rescaled from the dead
  // zone's edge and raised to the curve power, keeping its sign.
  float ShapeGyro(float v, bool invert) const;

  bool invertPitch = false;
  // The flight model of the plane being flown.
  Handle<FlightController> flight;
  // The weapons of the plane being flown, handed over with the flight model.
  Handle<VehicleWeapons> weapons;
  Handle<ThumbStick> widgetJoystick;
  Handle<FlightDisplayLink> uIManager;

 private:
  void MapStick(FlightController& plane);
  void MapTilt(FlightController& plane);
  void MapDeskRudder(FlightController& plane);
  void MapDeskWeapons();

  float sensitivity_ = 1.0f;
  float gyro_deadzone_ = 0.05f;
  float gyro_curve_power_ = 1.0f;
  float gyro_low_pass_ = 1.0f;
  Vector2 gyro_filtered_;
  int desk_rudder_ = 0;
  bool desk_gun_ = false;
  bool desk_missile_ = false;
  bool desk_flares_ = false;
  bool warned_no_plane_ = false;
  bool warned_no_stick_ = false;
};

}  // namespace kestrel::game
