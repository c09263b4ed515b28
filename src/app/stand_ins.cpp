/*
 * Adds desk controls to a scene and, if the run draws and no camera is found, a chase view on the
 * same object.
 */
#include "app/stand_ins.h"

#include "app/chase_view.h"
#include "app/desk_pilot.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

namespace kestrel::app {

void AddStandIns(World& world, bool drawing) {
  Object& stand_ins = world.CreateObject("StandIns");
  stand_ins.AddComponent<DeskPilot>();
  // The search sees only cameras that exist now, so this has to run after the scene's objects are
  // built.
  if (drawing && world.FindComponent<Camera>() == nullptr) {
    stand_ins.AddComponent<ChaseView>();
    Log::Info(
        "[App] the scene has no camera: a chase view follows the plane. W/S pitch, A/D roll, "
        "Q/E rudder, Shift/Control throttle, B brakes, Space launches from the carrier");
  }
}

bool HasGameplay(World& world) {
  return world.FindComponent<game::MainGameplay>() != nullptr;
}

}  // namespace kestrel::app
