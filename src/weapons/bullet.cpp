/*
 * Flies a launched round forward and settles what it crosses. Each frame OnFrame sweeps from the
 * old position to the new one before moving the object, and passes each classified hit to Meet,
 * whose true result stops the sweep. Initiate has to run before every flight: it resets the clock
 * and distance and sets `launched`, without which OnFrame, Meet and Despawn do nothing.
 */
#include "weapons/bullet.h"

#include <cmath>

#include "enemies/enemy.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_world.h"
#include "weapons/projectile_sweep.h"

namespace kestrel::game {

void Bullet::Initiate() {
  launch_time = static_cast<float>(GetWorld().Time().Time());
  flown_ = 0.0f;
  launched = true;
}

void Bullet::OnFrame() {
  if (!launched) {
    return;
  }
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  Transform& self = GetObject().GetTransform();
  const Vector3 from = self.Position();
  // Speed 20 over a 0.05 s frame gives a step of 1; a non-finite speed gives 0, and the round
  // waits in place for its life to run out.
  const float distance = std::isfinite(speed) ? speed * dt : 0.0f;
  const Vector3 to = from + self.Forward() * distance;
  flown_ += distance;
  if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) {
    bool ended = false;
    Sweep(*physics, FramePath(from, to, dt, flown_), [&](const RaycastHit& hit) {
      ended = Meet(ClassifyContact(hit, "Bullet"), hit.point);
      return ended;
    });
    // The round has already been despawned here, so it must not be moved or timed any more.
    if (ended) {
      return;
    }
  }
  self.SetPosition(to);
  if (static_cast<float>(GetWorld().Time().Time()) - launch_time > kLife) {
    Despawn();
  }
}

bool Bullet::Meet(const RoundContact& contact, Vector3 at) {
  if (!launched) {
    return false;
  }
  if (contact.object != nullptr) {
    Log::Info("Bullet collided with: {0}", contact.object->Name());
  }
  using Kind = RoundContact::Kind;
  switch (contact.kind) {
    case Kind::kEnemy:
      contact.enemy->Hit(hit_power, mpShooterId);
      Log::Info("Bullet collided with: X2 {0}", contact.object->Name());
      Despawn();
      return true;
    case Kind::kWater:
      SpawnEffect("waterimpactbullet", at);
      Despawn();
      return true;
    case Kind::kGround:
      SpawnEffect("explosion_bullet", at);
      Despawn();
      return true;
    // Returning false lets the sweep go on, so water or ground behind a solid can still end the
    // round in the same frame.
    case Kind::kPlayer:
    case Kind::kSolid:
    case Kind::kNone:
      break;
  }
  return false;
}

void Bullet::SpawnEffect(const char* name, Vector3 at) {
  Object* effect = GetWorld().GetPools().Get("Explosions").Spawn(name, at, Quaternion::Identity());
  tempExplosionVfx = effect != nullptr ? effect->Handle() : ObjectHandle();
}

void Bullet::Despawn() {
  if (!launched) {
    return;
  }
  // Cleared before the pool call so that a repeated Despawn returns early; an object the pool does
  // not take back is deactivated instead.
  launched = false;
  if (!GetWorld().GetPools().Get(kPool).Despawn(&GetObject())) {
    GetObject().SetActive(false);
  }
}

}  // namespace kestrel::game
