#pragma once
// VehicleWeapons: the weapons and health of a plane, as its record, the flight buttons, the
// enemies' missiles, the flight screen and the tutorial use them. The weapon behaviour derives
// from it; every user holds a Handle and calls only while it is live. Hit is the one way damage
// reaches the player's plane.

#include "platform/core/component.h"

namespace kestrel::game {

// The values of the weapons that the bought missile and flare levels change.
struct WeaponLoadout {
  float realLockingDistance = 0.0f;
  float missiles_launch_interval = 0.0f;
  int tot_missiles = 0;
  int tot_flares = 0;
  float flares_cooldown_seconds = 0.0f;
};

class VehicleWeapons : public Component {
 public:
  virtual void Init() = 0;
  virtual float Health() const = 0;
  virtual void SetHealth(float health) = 0;
  virtual void SetInitHealth(float init_health) = 0;
  virtual WeaponLoadout Loadout() const = 0;
  virtual void SetLoadout(const WeaponLoadout& loadout) = 0;
  // Stops the machine-gun and missile-alert sources.
  virtual void StopSounds() = 0;

  virtual void FireMissile() = 0;
  virtual void FireMachineGun(bool fire) = 0;
  virtual void FireFlares() = 0;
  virtual void UnlockCurrentTarget() = 0;

  // Damage of `hit_power` to the plane: less health, a small explosion and the pilot's line, or
  // the plane's end when nothing is left.
  virtual void Hit(float hit_power) = 0;

  // The read-outs of the flight screen and the tutorial.
  virtual int MachineGunRounds() const = 0;
  virtual int FlaresLeft() const = 0;
  // 1 for a cold gun, falling to 0 as it heats towards its overheat.
  virtual float MachineGunHealth() const = 0;
};

}  // namespace kestrel::game
