#pragma once
// What the projectiles and the player's weapons ask of behaviours built above them: the gameplay
// controller keeps the list of the missiles homing on the local plane, which the plane's evasive
// loop and the flare salvo walk, and holds the running wave's targets and the lock tone; the
// flight screen shows each of those missiles as an arrow with its minimap icon, the player's own
// missiles as minimap icons, and gives the weapons the crosshair, the recharge displays and the
// missile alert; a battle hears of the player's shots. The controller derives WeaponsGameplayLink
// on the object named kObjectName; the screen's one MissileDisplayLink and WeaponsScreenLink are
// found in the world. A user holds a Handle to each and calls only while it is live.

#include <optional>
#include <span>

#include "aircraft/tracked_missile.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class WeaponsGameplayLink : public Component {
 public:
  static constexpr const char* kObjectName = "MainGameplay";

  virtual void AddEnemyMissile(Handle<TrackedMissile> missile) = 0;
  virtual void RemoveEnemyMissile(const TrackedMissile& missile) = 0;
  // The targets of the running wave, in the wave's order; entries read empty once a target is
  // gone. Empty when no wave runs.
  virtual std::span<const ObjectHandle> WaveEnemies() const { return {}; }
  // The tone of a new lock.
  virtual void PlayTargetLocked() {}
};

class MissileDisplayLink : public Component {
 public:
  // The arrow of `missile` flying at `player`; the missile destroys the returned object when it
  // ends, which takes the arrow and its icon off the screen. Empty when the screen has none.
  virtual ObjectHandle AddIncomingMissile(Object& player, Object& missile) = 0;
  // The minimap icon of one of the player's own missiles, destroyed with it in the same way.
  virtual ObjectHandle AddMissileIcon(Object& missile) = 0;
};

// The recharge displays the weapons fill after a launch and a flare salvo.
enum class RechargeDisplay { kMissileLeft, kMissileRight, kMissileCircle, kFlareCircle };

// The flight screen as the player's weapons see it.
class WeaponsScreenLink : public Component {
 public:
  // The crosshair's local position in the frame the targets' markers share; empty without one.
  virtual std::optional<Vector2> CrosshairLocal() const = 0;
  // Where the crosshair's centre is seen, as a viewport point of the game camera (0 to 1 across
  // and up); empty without a crosshair.
  virtual std::optional<Vector2> CrosshairViewport() const = 0;
  // A length authored for a 1920-unit-wide screen, kept the same fraction of this one's width.
  virtual float ScaleByWidth(float units_at_1920) const = 0;
  // Fills `display` to `fill` (0 to 1); false when the screen lacks it.
  virtual bool SetRecharge(RechargeDisplay display, float fill) = 0;
  virtual void MissileAlert(bool on) = 0;
};

class Enemy;

// The room of a battle, told of the player's shots so the other players see them. Nothing
// implements it outside battles.
class WeaponsBattleLink : public Component {
 public:
  virtual void FireBullet(Object& plane, Vector3 position, const Quaternion& rotation) = 0;
  virtual void FireMissile(Enemy& target, float hit_power) = 0;
};

}  // namespace kestrel::game
