/*
 * Turns a raw hit into the kind of contact a round reacts to. Tags are tested before layers, so a
 * tagged object keeps its tag's meaning whatever layer it is on.
 */
#include "weapons/round_contact.h"

#include <cstdint>
#include <unordered_set>

#include "aircraft/weapons_link.h"
#include "enemies/enemy.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace kestrel::game {
namespace {

// The set lasts as long as the program and is keyed by object alone, so a second projectile kind
// striking the same object logs nothing.
void LogMissingEnemyOnce(const Object& object, std::string_view projectile) {
  static std::unordered_set<std::uint64_t> logged;
  if (logged.insert(object.Handle().Id().Packed()).second) {
    Log::Warning("[Weapons] {0} hit {1}, tagged Enemy but carrying no Enemy; no damage", projectile,
                 object.Name());
  }
}

}  // namespace

RoundContact ClassifyContact(const RaycastHit& hit, std::string_view projectile) {
  RoundContact contact;
  Object* object = hit.collider != nullptr ? &hit.collider->GetObject() : nullptr;
  if (object == nullptr) {
    return contact;
  }
  contact.object = object;
  if (object->CompareTag("Enemy")) {
    contact.enemy = object->GetComponentInParent<Enemy>();
    if (contact.enemy == nullptr) {
      LogMissingEnemyOnce(*object, projectile);
      // `kind` is still kNone here although `object` is filled in, so callers must go by `kind`.
      return contact;
    }
    contact.kind = RoundContact::Kind::kEnemy;
  } else if (object->CompareTag("Player")) {
    contact.player = object->GetComponentInParent<VehicleWeapons>();
    // Set even if no weapons were found; `player` may be null.
    contact.kind = RoundContact::Kind::kPlayer;
  } else if (object->CompareTag("Water")) {
    contact.kind = RoundContact::Kind::kWater;
  } else if (object->Layer() == kGroundLayer) {
    contact.kind = RoundContact::Kind::kGround;
  } else if (object->Layer() == kSolidLayer) {
    contact.kind = RoundContact::Kind::kSolid;
  }
  return contact;
}

}  // namespace kestrel::game
