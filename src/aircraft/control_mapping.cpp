/*
 * Turns keys, pads, the thumb stick and phone tilt into inputs and weapon calls for the plane
 * being flown. OnFrame returns early when controls are not live, no plane is bound or the plane is
 * down, and the plane's inputs then stay as they were. Otherwise the desk rudder and weapons run
 * first under either scheme, and the mobile control setting picks MapStick or MapTilt for roll and
 * pitch. Rudder and weapon states are remembered between frames to tell a change from a hold.
 */
#include "aircraft/control_mapping.h"

#include <cmath>

#include "aircraft/control_phone_tilt.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/scalar.h"

namespace kestrel::game {

namespace {

constexpr float kStickDeadZone = 0.1f;
constexpr float kStickFineLimit = 0.2f;
constexpr float kStickFullFrom = 0.75f;
constexpr float kStickRollFine = 0.01f;
constexpr float kStickPitchFine = 0.05f;
constexpr float kStickMid = 0.2f;
constexpr float kSensitivityOffset = 0.5f;
constexpr float kTiltRollAdvanced = 0.2f;
constexpr float kTiltRollSimple = 0.35f;
constexpr float kSimplePitchDeadZone = 0.01f;

float StickStep(float magnitude, float fine) {
  if (magnitude <= kStickFineLimit) {
    return fine;
  }
  return magnitude < kStickFullFrom ? kStickMid : 1.0f;
}

// The result is a gain that the caller multiplies by the tilt itself: a tilt of 0.3 gets 0.003,
// which makes 0.0009 before sensitivity.
float TiltPitchStep(float magnitude) {
  if (magnitude < 0.1f) {
    return 0.001f;
  }
  if (magnitude < 0.25f) {
    return 0.002f;
  }
  if (magnitude < 0.4f) {
    return 0.003f;
  }
  if (magnitude < 0.75f) {
    return 0.004f;
  }
  return 0.005f;
}

float KeyAxis(const Input& input, Key positive, Key alt_positive, Key negative, Key alt_negative) {
  float value = 0.0f;
  // Two keys for the same direction count once, and opposite directions cancel to 0.
  if (input.GetKey(positive) || input.GetKey(alt_positive)) {
    value += 1.0f;
  }
  if (input.GetKey(negative) || input.GetKey(alt_negative)) {
    value -= 1.0f;
  }
  return value;
}

float PadAxis(const Input& input, GamepadAxis axis) {
  float strongest = 0.0f;
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    const float value = input.GetGamepadAxis(pad, axis);
    // The largest deflection wins and keeps its sign: 0.3 on one pad and -0.6 on another give
    // -0.6. NaN and infinite readings are passed over.
    if (std::isfinite(value) && std::abs(value) > NintendoController::kPadDeadZone &&
        std::abs(value) > std::abs(strongest)) {
      strongest = value;
    }
  }
  return strongest;
}

bool PadButton(const Input& input, GamepadButton button) {
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    if (input.GetGamepadButton(pad, button)) {
      return true;
    }
  }
  return false;
}

// The keys' and the pad's stick, each axis in -1..1.
Vector2 DeskStick() {
  const Input* input = Input::Current();
  if (input == nullptr) {
    return {};
  }
  return {KeyAxis(*input, Key::kD, Key::kRight, Key::kA, Key::kLeft) +
              PadAxis(*input, GamepadAxis::kLeftX),
          KeyAxis(*input, Key::kW, Key::kUp, Key::kS, Key::kDown) +
              PadAxis(*input, GamepadAxis::kLeftY)};
}

}  // namespace

void NintendoController::OnStart() {
  if (Input* input = Input::Current()) {
    input->EnableGyro(true);
  }
  invertPitch = Settings::GetInvertedAxis() == 1;
  // Read once here, so a setting changed later does not reach this component while it runs. With
  // the offset, a setting of 0 still steers, at 0.5.
  sensitivity_ = Settings::GetSensitivity() + kSensitivityOffset;
  CalibrateInputAcceleration();
}

void NintendoController::CalibrateInputAcceleration() {
  if (PhoneTilt* tilt = PhoneTilt::Instance()) {
    tilt->Recalibrate();
  }
}

float NintendoController::ShapeGyro(float v, bool invert) const {
  if (invert) {
    v = -v;
  }
  v = Clamp(v, -1.0f, 1.0f);
  const float magnitude = std::abs(v);
  // Also covers a dead zone of 1 or more, which would otherwise divide by zero.
  if (!(magnitude > gyro_deadzone_)) {
    return 0.0f;
  }
  // The output grows from 0 at the dead zone's edge: with a zone of 0.05 and power 1, 0.525 gives
  // 0.475 / 0.95 = 0.5. The power is taken of the magnitude because a negative base with a
  // fractional power gives NaN.
  const float scaled = (magnitude - gyro_deadzone_) / (1.0f - gyro_deadzone_);
  return std::copysign(std::pow(scaled, gyro_curve_power_), v);
}

