#pragma once
// PlaneLinks: the behaviours around a spawned plane that it reaches by handle: the gameplay
// controller, the camera rig, the in-flight interface and the radio. Whoever spawns the plane
// (the gameplay controller, the room manager, a test) fills in what the scene has and hands it to
// Vehicle::Link before Init; an empty handle stays empty and its calls are skipped.

#include "aircraft/camera_rig_link.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/gameplay_link.h"
#include "aircraft/radio_link.h"
#include "platform/core/handle.h"

namespace kestrel::game {

struct PlaneLinks {
  Handle<GameplayLink> main;
  Handle<CameraRigLink> cameraController;
  Handle<FlightDisplayLink> uIManager;
  Handle<RadioLink> radioVoice;
};

}  // namespace kestrel::game
