#pragma once
// Registers the projectile kinds (Missile, MissileTracking, Bullet, Flare, ExplosionVFX) and the
// link the gameplay controller implements for them, with their content fields.

namespace kestrel::game {

void RegisterWeaponKinds();

}  // namespace kestrel::game
