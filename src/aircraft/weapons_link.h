#pragma once
// VehicleWeapons: the weapons and health of a plane, as its record and the flight buttons use
// them. The weapon behaviour derives from it; the record and the buttons hold a Handle and call
// only while it is live.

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
};

}  // namespace kestrel::game
