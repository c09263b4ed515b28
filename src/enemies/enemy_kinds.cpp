/*
 * Gives the enemy components the names by which they, their fields and their methods are known to
 * ComponentKinds. One call to RegisterEnemyKinds does it all: link types are registered by name
 * alone, while the concrete kinds also tie strings to member pointers. Renaming a member in C++
 * stops the build here, but a changed string still compiles and silently changes the registered
 * name.
 */
#include "enemies/enemy_kinds.h"

#include "enemies/ai_plane.h"
#include "enemies/arrow_model.h"
#include "enemies/arrow_point_to_target.h"
#include "enemies/enemy.h"
#include "enemies/enemy_links.h"
#include "enemies/enemy_route.h"
#include "enemies/pool_stock.h"
#include "enemies/target_model.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

void RegisterEnemyKinds() {
  // The links a target holds to behaviours it cannot include, named for content errors.
  ComponentKinds::Register<EnemyGameplayLink>("EnemyGameplayLink");
  ComponentKinds::Register<EnemyBotLink>("EnemyBotLink");
  ComponentKinds::Register<EnemyRemotePlayerLink>("EnemyRemotePlayerLink");
  ComponentKinds::Register<EnemyMissile>("EnemyMissile");
  ComponentKinds::Register<EnemyMarker>("EnemyMarker");
  ComponentKinds::Register<EnemyMarkers>("EnemyMarkers");

  // Some of these values are only starting points, because Enemy::OnStart overwrites them:
  // init_health in every mode, missile_hit_power in a battle, and attackTime and attack_distance
  // in survival and battle. The bound methods take no arguments; Hit and SetNameAndCountry, which
  // do, are left to direct C++ calls. Handles filled at run time, such as the marker and the
  // arrow, are not bound either.
  ComponentKinds::Register<Enemy>("Enemy")
      .Field("health", &Enemy::health)
      .Field("init_health", &Enemy::init_health)
      .Field("mRigidbody", &Enemy::mRigidbody)
      .Field("points", &Enemy::points)
      .Field("enemyType", &Enemy::enemyType)
      .Field("attackTarget", &Enemy::attackTarget)
      .Field("canAttack", &Enemy::canAttack)
      .Field("canShootMissiles", &Enemy::canShootMissiles)
      .Field("canShootBullets", &Enemy::canShootBullets)
      .Field("shootingPosition_bullets", &Enemy::shootingPosition_bullets)
      .Field("shootingPosition_missiles", &Enemy::shootingPosition_missiles)
      .Field("attack_distance", &Enemy::attack_distance)
      .Field("attackTime", &Enemy::attackTime)
      .Field("shooting_precision", &Enemy::shooting_precision)
      .Field("missile_hit_power", &Enemy::missile_hit_power)
      .Field("crashObject", &Enemy::crashObject)
      .Field("crashObject_static", &Enemy::crashObject_static)
      .Field("crashParticle_pos", &Enemy::crashParticle_pos)
      .Field("animator_ship_sink", &Enemy::animator_ship_sink)
      .Field("sinkParticle", &Enemy::sinkParticle)
      .Method("SetTeamMate", &Enemy::SetTeamMate)
      .Method("DestroyTarget", &Enemy::DestroyTarget)
      .Method("DestroyAndRespawn", &Enemy::DestroyAndRespawn)
      .Method("DestroySilent", &Enemy::DestroySilent);

  ComponentKinds::Register<AIPlane>("AIPlane")
      .Field("minSpeed", &AIPlane::minSpeed)
      .Field("maxSpeed", &AIPlane::maxSpeed)
      .Field("speed", &AIPlane::speed)
      .Field("turnSpeed", &AIPlane::turnSpeed)
      .Field("maxBankAngle", &AIPlane::maxBankAngle)
      .Field("velocityAlignRate", &AIPlane::velocityAlignRate)
      .Field("avoidDistance", &AIPlane::avoidDistance)
      .Field("minAvoidDuration", &AIPlane::minAvoidDuration)
      .Field("maxAvoidDuration", &AIPlane::maxAvoidDuration)
      .Field("minHeight", &AIPlane::minHeight)
      .Field("maxHeight", &AIPlane::maxHeight)
      .Field("attackEnterAngle", &AIPlane::attackEnterAngle)
      .Field("attackExitAngle", &AIPlane::attackExitAngle)
      .Field("searchTimeout", &AIPlane::searchTimeout)
      .Field("repositionTime", &AIPlane::repositionTime)
      .Field("reactionTime", &AIPlane::reactionTime);

  // Both ends are bound as fields, so an arrow can be given them without a call to Init. Point
  // picks them up on the next late frame.
  ComponentKinds::Register<ArrowPointToTarget>("ArrowPointToTarget")
      .Field("target", &ArrowPointToTarget::target)
      .Field("player", &ArrowPointToTarget::player)
      .Field("distanceOffset", &ArrowPointToTarget::distanceOffset)
      .Method("Disable", &ArrowPointToTarget::Disable)
      .Method("SetTeamMate", &ArrowPointToTarget::SetTeamMate);

  ComponentKinds::Register<ArrowModel>("ArrowModel")
      .Field("length", &ArrowModel::length)
      .Field("color", &ArrowModel::color);

  // Field names belong to the kind whose chain they are in, so length here does not clash with the
  // one of ArrowModel.
  ComponentKinds::Register<TargetModel>("TargetModel")
      .Field("shape", &TargetModel::shape)
      .Field("length", &TargetModel::length)
      .Field("width", &TargetModel::width)
      .Field("height", &TargetModel::height)
      .Field("body_color", &TargetModel::body_color)
      .Field("accent_color", &TargetModel::accent_color);

  ComponentKinds::Register<PoolStock>("PoolStock")
      .Field("pool", &PoolStock::pool)
      .Field("templates", &PoolStock::templates)
      .Field("cap", &PoolStock::cap);

  // The progress index next_point is not bound. Speed is multiplied by the frame time, so 10 over
  // a frame of 0.02 moves the target 0.2 along its route. A route needs at least two points to
  // move anything, and without loop the target stops at the last one.
  ComponentKinds::Register<EnemyRoute>("EnemyRoute")
      .Field("route", &EnemyRoute::route)
      .Field("speed", &EnemyRoute::speed)
      .Field("loop", &EnemyRoute::loop);
}

}  // namespace kestrel::game
