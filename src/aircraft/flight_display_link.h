#pragma once
// FlightDisplayLink: the in-flight interface as the plane and its controls use it: the alert
// panels, the launch button, the respawn notice, the calibration text and the throttle slider's
// follow mode. The interface derives from it; each user holds a Handle and calls only while it is
// live.

#include "platform/core/component.h"

namespace kestrel::game {

class FlightDisplayLink : public Component {
 public:
  virtual void LowAltitude(bool on) = 0;
  virtual void LowSpeedAlert(bool on) = 0;
  virtual void HighAltitudeAlert(bool on) = 0;
  virtual void OutOfMapAlert(bool on) = 0;
  virtual void ShowLaunchButton(bool shown) = 0;
  // The throttle slider, hidden on the carrier's deck and shown once the plane flies.
  virtual void ShowThrottleSlider(bool shown) = 0;
  // True: the respawn notice shown and the four flight panels hidden, without animation;
  // false: the reverse.
  virtual void ShowRespawning(bool respawning) = 0;
  // A tutorial panel, a result panel or the calibration overlay is up (not the pause panel).
  virtual bool AnyPanelActiveWithoutPausePanel() const = 0;
  virtual void ShowCalibratingTextFor2Seconds() = 0;
  // Whether the interface moves the throttle slider to follow the plane.
  virtual void SetUpdateSliderThrottle(bool update) = 0;
  // Shows or hides the cockpit instrument display (the camera rig, with the view). An interface
  // without that display has nothing to switch.
  virtual void HUDVisibility(bool on) { (void)on; }
};

}  // namespace kestrel::game
