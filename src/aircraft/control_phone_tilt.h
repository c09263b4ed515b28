#pragma once
// The phone's tilt relative to a calibrated neutral pose, as two smoothed values in -1..1: X for
// roll (positive when the device is rolled clockwise as the player sees the screen) and Y for
// pitch (positive when the top edge is tilted away from the player). With a gyroscope the
// attitude is read (the reader switches the gyroscope on when it is enabled); without one the
// gravity direction (the device's gravity vector, or the raw accelerometer where it gives
// none), so the same physical roll gives the same sign either way. One lives per process, kept
// across scene loads; a second one removes its own object. When the sensors give nothing, X, Y and
// the neutral pose keep their last values.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/quaternion.h"

namespace kestrel::game {

class PhoneTilt : public Component {
 public:
  // The live instance, or null.
  static PhoneTilt* Instance();

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Makes the current pose neutral (X and Y read 0 from it).
  void Recalibrate();

  float X = 0.0f;
  float Y = 0.0f;
  float sensitivity = 0.8f;
  float deadZone = 0.03f;
  // Smooth time in seconds; 0 or less follows the raw value at once.
  float smoothing = 0.1f;
  float maxTiltDegrees = 30.0f;

 private:
  // The device's attitude in the game's axes; identity when the sensors give nothing.
  Quaternion DeviceRotation() const;
  // Raw targets from a device rotation.
  void TargetsFrom(const Quaternion& device, float roll_sign);
  float Smooth(float current, float target, float& velocity, float dt) const;

  Quaternion neutral_world_from_device_;
  bool gyro_ok_ = false;
  float x_vel_ = 0.0f;
  float y_vel_ = 0.0f;
  float target_x_ = 0.0f;
  float target_y_ = 0.0f;
};

}  // namespace kestrel::game
