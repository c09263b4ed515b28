#pragma once
// What the game has no parts for yet, so that a person can fly and see: controls from the desk
// (desk_pilot.h) and, when the run draws pictures and the scene brings no camera, a chase view
// behind the player's plane (chase_view.h). Used by the developer run, and by a plain run of a
// scene with a gameplay controller (kestrel --scene Gameplay), until the flight interface and the
// camera rig exist.

namespace kestrel {
class World;
}

namespace kestrel::app {

// Adds the stand-ins to the loaded scene, on one object named "StandIns".
void AddStandIns(World& world, bool drawing);

// True when the scene has a gameplay controller, which the stand-ins serve.
bool HasGameplay(World& world);

}  // namespace kestrel::app
