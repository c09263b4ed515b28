#pragma once
// What the projectiles ask of behaviours built above them: the gameplay controller keeps the list
// of the missiles homing on the local plane, which the plane's evasive loop and the flare salvo
// walk; the flight screen shows each of those missiles as an arrow with its minimap icon, and
// the player's own missiles as minimap icons. The
// controller derives WeaponsGameplayLink on the object named kObjectName; the screen's one
// MissileDisplayLink is found in the world. A missile holds a Handle to each and calls only while
// it is live.

#include "aircraft/tracked_missile.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class WeaponsGameplayLink : public Component {
 public:
  static constexpr const char* kObjectName = "MainGameplay";

  virtual void AddEnemyMissile(Handle<TrackedMissile> missile) = 0;
  virtual void RemoveEnemyMissile(const TrackedMissile& missile) = 0;
};

class MissileDisplayLink : public Component {
 public:
  // The arrow of `missile` flying at `player`; the missile destroys the returned object when it
  // ends, which takes the arrow and its icon off the screen. Empty when the screen has none.
  virtual ObjectHandle AddIncomingMissile(Object& player, Object& missile) = 0;
  // The minimap icon of one of the player's own missiles, destroyed with it in the same way.
  virtual ObjectHandle AddMissileIcon(Object& missile) = 0;
};

}  // namespace kestrel::game
