/*
 * Keeps the plane's throttle in step with a slider that a finger, keys or pad triggers can move.
 * Each running frame OnFrame binds the widget if needed, applies the desk rate to the slider,
 * eases a low slider up to idle, and then copies its value to the plane. While a finger or the
 * desk input holds the slider, the interface is told to stop moving it to follow the plane. The
 * drag and desk flags decide when that following resumes.
 */
#include "aircraft/control_throttle.h"

#include <cmath>

#include "core/play_state.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/scalar.h"
#include "platform/ui/slider.h"

namespace kestrel::game {

namespace {

float PadTrigger(const Input& input, GamepadAxis axis) {
  float strongest = 0.0f;
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    const float value = input.GetGamepadAxis(pad, axis);
    // Keeps the strongest trigger among the pads; the comparison with 0 at the start also drops
    // negative readings.
    if (std::isfinite(value) && value > ThrottleSlider::kPadDeadZone && value > strongest) {
      strongest = value;
    }
  }
  return strongest;
}

}  // namespace

void ThrottleSlider::OnStart() {
  BindWidget();
}

void ThrottleSlider::OnDestroy() {
  listener_.Unbind();
}

void ThrottleSlider::BindWidget() {
  if (widget.empty()) {
    return;
  }
  Widget* found = FindScreenWidget(screen, widget);
  if (found == nullptr) {
    if (ScreenBuilt(screen) && !warned_no_slider_) {
      warned_no_slider_ = true;
      Log::Warning("[ThrottleSlider] object \"{0}\": no widget \"{1}\" in the interface",
                   GetObject().Name(), widget);
    }
    return;
  }
  // Any widget kind is stored here; one that is not a slider shows up later as a null cast in
  // OnFrame.
  slider = found;
  listener_.BindPress(*found, [this](bool down) { OnPress(down); });
}

float ThrottleSlider::DeskRate(bool& brake) const {
  // Cleared before the early return, so the caller gets no braking when input is missing or
  // controls are not live.
  brake = false;
  const Input* input = Input::Current();
  if (input == nullptr || !PlayState::ControlsLive()) {
    return 0.0f;
  }
  float rate = 0.0f;
  if (input->GetKey(Key::kLeftShift) || input->GetKey(Key::kRightShift)) {
    rate += 1.0f;
  }
  if (input->GetKey(Key::kLeftControl) || input->GetKey(Key::kRightControl)) {
    rate -= 1.0f;
  }
  // Keys and triggers add up: Shift with the left trigger half pulled gives 1.0 - 0.5 = 0.5 of the
  // desk rate.
  rate += PadTrigger(*input, GamepadAxis::kRightTrigger) -
          PadTrigger(*input, GamepadAxis::kLeftTrigger);
  brake = input->GetKey(Key::kB);
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    brake = brake || input->GetGamepadButton(pad, GamepadButton::kB);
  }
  return rate * kDeskRate;
}

void ThrottleSlider::HoldForDesk(bool held) {
  // Acts on changes only, so the interface is not told the same thing each frame.
  if (held == desk_held_) {
    return;
  }
  desk_held_ = held;
  // Held keys keep the slider where they put it, as a finger on it would.
  if (FlightDisplayLink* ui = uIManager.Get(); ui != nullptr && !is_dragging_) {
    ui->SetUpdateSliderThrottle(!held);
  }
}

void ThrottleSlider::OnPress(bool down) {
  // Recorded before the checks below, so a release is noted even when the plane is gone or down.
  is_dragging_ = down;
  FlightDisplayLink* ui = uIManager.Get();
  FlightController* plane = flight.Get();
  const Slider* bar = slider.As<Slider>();
  if (ui == nullptr || plane == nullptr || bar == nullptr || plane->IsDown()) {
    return;
  }
  if (down) {
    ui->SetUpdateSliderThrottle(false);
    plane->throttleInput = bar->Value() - kPressOffset;
  } else {
    ui->SetUpdateSliderThrottle(true);
  }
}

void ThrottleSlider::OnFrame() {
  // The screen builds its interface at its own start, which may come after ours.
  if (!listener_.Bound()) {
    BindWidget();
  }
  if (!PlayState::Running()) {
    // Ends a desk hold when play stops, so the interface can move the slider again.
    HoldForDesk(false);
    return;
  }
  Slider* bar = slider.As<Slider>();
  if (bar == nullptr) {
    if (!warned_no_slider_) {
      warned_no_slider_ = true;
      Log::Warning("[ThrottleSlider] {0} has no slider widget; throttle left alone",
                   GetObject().Name());
    }
    return;
  }
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  bool brake = false;
  const float rate = DeskRate(brake);
  // Must come before the idle step, which reads the flag this call sets.
  HoldForDesk(rate != 0.0f);
  if (rate != 0.0f) {
    bar->SetValue(bar->Value() + rate * dt);
  }
  if (!is_dragging_ && !desk_held_ && bar->Value() < kIdleThrottle) {
    // Closes a share of the gap equal to the frame time: at 0.02 s, 2 percent. The clamp stops a
    // frame longer than a second from overshooting idle.
    bar->SetValue(bar->Value() + (kIdleThrottle - bar->Value()) * Clamp01(dt));
  }
  if (FlightController* plane = flight.Get(); plane != nullptr && !plane->IsDown()) {
    // Braking leaves the slider where it is, so the throttle returns to the slider's value when
    // the brake is let go.
    plane->throttleInput = brake ? 0.0f : bar->Value();
  }
}

}  // namespace kestrel::game
