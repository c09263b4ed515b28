#pragma once
// Flies the player's plane from a desk while the game has no flight interface of its own: the
// keyboard, a gamepad, a mouse drag or a touch write the plane's four inputs each frame, the way
// the on-screen stick, throttle slider and rudder buttons would, and a key launches from the
// carrier. Like the stick, it acts only while play runs and the controls are available, and it
// stands aside (writes nothing) whenever the world holds the real stick mapping, so a scene with
// the flight interface is never fought over.
//
//   stick    W/S or Up/Down pitch, A/D or Left/Right roll; the left pad stick; a left-button
//            mouse drag or a touch on the left half of the screen (150 px for full deflection)
//   throttle Shift raises it, Control lowers it (half the range a second); the pad's right and
//            left triggers; a touch on the right half sets it by its height; B / pad B brakes
//   rudder   Q/E, the pad's shoulder buttons
//   launch   Space, Return, pad A or any touch while the plane waits on the catapult
// The throttle starts at the slider's idle 0.2 and settles back to it after a brake.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel::app {

class DeskPilot : public Component {
 public:
  static constexpr float kIdleThrottle = 0.2f;
  static constexpr float kThrottleRate = 0.5f;
  static constexpr float kDragReach = 150.0f;
  static constexpr float kPadDeadZone = 0.1f;
  static constexpr float kRudder = 0.25f;

  void OnFrame() override;
  float Throttle() const { return throttle_; }

 private:
  float throttle_ = kIdleThrottle;
  bool dragging_ = false;
  Vector2 drag_start_;
};

}  // namespace kestrel::app
