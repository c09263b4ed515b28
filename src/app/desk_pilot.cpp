/*
 * Gathers keys, pad, touches and mouse into one stick and one throttle value and writes them to
 * the player's flight controller each frame. The stick is built afresh every time, while the
 * throttle is kept between frames and changed by keys, triggers or touch. Drags are measured from
 * an anchor that also lasts between frames. Launching is decided last, after the inputs are
 * written.
 */
#include "app/desk_pilot.h"

#include <cmath>

#include "aircraft/control_mapping.h"
#include "aircraft/flight_controller.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/scalar.h"

namespace kestrel::app {

namespace {

// Two keys for the same direction count once, and opposite directions cancel to 0.
float KeyAxis(const Input& input, Key positive, Key alt_positive, Key negative, Key alt_negative) {
  float value = 0.0f;
  if (input.GetKey(positive) || input.GetKey(alt_positive)) {
    value += 1.0f;
  }
  if (input.GetKey(negative) || input.GetKey(alt_negative)) {
    value -= 1.0f;
  }
  return value;
}

float PadAxis(const Input& input, GamepadAxis axis) {
  const float value = input.GetGamepadAxis(0, axis);
  // A reading inside the dead zone, or one that is not finite, gives 0. Beyond the zone the value
  // passes unscaled, so 0.08 gives 0 and 0.5 stays 0.5.
  return std::isfinite(value) && std::abs(value) > DeskPilot::kPadDeadZone ? value : 0.0f;
}

}  // namespace

void DeskPilot::OnFrame() {
  using game::MainGameplay;
  MainGameplay* main = MainGameplay::main.Get();
  Input* input = Input::Current();
  if (main == nullptr || input == nullptr || !MainGameplay::global_go ||
      !MainGameplay::controlsAvailable ||
      GetWorld().FindComponent<game::NintendoController>() != nullptr) {
    return;
  }
  game::Vehicle* vehicle = main->CurrentVehicle();
  game::FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
  if (flight == nullptr) {
    return;
  }
  const float dt = static_cast<float>(GetWorld().Time().UnscaledDeltaTime());

  Vector2 stick(KeyAxis(*input, Key::kD, Key::kRight, Key::kA, Key::kLeft),
                KeyAxis(*input, Key::kW, Key::kUp, Key::kS, Key::kDown));
  stick.x += PadAxis(*input, GamepadAxis::kLeftX);
  stick.y += PadAxis(*input, GamepadAxis::kLeftY);

  const float half_width = 0.5f * static_cast<float>(input->ScreenWidth());
  const float height = static_cast<float>(std::max(1, input->ScreenHeight()));
  bool touch_stick = false;
  for (const Touch& touch : input->Touches()) {
    if (touch.position.x >= half_width) {
      // Sets the throttle outright: y = 540 on a screen 720 high gives 0.75.
      throttle_ = Clamp01(touch.position.y / height);
      continue;
    }
    // `dragging_` still holds last frame's state here, so a finger already down when no drag was
    // running also gets an anchor instead of being measured from an old one.
    if (touch.phase == TouchPhase::kBegan || !dragging_) {
      drag_start_ = touch.position;
    }
    // 75 pixels from the anchor give half deflection. This adds to keys and pad, and the sum is
    // clamped when it is written.
    stick = stick + (touch.position - drag_start_) / kDragReach;
    touch_stick = true;
  }
  // The mouse is read only when no touch is steering, so the two never share the anchor in one
  // frame.
  if (!touch_stick && input->GetMouseButton(MouseButton::kLeft)) {
    if (input->GetMouseButtonDown(MouseButton::kLeft) || !dragging_) {
      drag_start_ = input->MousePosition();
    }
    stick = stick + (input->MousePosition() - drag_start_) / kDragReach;
    touch_stick = true;
  }
  dragging_ = touch_stick;

  float throttle_change =
      KeyAxis(*input, Key::kLeftShift, Key::kRightShift, Key::kLeftControl, Key::kRightControl);
  throttle_change +=
      PadAxis(*input, GamepadAxis::kRightTrigger) - PadAxis(*input, GamepadAxis::kLeftTrigger);
  // With a held key, going from 0.2 to full takes 1.6 seconds.
  throttle_ = Clamp01(throttle_ + throttle_change * kThrottleRate * dt);
  const bool brake = input->GetKey(Key::kB) || input->GetGamepadButton(0, GamepadButton::kB);

  flight->rollInput = Clamp(stick.x, -1.0f, 1.0f);
  flight->pitchInput = Clamp(stick.y, -1.0f, 1.0f);
  flight->yawInput =
      kRudder * (KeyAxis(*input, Key::kE, Key::kE, Key::kQ, Key::kQ) +
                 (input->GetGamepadButton(0, GamepadButton::kRightShoulder) ? 1.0f : 0.0f) -
                 (input->GetGamepadButton(0, GamepadButton::kLeftShoulder) ? 1.0f : 0.0f));
  // Braking writes 0 without changing `throttle_`, so releasing it brings back the throttle that
  // was set.
  flight->throttleInput = brake ? 0.0f : throttle_;

  bool launch = input->GetKeyDown(Key::kSpace) || input->GetKeyDown(Key::kReturn) ||
                input->GetGamepadButtonDown(0, GamepadButton::kA);
  for (const Touch& touch : input->Touches()) {
    launch = launch || touch.phase == TouchPhase::kBegan;
  }
  // A press in flight or during the take-off sequence is ignored, so Launch is not called again.
  if (launch && !flight->isFlying && !flight->PreTakeOff() && !flight->TakingOff()) {
    flight->Launch();
  }
}

}  // namespace kestrel::app
