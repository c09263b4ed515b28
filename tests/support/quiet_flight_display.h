#pragma once
// The flight screen's alerts and buttons answered with nothing, for fakes of the interface that
// care about other calls: derive from QuietFlightDisplay<the link the fake implements> and
// override only what the test records. One place to grow when the display link grows.

#include "aircraft/flight_display_link.h"

namespace kestrel::testing {

template <typename Link>
class QuietFlightDisplay : public Link {
 public:
  void LowAltitude(bool) override {}
  void LowSpeedAlert(bool) override {}
  void HighAltitudeAlert(bool) override {}
  void OutOfMapAlert(bool) override {}
  void ShowLaunchButton(bool) override {}
  void ShowThrottleSlider(bool) override {}
  void ShowRespawning(bool) override {}
  bool AnyPanelActiveWithoutPausePanel() const override { return false; }
  void ShowCalibratingTextFor2Seconds() override {}
  void SetUpdateSliderThrottle(bool) override {}
};

}  // namespace kestrel::testing
