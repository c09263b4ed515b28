#pragma once
// Hands the plane being flown to the flight controls of a world: from then on the stick mapping,
// every flight button, the throttle slider and the take-off switch write into that plane's flight
// model and fire its weapons directly. The camera rig, the interface and the thumb stick are given
// only to the controls whose scene left them without one. Controls made later are not reached: bind
// again.

#include "aircraft/camera_rig_link.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/weapons_link.h"
#include "platform/core/handle.h"
#include "ui/widgets/thumb_stick.h"

namespace kestrel {
class World;
}

namespace kestrel::game {

struct ControlLinks {
  Handle<FlightController> flight;
  Handle<VehicleWeapons> weapons;
  Handle<CameraRigLink> cameraController;
  Handle<FlightDisplayLink> uIManager;
  Handle<ThumbStick> widgetJoystick;
};

void BindFlightControls(World& world, const ControlLinks& links);

}  // namespace kestrel::game
