/*
 * Gives the weapon component classes their string names in the ComponentKinds registry and
 * attaches to those names the members and methods that can be reached by string. A single function
 * does it all as a run of chained calls: Register opens an entry and the Field and Method calls
 * after it add to that entry. Nothing is read back here, and no weapon object is made.
 */
#include "weapons/weapon_kinds.h"

#include "platform/core/component_kind.h"
#include "weapons/bullet.h"
#include "weapons/explosion_vfx.h"
#include "weapons/flare.h"
#include "weapons/missile.h"
#include "weapons/weapon_controller.h"
#include "weapons/weapons_links.h"

namespace kestrel::game {

// A key is a literal separate from the C++ identifier. Renaming a member therefore leaves its key
// as it was, while editing a key cuts off any data still written with the old one.
void RegisterWeaponKinds() {
  // The gameplay, display, screen and battle links have pure virtual methods and cannot be created
  // themselves. Their entries carry a name and no fields, since a deriving class supplies the
  // behaviour.
  ComponentKinds::Register<WeaponsGameplayLink>("WeaponsGameplayLink");
  ComponentKinds::Register<MissileDisplayLink>("MissileDisplayLink");
  ComponentKinds::Register<MissileTracking>("MissileTracking");

  ComponentKinds::Register<Missile>("Missile")
      .Field("maxSpeed", &Missile::maxSpeed)
      .Field("acceleration", &Missile::acceleration)
      .Field("rotationSpeed", &Missile::rotationSpeed)
      .Field("hit_power", &Missile::hit_power)
      .Field("precision", &Missile::precision)
      .Field("missDistanceThreshold", &Missile::missDistanceThreshold)
      .Field("trailVFX", &Missile::trailVFX)
      .Field("audioSource", &Missile::audioSource)
      .Field("mpShooterId", &Missile::mpShooterId)
      .Method("DestroyMe", &Missile::DestroyMe);

  // Initiate and Despawn are listed as methods, so both ends of a bullet's flight can be called by
  // name as well as from C++.
  ComponentKinds::Register<Bullet>("Bullet")
      .Field("speed", &Bullet::speed)
      .Field("lifetime", &Bullet::lifetime)
      .Field("hit_power", &Bullet::hit_power)
      .Field("mpShooterId", &Bullet::mpShooterId)
      .Method("Initiate", &Bullet::Initiate)
      .Method("Despawn", &Bullet::Despawn);

  ComponentKinds::Register<Flare>("Flare")
      .Field("flare", &Flare::flare)
      .Field("sparks", &Flare::sparks)
      .Field("rb", &Flare::rb)
      .Field("flareSound", &Flare::flareSound);

  ComponentKinds::Register<ExplosionVFX>("ExplosionVFX");

  ComponentKinds::Register<WeaponsScreenLink>("WeaponsScreenLink");
  ComponentKinds::Register<WeaponsBattleLink>("WeaponsBattleLink");
  // Tuning values and scene references are listed; running state such as currEnemy,
  // remaining_flares and last_missile_launch is left out, as are the gameplay, screen and battle
  // handles. A new tunable member needs its own Field line to be reachable by name. The three
  // methods take no arguments, unlike FireMachineGun and Hit, which are not listed.
  ComponentKinds::Register<WeaponController>("WeaponController")
      .Field("vehicle", &WeaponController::vehicle)
      .Field("flightController", &WeaponController::flightController)
      .Field("health", &WeaponController::health)
      .Field("init_health", &WeaponController::init_health)
      .Field("tot_missiles", &WeaponController::tot_missiles)
      .Field("missile_spawn_l", &WeaponController::missile_spawn_l)
      .Field("missile_spawn_r", &WeaponController::missile_spawn_r)
      .Field("missiles_launch_interval", &WeaponController::missiles_launch_interval)
      .Field("uiLockingDistance", &WeaponController::uiLockingDistance)
      .Field("realLockingDistance", &WeaponController::realLockingDistance)
      .Field("tot_machinegun", &WeaponController::tot_machinegun)
      .Field("machinegun_transform", &WeaponController::machinegun_transform)
      .Field("bullet_shot_interval", &WeaponController::bullet_shot_interval)
      .Field("hitLayers", &WeaponController::hitLayers)
      .Field("machinegun_heatup_seconds", &WeaponController::machinegun_heatup_seconds)
      .Field("tot_flares", &WeaponController::tot_flares)
      .Field("flares_cooldown_seconds", &WeaponController::flares_cooldown_seconds)
      .Field("enemyMissile_distanceAlert", &WeaponController::enemyMissile_distanceAlert)
      .Field("audio_machinegun", &WeaponController::audio_machinegun)
      .Field("audio_missilealert", &WeaponController::audio_missilealert)
      .Method("FireMissile", &WeaponController::FireMissile)
      .Method("FireFlares", &WeaponController::FireFlares)
      .Method("UnlockCurrentTarget", &WeaponController::UnlockCurrentTarget);
}

}  // namespace kestrel::game
