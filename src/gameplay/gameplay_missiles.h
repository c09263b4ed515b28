#pragma once
// GameplayMissiles: the gameplay controller as the missiles see it (WeaponsGameplayLink), on the
// object "MainGameplay" beside the controller. It keeps the controller's list of the missiles
// homing on the local plane, which the plane's evasive loop and the flare salvo walk: a missile
// joins once, leaves when it ends, and entries of missiles already gone are dropped on the way.
// The player's lock-on reads the running wave's targets and plays the controller's lock tone.

#include "aircraft/tracked_missile.h"
#include "platform/core/handle.h"
#include "weapons/weapons_links.h"

namespace kestrel::game {

class GameplayMissiles : public WeaponsGameplayLink {
 public:
  void AddEnemyMissile(Handle<TrackedMissile> missile) override;
  void RemoveEnemyMissile(const TrackedMissile& missile) override;
  std::span<const ObjectHandle> WaveEnemies() const override;
  void PlayTargetLocked() override;
};

}  // namespace kestrel::game
