#include "weapons/weapon_kinds.h"

#include "platform/core/component_kind.h"
#include "weapons/bullet.h"
#include "weapons/explosion_vfx.h"
#include "weapons/flare.h"
#include "weapons/missile.h"
#include "weapons/round_model.h"
#include "weapons/weapons_links.h"

namespace kestrel::game {

void RegisterWeaponKinds() {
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
      .Field("plume", &Missile::plume)
      .Field("mpShooterId", &Missile::mpShooterId)
      .Method("DestroyMe", &Missile::DestroyMe);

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

  ComponentKinds::Register<ExplosionVFX>("ExplosionVFX")
      .Field("near_sound", &ExplosionVFX::near_sound)
      .Field("far_sound", &ExplosionVFX::far_sound)
      .Field("far_distance", &ExplosionVFX::far_distance);

  ComponentKinds::Register<RoundModel>("RoundModel")
      .Field("shape", &RoundModel::shape)
      .Field("length", &RoundModel::length)
      .Field("radius", &RoundModel::radius)
      .Field("body_color", &RoundModel::body_color)
      .Field("accent_color", &RoundModel::accent_color)
      .Field("min_view_angle", &RoundModel::min_view_angle);
}

}  // namespace kestrel::game
