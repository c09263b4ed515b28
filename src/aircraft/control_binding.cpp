/*
 * Passes one plane's links to the flight controls found in a world, one component type at a time.
 * Flight and weapons links are overwritten on each call, so an empty link clears the old one.
 * Camera, interface and thumb stick links go through FillIfEmpty and keep what a control already
 * has.
 */
#include "aircraft/control_binding.h"

#include "aircraft/control_buttons.h"
#include "aircraft/control_launch.h"
#include "aircraft/control_mapping.h"
#include "aircraft/control_throttle.h"
#include "platform/core/world.h"

namespace kestrel::game {

namespace {

template <typename T>
void FillIfEmpty(Handle<T>& field, const Handle<T>& value) {
  if (!field) {
    field = value;
  }
}

}  // namespace

void BindFlightControls(World& world, const ControlLinks& links) {
  for (NintendoController* mapping : world.FindComponents<NintendoController>()) {
    // Plain assignment, since a control still bound to an earlier plane must switch to this one.
    mapping->flight = links.flight;
    mapping->weapons = links.weapons;
    FillIfEmpty(mapping->widgetJoystick, links.widgetJoystick);
    FillIfEmpty(mapping->uIManager, links.uIManager);
  }
  for (InputButtons* button : world.FindComponents<InputButtons>()) {
    button->flight = links.flight;
    button->weapons = links.weapons;
    FillIfEmpty(button->cameraController, links.cameraController);
    FillIfEmpty(button->uIManager, links.uIManager);
  }
  for (ThrottleSlider* throttle : world.FindComponents<ThrottleSlider>()) {
    throttle->flight = links.flight;
    FillIfEmpty(throttle->uIManager, links.uIManager);
  }
  for (LaunchButton* launch : world.FindComponents<LaunchButton>()) {
    launch->flight = links.flight;
  }
}

}  // namespace kestrel::game
