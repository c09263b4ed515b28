#pragma once
// Enemy: every hittable target (static, ground-moving, sea-moving and flying targets of the wave
// scenes, survival planes, battle bots and the other players' planes). It owns the one damage
// entry for targets, Hit, and fires missiles at its attack target.
//
// Promises: outside a battle a target dies once, whatever number of lethal hits arrive before
// its removal, so a kill is counted and scored once; in a battle each death credits the kill and
// puts the target back in play. Missing wrecks, ship parts, links or spawn points skip their step
// with one log line; Speed is 0 without a body. Every call into a link is made only while its
// handle is live. The target's screen marker and 3D arrow leave with it, however it goes (killed,
// silently removed, or its scene unloaded).

#include <string>

#include "enemies/arrow_point_to_target.h"
#include "enemies/enemy_links.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"

namespace kestrel::game {

class AIPlane;

class Enemy : public Component {
 public:
  enum class EnemyType { Static = 0, Flying = 1, GroundMoving = 2, SeaMoving = 3 };

  static constexpr const char* kExplosionsPool = "Explosions";
  static constexpr const char* kWeaponsPool = "Weapons";
  static constexpr const char* kMissileTemplate = "missile0";
  static constexpr const char* kWreckScene = "Gameplay";
  // The tag of a killed ship that floats on while it sinks: no longer a target.
  static constexpr const char* kKilledTag = "Untagged";
  // Statistics counts at which achievements are raised.
  static constexpr int kStaticKillsAchievementAt = 25;
  static constexpr int kStaticKillsAchievement = 4;
  static constexpr int kAircraftKillsAchievementAt = 10;
  static constexpr int kAircraftKillsAchievement = 3;
  static constexpr int kKillsAchievementAt = 100;
  static constexpr int kKillsAchievement = 5;
  // A flying target fires only with its target inside this cosine of its nose.
  static constexpr float kFlyingShootCone = 0.6f;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  // The one damage entry of a target.
  void Hit(float hitPower, int shooterActorNumber);
  // Kill and removal outside a battle.
  void DestroyTarget();
  // A battle death: kill credit, full health, a bot back to its spawn point.
  void DestroyAndRespawn();
  // Another player left: the target's marker and arrow go, nothing else happens.
  void DestroySilent();
  void SetNameAndCountry(const std::string& mNick, const std::string& mCountry);
  void SetTeamMate();
  // Length of the body's velocity in metres per second; 0 without a body.
  float Speed() const;
  // The target has been killed outside a battle and takes no more hits.
  bool Dead() const { return dead_; }

  // Fields in the order content lists them.
  Handle<EnemyGameplayLink> main;
  float health = 100.0f;
  float init_health = 100.0f;
  Handle<RigidBody> mRigidbody;
  int points = 500;
  EnemyType enemyType = EnemyType::Static;
  Handle<EnemyMarker> enemy_crosshair;
  Handle<ArrowPointToTarget> arrow3D;
  ObjectHandle attackTarget;
  bool canAttack = false;
  bool canShootMissiles = false;
  bool canShootBullets = false;
  ObjectHandle shootingPosition_bullets;
  ObjectHandle shootingPosition_missiles;
  float attack_distance = 1000.0f;
  float last_attack_time = 0.0f;
  float attackTime = 5.0f;
  ObjectHandle tempMissileTransform;
  float shooting_precision = 0.1f;
  float missile_hit_power = 30.0f;
  bool shootApproval = false;
  ObjectHandle crashObject;
  ObjectHandle crashObject_static;
  ObjectHandle crashParticle_pos;
  Handle<Animator> animator_ship_sink;
  ObjectHandle sinkParticle;
  Handle<EnemyBotLink> botMultiplayer;
  Handle<EnemyRemotePlayerLink> vehicleMultiplayer;
  bool setTeamMate = false;
  bool respawn = false;
  bool setNameAndCountry = false;
  std::string tempNick;
  std::string tempCountry;
  int lastHitByActor = -1;
  // The pilot flying this plane, set by AIPlane::Init; empty for targets nobody flies.
  Handle<AIPlane> aiPlane;

 private:
  EnemyGameplayLink* Main(const char* what);
  EnemyBotLink* Bot();
  void Fire();
  // The marker from the flight screen and an arrow from the pool, when both are there.
  void TakeScreenParts();
  void ApplyScreenRequests();
  void ReleaseScreenParts();
  void Respawn();
  void SpawnEffect(const std::string& name, Vector3 at);
  void SpawnExplosion();
  Vector3 CrashParticlePosition() const;
  // Frees a wreck from the target and keeps it in the gameplay scene.
  void ReleaseWreck(Object* wreck);
  void CountStatistic(int (*get)(), void (*set)(int), int at, int achievement);
  void LogOnce(unsigned bit, const std::string& text);

  bool dead_ = false;
  unsigned logged_ = 0;
};

}  // namespace kestrel::game
