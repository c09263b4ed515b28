#pragma once
// What the projectiles ask of the gameplay controller that they cannot include: the list of the
// missiles homing on the local plane, which the plane's evasive loop and the flare salvo walk.
// The controller derives from it on the object named kObjectName; a missile holds a Handle and
// calls only while it is live.

#include "aircraft/tracked_missile.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kestrel::game {

class WeaponsGameplayLink : public Component {
 public:
  static constexpr const char* kObjectName = "MainGameplay";

  virtual void AddEnemyMissile(Handle<TrackedMissile> missile) = 0;
  virtual void RemoveEnemyMissile(const TrackedMissile& missile) = 0;
};

}  // namespace kestrel::game
