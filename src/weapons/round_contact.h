#pragma once
// What a round's swept path met, as the projectile rules tell contacts apart: a target tagged
// "Enemy" with the Enemy found on its object or an ancestor (an enemy plane's colliders sit on
// a child), the player's plane tagged "Player" with its weapons, water, ground (layer 10) or a
// solid object (layer 13); anything else the round flies through.
//
// Promises: an "Enemy"-tagged object without an Enemy reads as nothing to hit, with one log
// line per object naming it and the projectile kind.

#include <string_view>

#include "platform/core/object.h"
#include "platform/physics/physics_types.h"

namespace kestrel::game {

class Enemy;
class VehicleWeapons;

inline constexpr int kGroundLayer = 10;
inline constexpr int kSolidLayer = 13;

struct RoundContact {
  enum class Kind { kNone, kEnemy, kPlayer, kWater, kGround, kSolid };
  Kind kind = Kind::kNone;
  Object* object = nullptr;
  Enemy* enemy = nullptr;
  VehicleWeapons* player = nullptr;
};

RoundContact ClassifyContact(const RaycastHit& hit, std::string_view projectile);

}  // namespace kestrel::game
