#include "aircraft/control_throttle.h"

#include "core/play_state.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/scalar.h"
#include "platform/ui/slider.h"

namespace kestrel::game {

void ThrottleSlider::OnPress(bool down) {
  is_dragging_ = down;
  FlightDisplayLink* ui = uIManager.Get();
  FlightController* plane = flight.Get();
  const Slider* widget = slider.As<Slider>();
  if (ui == nullptr || plane == nullptr || widget == nullptr || plane->IsDown()) {
    return;
  }
  if (down) {
    ui->SetUpdateSliderThrottle(false);
    plane->throttleInput = widget->Value() - kPressOffset;
  } else {
    ui->SetUpdateSliderThrottle(true);
  }
}

void ThrottleSlider::OnFrame() {
  if (!PlayState::Running()) {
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
  if (FlightController* plane = flight.Get(); plane != nullptr && !plane->IsDown()) {
    plane->throttleInput = widget->Value();
  }
}

}  // namespace kestrel::game
