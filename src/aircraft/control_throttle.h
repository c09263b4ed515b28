#pragma once
// Maps the throttle slider to the throttle of the plane being flown. Released, the slider creeps
// back up to 0.2 (between the brake and thrust thresholds of the flight model), so only a held
// slider brakes. Pressing it hands the slider to the player and sets the throttle to the slider
// value minus 0.5 until the frame's own update, so a press below 0.5 brakes for the physics steps
// of that one frame.
//
// The plane's flight model is handed over when the plane is flown (see control_binding.h), so the
// slider writes straight into it; the interface comes from the scene or the same hand-over.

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

  void OnFrame() override;
  // Sent by the toolkit: press with true, release with false.
  void OnPress(bool down);
  void OnDrag(Vector2 delta) { (void)delta; }

  // The toolkit's slider this component drives (a Slider widget).
  WidgetRef slider;
  Handle<FlightController> flight;
  Handle<FlightDisplayLink> uIManager;

 private:
  bool is_dragging_ = false;
  bool warned_no_slider_ = false;
};

}  // namespace kestrel::game
