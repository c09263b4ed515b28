#pragma once
// WeaponController: the weapons and hit points of the plane the local player flies. A machine gun
// fires pooled bullets along the crosshair's line of sight and overheats; two pylons hold pooled
// missiles that reload on a timer and launch at the locked target, or at the crosshair's aim
// point without a lock; the lock-on picks a target by its marker on the flight screen, holds the
// pick for a second and then locks while the target stays in the rule (never in free flight);
// flare salvos break the track of the enemy missiles near the plane at the moment they start; the
// missile alert sounds while one of those missiles flies near and tracks. Hit is the one entry of
// damage to the plane.
//
// Promises: each frame of play it loads the pylons, runs the gun, the lock-on, the flare salvo and
// the alert, in that order, and fills the recharge displays. Every link (the plane's record and
// flight model, the gameplay controller, the flight screen, the radio, a battle's room, the pools)
// is reached through a handle and only while it is live; a missing one ends the affected step
// quietly. A lock whose target is gone reads as no lock. Once the plane has crashed or the game
// has ended, hits change nothing.

#include <optional>
#include <span>
#include <vector>

#include "aircraft/flight_controller.h"
#include "aircraft/vehicle.h"
#include "aircraft/weapons_link.h"
#include "enemies/enemy_links.h"
#include "platform/audio/audio_source.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/physics/physics_types.h"
#include "weapons/lock_rule.h"
#include "weapons/weapons_links.h"

namespace kestrel::game {

class WeaponController : public VehicleWeapons {
 public:
  static constexpr const char* kPool = "Weapons";
  static constexpr const char* kMissileTemplate = "missile0";
  static constexpr const char* kBulletTemplate = "bullet0";
  static constexpr const char* kFlareTemplate = "flare0";
  static constexpr const char* kExplosionsPool = "Explosions";
  static constexpr const char* kHitExplosion = "Explosion_Small";
  static constexpr float kLockHoldSeconds = 1.0f;
  static constexpr float kShakeSeconds = 1.25f;
  static constexpr float kMissilePower = 80.0f;
  static constexpr float kMissilePowerPerLevel = 5.0f;
  static constexpr int kFlaresPerSalvo = 9;
  static constexpr float kFlareSpacing = 0.2f;
  static constexpr float kFlareDelay = 0.1f;
  // The aiming ray reaches far past anything a map holds.
  static constexpr float kAimRange = 100000.0f;
  // A hit that leaves more health than this plays the light-damage line.
  static constexpr float kLightDamageHealth = 50.0f;

  void OnFrame() override;

  // VehicleWeapons.
  void Init() override;
  float Health() const override { return health; }
  void SetHealth(float value) override { health = value; }
  void SetInitHealth(float value) override { init_health = value; }
  WeaponLoadout Loadout() const override;
  void SetLoadout(const WeaponLoadout& loadout) override;
  void StopSounds() override;
  void FireMissile() override;
  void FireMachineGun(bool fire) override;
  void FireFlares() override;
  void UnlockCurrentTarget() override { UnlockTarget(currEnemy); }
  void Hit(float hit_power) override;
  int MachineGunRounds() const override { return tot_machinegun; }
  int FlaresLeft() const override { return remaining_flares; }
  float MachineGunHealth() const override;

  // The locked target, or null.
  Object* LockedTarget() const { return tempTarget.Get(); }

  Handle<Vehicle> vehicle;
  Handle<FlightController> flightController;
  // Found at Init when empty: the controller on the object "MainGameplay" and the flight screen.
  Handle<WeaponsGameplayLink> gameplay;
  Handle<WeaponsScreenLink> screen;
  // A battle's room; empty outside battles.
  Handle<WeaponsBattleLink> battle;
  float health = 100.0f;
  float init_health = 100.0f;
  int mpShooterID = -1;
  int tot_missiles = 50;
  ObjectHandle tempTarget;
  ObjectHandle tempMissileTransform_L;
  ObjectHandle tempMissileTransform_R;
  ObjectHandle missile_spawn_l;
  ObjectHandle missile_spawn_r;
  int curr_missile_side = 0;
  float last_missile_launch = -1000.0f;
  float missiles_launch_interval = 2.0f;
  int currEnemy = 0;
  float firstLockAttempt_time = 0.0f;
  bool tryToLock = false;
  float uiLockingDistance = 360.0f;
  float realLockingDistance = 1500.0f;
  float uiLastDist = 100000.0f;
  int tot_machinegun = 999;
  ObjectHandle machinegun_transform;
  bool machinegunIsShooting = false;
  float last_bullet_shot = -1000.0f;
  float bullet_shot_interval = 0.1f;
  LayerMask hitLayers = 0;
  float totTimeMachineGun = 0.0f;
  float machinegun_heatup_seconds = 5.0f;
  bool machinegun_heated = false;
  int tot_flares = 3;
  int remaining_flares = 3;
  bool flaresAreOn = false;
  float flareTimer = 0.0f;
  int flaresSpawned = 0;
  float last_flare_time = -1000.0f;
  float flares_cooldown_seconds = 20.0f;
  bool missileIsNear = false;
  float enemyMissile_distanceAlert = 500.0f;
  Handle<AudioSource> audio_machinegun;
  Handle<AudioSource> audio_missilealert;

 private:
  struct Recharge {
    bool running = false;
    float started = 0.0f;
  };
  struct AimRay {
    Vector3 origin;
    Vector3 direction;
  };

  float Now() const;
  FlightController* Flight() const;
  bool Flying() const;
  ObjectHandle& PylonSlot(int side) {
    return side == 0 ? tempMissileTransform_L : tempMissileTransform_R;
  }
  Object* PylonMount(int side) const {
    return (side == 0 ? missile_spawn_l : missile_spawn_r).Get();
  }
  Object* LoadPylon(int side);
  void LoadPylons(float now);
  void GunStep(float now, float dt);
  void FireBullet(float now);
  // The line from the game camera through the crosshair; empty without a camera or crosshair.
  std::optional<AimRay> CrosshairRay() const;
  // The nearest hit of that line on `hitLayers`.
  std::optional<Vector3> AimPointAlong(const AimRay& ray) const;
  void LockStep(float now);
  LockView CurrentLockView() const;
  LockSubject SubjectAt(std::span<const ObjectHandle> enemies, int index) const;
  EnemyMarker* MarkerOf(const Object* enemy) const;
  void UnlockTarget(int index);
  void FlareStep(float dt);
  void AlertStep();
  std::vector<Handle<TrackedMissile>> EnemyMissiles() const;
  void RechargeStep(float now);
  // False when the screen lacks the display.
  bool Fill(RechargeDisplay display, float fill);
  void PlayRadio(void (RadioLink::*line)());

  Recharge missile_recharge_[2];
  // The circle follows the latest launch.
  int missile_circle_side_ = 0;
  Recharge flare_recharge_;
  std::vector<LockSubject> subjects_;
};

}  // namespace kestrel::game
