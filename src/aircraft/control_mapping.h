#pragma once
// Maps the thumb stick or the phone's tilt to the roll and pitch inputs of the plane being flown,
// every frame while play runs and the controls are live. The stick goes through response steps
// with a dead zone, the player's sensitivity and optional inverted pitch; tilt through a dead
// zone and a response curve for roll and small per-band steps for pitch (the flight model does
// not scale tilt torque by the step length, so these stay small). Tilt ignores inverted pitch.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class FlightController;

class NintendoController : public Component {
 public:
  void OnStart() override;
  void OnFrame() override;

  // Makes the phone's current pose neutral, when there is a tilt reader.
  void CalibrateInputAcceleration();
  // v (negated when invert) clamped to -1..1, 0 inside the dead zone, else rescaled from the dead
  // zone's edge and raised to the curve power, keeping its sign.
  float ShapeGyro(float v, bool invert) const;

  bool invertPitch = false;

 private:
  void MapStick(FlightController& flight);
  void MapTilt(FlightController& flight);

  float sensitivity_ = 1.0f;
  float gyro_deadzone_ = 0.05f;
  float gyro_curve_power_ = 1.0f;
  float gyro_low_pass_ = 1.0f;
  Vector2 gyro_filtered_;
  bool warned_no_host_ = false;
  bool warned_no_stick_ = false;
};

}  // namespace kestrel::game
