#pragma once
// Every component kind and data asset that a plane template names, for the tests and benchmarks
// that load the shipped planes without the whole app (an enemy plane is also a target, so the
// targets' kinds are here too, and a player's plane carries its weapons). Calling it again is
// harmless.

#include "aircraft/aircraft_kinds.h"
#include "aircraft/flight_kinds.h"
#include "core/core_data_assets.h"
#include "enemies/enemy_kinds.h"
#include "graphics/graphics_kinds.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_system.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::testing {

inline void RegisterPlaneKinds() {
  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterAudio();
  RegisterAnimation();
  game::RegisterCoreDataAssets();
  game::RegisterGraphicsKinds();
  game::RegisterFlightKinds();
  game::RegisterAircraftKinds();
  game::RegisterEnemyKinds();
  game::RegisterWeaponKinds();
}

}  // namespace kestrel::testing
