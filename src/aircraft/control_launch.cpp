/*
 * Launches the waiting plane from a widget click, a key or a pad button. The widget callback and
 * the per-frame desk check both end in BtnLaunchTakeOff, which holds the conditions for a launch.
 * The desk check works even when no widget is bound.
 */
#include "aircraft/control_launch.h"

#include "core/play_state.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace kestrel::game {

namespace {

bool DeskLaunch() {
  const Input* input = Input::Current();
  if (input == nullptr) {
    return false;
  }
  // Reads the moment of the press, so a held key does not ask again each frame.
  bool pressed = input->GetKeyDown(Key::kSpace) || input->GetKeyDown(Key::kReturn);
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    pressed = pressed || input->GetGamepadButtonDown(pad, GamepadButton::kA);
  }
  return pressed;
}

}  // namespace

void LaunchButton::OnStart() {
  BindWidget();
}

void LaunchButton::OnFrame() {
  // The screen builds its interface at its own start, which may come after ours.
  if (!listener_.Bound()) {
    BindWidget();
  }
  if (DeskLaunch()) {
    BtnLaunchTakeOff();
  }
}

void LaunchButton::OnDestroy() {
  listener_.Unbind();
}

void LaunchButton::BindWidget() {
  if (widget.empty()) {
    return;
  }
  if (Widget* found = FindScreenWidget(screen, widget)) {
    listener_.BindClick(*found, [this] { BtnLaunchTakeOff(); });
  } else if (ScreenBuilt(screen) && !warned_no_widget_) {
    // Warns once, and only after the screen is built, because a missing widget is normal before
    // that.
    warned_no_widget_ = true;
    Log::Warning("[LaunchButton] object \"{0}\": no widget \"{1}\" in the interface",
                 GetObject().Name(), widget);
  }
}

void LaunchButton::BtnLaunchTakeOff() {
  FlightController* plane = flight.Get();
  // Also covers presses made with no plane bound or after a crash.
  if (plane == nullptr || !PlayState::ControlsLive() || plane->isFlying || plane->PreTakeOff() ||
      plane->TakingOff() || plane->IsDown()) {
    return;
  }
  plane->Launch();
}

}  // namespace kestrel::game