void NintendoController::OnFrame() {
  if (!PlayState::ControlsLive()) {
    return;
  }
  FlightController* plane = flight.Get();
  if (plane == nullptr) {
    if (!warned_no_plane_) {
      warned_no_plane_ = true;
      Log::Warning("[NintendoController] no plane being flown; controls idle");
    }
    return;
  }
  if (plane->IsDown()) {
    return;
  }
  MapDeskRudder(*plane);
  MapDeskWeapons();
  if (Settings::GetControlsMobile() == 0) {
    MapStick(*plane);
  } else {
    MapTilt(*plane);
  }
}

void NintendoController::MapDeskRudder(FlightController& plane) {
  const Input* input = Input::Current();
  if (input == nullptr) {
    return;
  }
  const bool left = input->GetKey(Key::kQ) || PadButton(*input, GamepadButton::kLeftShoulder);
  const bool right = input->GetKey(Key::kE) || PadButton(*input, GamepadButton::kRightShoulder);
  // Left and right held together give 0, the same as neither.
  const int rudder = (right ? 1 : 0) - (left ? 1 : 0);
  if (rudder != desk_rudder_) {
    desk_rudder_ = rudder;
    plane.yawInput = kRudderYaw * static_cast<float>(rudder);
  }
}

void NintendoController::MapDeskWeapons() {
  const Input* input = Input::Current();
  VehicleWeapons* guns = weapons.Get();
  // Returning before the remembered states are updated means a gun key let go while time stands
  // still is noticed, and the gun stopped, on the first call that gets past this check.
  if (input == nullptr || guns == nullptr || GetWorld().Time().TimeScale() <= 0.0) {
    return;
  }
  const bool gun = input->GetKey(Key::kF) || input->GetMouseButton(MouseButton::kRight) ||
                   PadButton(*input, GamepadButton::kX);
  const bool missile = input->GetKey(Key::kR) || input->GetMouseButton(MouseButton::kMiddle) ||
                       PadButton(*input, GamepadButton::kDpadUp);
  const bool flares = input->GetKey(Key::kG) || PadButton(*input, GamepadButton::kDpadDown);
  // Only changes act, so an on-screen gun button held meanwhile keeps firing.
  if (gun != desk_gun_) {
    guns->FireMachineGun(gun);
  }
  if (missile && !desk_missile_) {
    guns->FireMissile();
  }
  if (flares && !desk_flares_) {
    guns->FireFlares();
  }
  desk_gun_ = gun;
  desk_missile_ = missile;
  desk_flares_ = flares;
}

void NintendoController::MapStick(FlightController& plane) {
  const ThumbStick* stick = widgetJoystick.Get();
  if (stick == nullptr && !warned_no_stick_) {
    warned_no_stick_ = true;
    Log::Warning("[NintendoController] thumb stick not available; only keys and pads steer");
  }
  const Vector2 desk = DeskStick();
  // Clamped after the sum, so a thumb stick at 0.6 plus a held key's 1.0 counts as 1.0.
  const float sx = Clamp((stick != nullptr ? stick->JoystickX() : 0.0f) + desk.x, -1.0f, 1.0f);
  const float sy = Clamp((stick != nullptr ? stick->JoystickY() : 0.0f) + desk.y, -1.0f, 1.0f);
  const float ax = std::abs(sx);
  const float ay = std::abs(sy);
  plane.rollInput = ax <= kStickDeadZone ? 0.0f : sx * sensitivity_ * StickStep(ax, kStickRollFine);
  float pitch = ay <= kStickDeadZone ? 0.0f : sy * sensitivity_ * StickStep(ay, kStickPitchFine);
  if (invertPitch) {
    pitch = -pitch;
  }
  plane.pitchInput = pitch;
}

void NintendoController::MapTilt(FlightController& plane) {
  const PhoneTilt* tilt = PhoneTilt::Instance();
  const FlightDisplayLink* ui = uIManager.Get();
  // Roll and pitch are zeroed here, not left alone, so the plane does not keep turning on its last
  // tilt. A missing interface does not block steering.
  if (tilt == nullptr || (ui != nullptr && ui->AnyPanelActiveWithoutPausePanel())) {
    plane.rollInput = 0.0f;
    plane.pitchInput = 0.0f;
    return;
  }
  // With the default factor of 1 the new reading is taken whole; a factor of 0.25 would move from
  // 0 towards 0.8 only as far as 0.2.
  gyro_filtered_ =
      gyro_filtered_ + (Vector2(tilt->X, tilt->Y) - gyro_filtered_) * Clamp01(gyro_low_pass_);
  const float f = Clamp(gyro_filtered_.x, -1.0f, 1.0f);
  const bool simple = Settings::GetControls() == 0;
  const float k = simple ? kTiltRollSimple : kTiltRollAdvanced;
  plane.rollInput = sensitivity_ * k * ShapeGyro(f, false);

  float y = tilt->Y;
  if (simple && std::abs(y) < kSimplePitchDeadZone) {
    y = 0.0f;
  }
  // Pitch uses the reader's Y directly, while roll uses the filtered value and the response curve.
  plane.pitchInput = sensitivity_ * TiltPitchStep(std::abs(tilt->Y)) * y;
}

}  // namespace kestrel::game
