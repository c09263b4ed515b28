#pragma once
// Maps the throttle slider to the throttle of the plane being flown. Released, the slider creeps
// back up to 0.2 (between the brake and thrust thresholds of the flight model), so only a held
// slider brakes. Pressing it hands the slider to the player and sets the throttle to the slider
// value minus 0.5 until the frame's own update, so a press below 0.5 brakes for the physics steps
// of that one frame.
//
// The plane's flight model is handed over when the plane is flown (see control_binding.h), so the
// slider writes straight into it; the interface comes from the scene or the same hand-over. The
// slider is the widget `widget` of the interface `screen` builds (control_widget.h), or one
// handed to `slider` directly.
//
// At a desk, while the controls are live: Shift raises and Control lowers the slider, as do a
// pad's right and left triggers (kDeskRate of the range a second; held keys hold the slider as a
// finger would, so it neither creeps back nor follows the plane meanwhile), and B or a pad's B
// brakes (throttle 0) while held.

#include <string>

#include "aircraft/control_widget.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

class ThrottleSlider : public Component {
 public:
  static constexpr float kIdleThrottle = 0.2f;
  static constexpr float kPressOffset = 0.5f;
  static constexpr float kDeskRate = 0.5f;
  static constexpr float kPadDeadZone = 0.1f;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  // Sent by the toolkit: press with true, release with false.
  void OnPress(bool down);
  void OnDrag(Vector2 delta) { (void)delta; }

  // The toolkit's slider this component drives (a Slider widget).
  WidgetRef slider;
  Handle<FlightController> flight;
  Handle<FlightDisplayLink> uIManager;
  Handle<UiScreenComponent> screen;
  std::string widget;

 private:
  void BindWidget();
  // The desk keys' and pad triggers' change of the slider per second, and whether B brakes.
  float DeskRate(bool& brake) const;
  void HoldForDesk(bool held);

  WidgetListener listener_;
  bool is_dragging_ = false;
  bool desk_held_ = false;
  bool warned_no_slider_ = false;
};

}  // namespace kestrel::game
