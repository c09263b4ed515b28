#pragma once
// Missile: the one homing missile of every fight, pooled in "Weapons" as "missile0". A spawned
// missile is inert (a model on a pylon) until Initiate launches it; it then pursues its aim
// point with a bounded turn rate, speeds up to maxSpeed, and meets what lies on its swept path:
// a target ("Enemy"), the player's plane ("Player", enemy missiles only), water, ground or a
// solid object. It ends in DestroyMe: a direct hit, an impact, or 10 s after launch. A missile
// switched off in flight (its pool taking every round home at a battle's end) ends quietly: no
// splash, off the homing list and the screen, inert when it is next handed out.
//
// Promises: contacts act only while launched and DestroyMe runs its end once, so two contacts in
// one frame give one hit. The local player's missile that ends without a direct hit deals 0.85 of
// its power to every target collider within 50 m. An enemy missile lists itself with the
// gameplay controller, and shows on the flight screen, while it flies at the local plane. Every
// call into a link is made only while it is live; a missing pool, physics world or link skips its
// step.

#include <string>

#include "aircraft/tracked_missile.h"
#include "enemies/enemy_links.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "weapons/round_contact.h"

namespace kestrel::game {

class WeaponsGameplayLink;
class Missile;

// The missile as the plane's evasive loop and the flare salvo see it; a missile keeps one beside
// itself on its object.
class MissileTracking : public TrackedMissile {
 public:
  Vector3 MissilePosition() const override;
  bool StoppedTracking() const override;
  void ClearTarget() override;

  Handle<Missile> missile;
};

class Missile : public EnemyMissile {
 public:
  static constexpr const char* kPool = "Weapons";
  static constexpr const char* kTemplate = "missile0";
  static constexpr float kLifetime = 10.0f;
  static constexpr float kSteerStopDistance = 5.0f;
  static constexpr float kSplashRadius = 50.0f;
  static constexpr float kSplashFactor = 0.85f;
  static constexpr float kBattleEnemyGrace = 0.8f;
  static constexpr float kEnemyGroundGrace = 1.0f;
  // A missile's body for the swept search, metres.
  static constexpr float kSweepRadius = 0.25f;

  void OnCreate() override;
  void OnFrame() override;
  // However the missile leaves play (its end, or its pool taking everything back), it comes out
  // of the pool next time as a clean model.
  void OnDisable() override;

  // EnemyMissile: the one launch of every launcher.
  void Initiate(const MissileLaunch& launch) override;
  Vector3 MissilePosition() const;
  // Breaks the track: the missile flies on to the last aim point.
  void ClearTarget() { target = ObjectHandle(); }
  MissileTracking* Tracking() const { return tracking_.Get(); }

  void DestroyMe();
  void ExplosionRigidbodies();
  // The turn factor an enemy missile draws for mission `mission` (0-9) in campaign; outside
  // campaign it is 0.1. Exposed for the difficulty table.
  static float EnemyTurnFactor(int mission, bool campaign, float uniform_a, float uniform_b);

  ObjectHandle target;
  Vector3 targetPosition;
  float maxSpeed = 20.0f;
  float acceleration = 5.0f;
  float rotationSpeed = 2.0f;
  float currentSpeed = 0.0f;
  bool launched = false;
  float difficultyCurveMissilePrecision = 1.0f;
  float hit_power = 100.0f;
  Vector3 direction;
  float step = 0.0f;
  Vector3 newDirection;
  bool nothingToHit = false;
  float launch_time = 0.0f;
  bool shotByEnemy = false;
  float precision = 1.0f;
  float missDistanceThreshold = 10.0f;
  bool stoppedTracking = false;
  bool hitEnemyDirectly = false;
  ObjectHandle tempExplosionVfx;
  Handle<ParticleSystem> trailVFX;
  Handle<AudioSource> audioSource;
  // The exhaust flame, shown only while the missile flies.
  ObjectHandle plume;
  int mpShooterId = -1;

 private:
  float Now() const;
  void Steer(float dt);
  // Moves along the forward axis, meeting what the path crosses; false once the missile ended.
  bool Fly(float dt);
  // True when the contact ended the missile, false when it flies on through.
  bool Meet(const RoundContact& contact, Vector3 at);
  void Impact(Vector3 at, bool solid);
  void SpawnEffect(const std::string& name, Vector3 at);
  void Splash();
  void ListWithGameplay();
  // The end every way out shares: off the list and the screen, trail, flame and sound stopped.
  // `splash` lets the player's own missile hurt what is near; `detach_trail` leaves the smoke
  // hanging in the air, which a missile being switched off cannot do to its own children.
  void EndFlight(bool splash, bool detach_trail);
  void ResetFlight();
  void ShowPlume(bool shown);

  // A target was tracked at some point; only its loss makes the missile fly on unguided.
  bool had_target_ = false;
  float flown_ = 0.0f;
  Handle<WeaponsGameplayLink> listed_with_;
  // What the flight screen shows of the missile: an incoming arrow, or an own missile's icon.
  ObjectHandle arrow_;
  Handle<MissileTracking> tracking_;
};

}  // namespace kestrel::game
