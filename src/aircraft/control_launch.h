#pragma once
// The take-off switch: a click on the launch widget of the flight screen, Space or Return at a
// desk, or a pad's A, launches the plane being flown from the catapult, while it waits there
// (not flying, not spooling up and not already on its run) and the controls are live. Anything
// else is ignored, so a second press during the run does not restart it.
//
// The plane's flight model is handed over when the plane is flown (see control_binding.h); the
// widget is `widget` of the interface `screen` builds (control_widget.h).

#include <string>

#include "aircraft/control_widget.h"
#include "aircraft/flight_controller.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kestrel::game {

class LaunchButton : public Component {
 public:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // Launches when the plane waits on the catapult and the controls are live.
  void BtnLaunchTakeOff();

  Handle<FlightController> flight;
  Handle<UiScreenComponent> screen;
  std::string widget;

 private:
  void BindWidget();

  WidgetListener listener_;
  bool warned_no_widget_ = false;
};

}  // namespace kestrel::game
