#pragma once
// What a plane's record asks of the behaviours around it that it cannot include: its weapons, its
// battle synchronisation and the gameplay controller that spawned it. Each is a small abstract
// component; the real behaviours derive from it, so the record holds a plain Handle to each and
// never needs their full headers (the gameplay controller lives in a library that links this
// one). Every call the record makes through these is made only when the handle is live.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kestrel::game {

// The values of the weapons that the bought missile and flare levels change.
struct WeaponLoadout {
  float realLockingDistance = 0.0f;
  float missiles_launch_interval = 0.0f;
  int tot_missiles = 0;
  int tot_flares = 0;
  float flares_cooldown_seconds = 0.0f;
};

// The weapons and health of the same plane.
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
};

// The battle synchronisation component on a plane's object.
class VehicleNetworkSync : public Component {
 public:
  // This client's spawn point id 0-7 (or whatever was received; the caller checks it).
  virtual int MySpawnPointIndex() const = 0;
};

// The gameplay controller, as the player's plane calls into it.
class VehicleGameplayHost : public Component {
 public:
  // Play is running (set-up finished and no exit taken).
  virtual bool PlayRunning() const = 0;
  // The game has ended as won or failed.
  virtual bool WinOrFail() const = 0;
  virtual int MapId() const = 0;
  // The battle start point of `spawn_point_id`, or the map's initial spawn when there is none.
  virtual Object* RespawnPoint(int spawn_point_id) = 0;
  virtual void JobComplete(bool win) = 0;
  // Counts one battle death of the local player.
  virtual void AddMultiplayerDeath() = 0;
  // Scores the battle death for the other team.
  virtual void AddPointsToTeam() = 0;
  virtual void CrashCamera() = 0;
  virtual void ExteriorCamera() = 0;
  // True: the respawn notice shown and the four flight panels hidden, without animation;
  // false: the reverse.
  virtual void ShowRespawning(bool respawning) = 0;
};

}  // namespace kestrel::game
