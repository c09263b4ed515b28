#include "aircraft/control_throttle.h"

#include "aircraft/control_host.h"
#include "aircraft/flight_controller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/scalar.h"
#include "platform/ui/slider.h"

namespace kestrel::game {

void ThrottleSlider::OnPress(bool down) {
  is_dragging_ = down;
  ControlHost* host = ControlHost::Current();
  if (host == nullptr || !host->HasInterface()) {
    return;
  }
  FlightController* flight = host->CurrentFlight();
  const Slider* widget = slider.As<Slider>();
  if (flight == nullptr || widget == nullptr) {
    return;
  }
  if (down) {
    host->SetUpdateSliderThrottle(false);
    flight->throttleInput = widget->Value() - kPressOffset;
  } else {
    host->SetUpdateSliderThrottle(true);
  }
}

void ThrottleSlider::OnFrame() {
  ControlHost* host = ControlHost::Current();
  if (host == nullptr || !host->PlayRunning()) {
    return;
  }
  Slider* widget = slider.As<Slider>();
  if (widget == nullptr) {
    if (!warned_no_slider_) {
      warned_no_slider_ = true;
      Log::Warning("[ThrottleSlider] {0} has no slider widget; throttle left alone",
                   GetObject().Name());
    }
    return;
  }
  if (!is_dragging_ && widget->Value() < kIdleThrottle) {
    const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
    widget->SetValue(widget->Value() + (kIdleThrottle - widget->Value()) * Clamp01(dt));
  }
  if (FlightController* flight = host->CurrentFlight()) {
    flight->throttleInput = widget->Value();
  }
}

}  // namespace kestrel::game
