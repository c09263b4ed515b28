/*
 * Runs a target from its start to its death. OnStart finds the gameplay controller, adjusts the
 * target to the game mode and takes a marker and an arrow; OnFrame then fires missiles and carries
 * out requests that SetTeamMate, SetNameAndCountry and DestroyAndRespawn leave as flags. Hit
 * lowers health and, at zero or below, ends in DestroyTarget outside a battle, which scores and
 * removes the target, or in DestroyAndRespawn in a battle, which refills its health and leaves the
 * release to a later frame.
 */
#include "enemies/enemy.h"

#include "aircraft/vehicle.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/scene/scene_manager.h"

namespace kestrel::game {

namespace {

// One bit per kind of warning, kept in logged_. The values must not overlap, or one warning would
// silence another.
constexpr unsigned kLogMain = 1u << 0;
constexpr unsigned kLogMissile = 1u << 1;
constexpr unsigned kLogBot = 1u << 2;
constexpr unsigned kLogSpawnPoint = 1u << 3;

constexpr float kBattleMissileHitPower = 20.0f;
constexpr float kArenaAttackDistance = 700.0f;
constexpr float kDecalHeight = 2.0f;

bool InBattle() {
  return Settings::gameMode == Settings::GameModes::Multiplayer;
}

std::string Numbered(const char* name, int first, int last) {
  return name + std::to_string(Random::Default().RangeInclusive(first, last));
}

}  // namespace

void Enemy::OnStart() {
  // A controller that was already assigned is kept; the search by name runs only for an empty
  // handle.
  if (!main) {
    if (Object* controller = GetWorld().Find(EnemyGameplayLink::kObjectName)) {
      if (EnemyGameplayLink* link = controller->GetComponent<EnemyGameplayLink>()) {
        main = Handle<EnemyGameplayLink>(link);
      }
    }
  }
  // In a battle attackTarget is left as it was set. Otherwise the player's plane replaces it when
  // the controller has one.
  if (InBattle()) {
    missile_hit_power = kBattleMissileHitPower;
  } else if (EnemyGameplayLink* gameplay = main.Get()) {
    if (Object* player = gameplay->PlayerPlane()) {
      attackTarget = player->Handle();
    }
  }
  Bot();
  // Taken from the health at start, so it replaces any earlier init_health. DestroyAndRespawn
  // restores this value.
  init_health = health;
  // The random wait makes targets that start together fire at different times. In other modes
  // attackTime keeps its configured value.
  if (Settings::gameMode == Settings::GameModes::Survival) {
    attackTime = static_cast<float>(Random::Default().RangeInclusive(20, 34));
  } else if (InBattle()) {
    attackTime = static_cast<float>(Random::Default().RangeInclusive(20, 39));
  }
  // Starting the clock here means the first missile also has to wait longer than attackTime.
  last_attack_time = static_cast<float>(GetWorld().Time().Time());
  TakeScreenParts();
  if (Settings::gameMode == Settings::GameModes::Survival || InBattle()) {
    attack_distance = kArenaAttackDistance;
  }
}

void Enemy::OnDestroy() {
  ReleaseScreenParts();
}

// The marker comes first and does not depend on the arrow, so a scene without the arrow pool still
// shows markers.
void Enemy::TakeScreenParts() {
  EnemyGameplayLink* gameplay = main.Get();
  if (EnemyMarkers* markers = gameplay != nullptr ? gameplay->Markers() : nullptr) {
    enemy_crosshair = markers->AddMarker(*this);
  }
  World& world = GetWorld();
  if (!world.GetPools().Exists(ArrowPointToTarget::kPool)) {
    return;
  }
  Object* arrow = world.GetPools()
                      .Get(ArrowPointToTarget::kPool)
                      .Spawn(ArrowPointToTarget::kTemplate, GetObject().GetTransform().Position(),
                             Quaternion::Identity());
  ArrowPointToTarget* pointer =
      arrow != nullptr ? arrow->GetComponent<ArrowPointToTarget>() : nullptr;
  if (pointer == nullptr) {
    return;
  }
  // Stored before Init so that ReleaseScreenParts can hand the arrow back even if it has no plane
  // to hang from.
  arrow3D = pointer;
  Object* plane = gameplay != nullptr ? gameplay->PlayerPlane() : nullptr;
  const Vehicle* vehicle = plane != nullptr ? plane->GetComponent<Vehicle>() : nullptr;
  Object* pivot = vehicle != nullptr ? vehicle->pivot_3darrows.Get() : nullptr;
  // Uses the plane itself when it has no arrow pivot. With no plane either, Init gets null and the
  // arrow stays where it was spawned.
  pointer->Init(&GetObject(), pivot != nullptr ? pivot : plane);
}

void Enemy::ApplyScreenRequests() {
  EnemyMarker* marker = enemy_crosshair.Get();
  // A team-mate request stays pending until both marker and arrow exist, so the two change
  // together. A name request, by contrast, is used up on the first pass, with or without a marker.
  if (setTeamMate && marker != nullptr && arrow3D) {
    marker->SetTeamMate();
    arrow3D->SetTeamMate();
    setTeamMate = false;
  }
  if (setNameAndCountry) {
    if (marker != nullptr) {
      marker->SetNameAndCountry(tempNick, tempCountry);
    }
    setNameAndCountry = false;
  }
}

// Clearing both handles makes a second call do nothing. That matters because DestroyTarget and
// DestroySilent call this, and OnDestroy calls it again.
void Enemy::ReleaseScreenParts() {
  if (ArrowPointToTarget* arrow = arrow3D.Get()) {
    arrow->Disable();
  }
  arrow3D = Handle<ArrowPointToTarget>();
  if (EnemyMarker* marker = enemy_crosshair.Get()) {
    GetWorld().Destroy(&marker->GetObject());
  }
  enemy_crosshair = Handle<EnemyMarker>();
}

void Enemy::DestroySilent() {
  ReleaseScreenParts();
}

void Enemy::OnFrame() {
  // Until global_go is set nothing fires, and flagged requests, including a respawn, stay pending.
  if (!PlayState::global_go) {
    return;
  }
  if (canAttack && attackTarget && canShootMissiles) {
    Fire();
  }
  ApplyScreenRequests();
  if (respawn) {
    Respawn();
  }
}

// Needs a live attackTarget, which OnFrame checks just before the call. Aiming is refreshed on
// each call, while the launch itself must pass the timer, the approval and the range test.
void Enemy::Fire() {
  Transform& self = GetObject().GetTransform();
  const Vector3 to_target = attackTarget->GetTransform().Position() - self.Position();
  // The dot product of two unit vectors is the cosine of the angle between them, so 0.6 allows
  // about 53 degrees off the nose. Other types are approved at any angle.
  shootApproval = enemyType != EnemyType::Flying ||
                  Vector3::Dot(to_target.Normalized(), self.Forward()) >= kFlyingShootCone;
  Object* launcher = shootingPosition_missiles.Get();
  if (launcher != nullptr) {
    // Turned before the timer check, so the launcher keeps tracking the target between shots and
    // its rotation is ready to be given to the missile.
    launcher->GetTransform().LookAt(attackTarget->GetTransform().Position());
  }
  const float now = static_cast<float>(GetWorld().Time().Time());
  // With a last shot at 100 and an attackTime of 20, the next one needs a time above 120.
  if (now - last_attack_time <= attackTime || !shootApproval) {
    return;
  }
  Object* aim = nullptr;
  int shooter_id = 0;
  // In a battle the missile goes for attackTarget and carries the bot's id as shooter. Elsewhere
  // it goes for the plane being flown now, which is asked for at each shot.
  if (InBattle()) {
    aim = attackTarget.Get();
    EnemyBotLink* bot = Bot();
    shooter_id = bot != nullptr ? bot->BotId() : 0;
  } else if (EnemyGameplayLink* gameplay = Main("a missile's aim")) {
    aim = gameplay->CurrentPlane();
  }
  // Returning here leaves last_attack_time alone, so a target whose wait is over fires as soon as
  // the aim comes within range.
  if (aim == nullptr ||
      Vector3::Distance(aim->GetTransform().Position(), self.Position()) >= attack_distance) {
    return;
  }
  const Transform& from = launcher != nullptr ? launcher->GetTransform() : self;
  Object* missile = GetWorld()
                        .GetPools()
                        .Get(kWeaponsPool)
                        .Spawn(kMissileTemplate, from.Position(), from.Rotation());
  tempMissileTransform = missile != nullptr ? missile->Handle() : ObjectHandle();
  EnemyMissile* guided = missile != nullptr ? missile->GetComponent<EnemyMissile>() : nullptr;
  if (guided != nullptr) {
    MissileLaunch launch;
    launch.target = aim;
    launch.speed = Speed();
    launch.precision = shooting_precision;
    launch.hit_power = missile_hit_power;
    launch.sender = &GetObject();
    launch.shooter_id = shooter_id;
    guided->Initiate(launch);
  } else {
    LogOnce(kLogMissile, Log::Format("[Enemy] missile behaviour not available: {0} launches an "
                                     "unguided {1}",
                                     {GetObject().Name(), kMissileTemplate}));
  }
  Log::Info("[Enemy] Enemy {0} fired a Missile!", GetObject().Name());
  // Reset even when no guided missile came out, so a failed launch also waits the full interval
  // before the next try.
  last_attack_time = now;
}

// Second half of a battle death. DestroyAndRespawn left the body kinematic; this puts the bot on
// its spawn point again and lets physics move it.
void Enemy::Respawn() {
  EnemyBotLink* bot = Bot();
  EnemyGameplayLink* gameplay = Main("a bot's respawn");
  Object* point =
      bot != nullptr && gameplay != nullptr ? gameplay->BotSpawnPoint(bot->BotId()) : nullptr;
  if (point != nullptr) {
    GetObject().GetTransform().SetPosition(point->GetTransform().Position());
    GetObject().GetTransform().SetRotation(point->GetTransform().Rotation());
  } else if (bot != nullptr) {
    LogOnce(kLogSpawnPoint, Log::Format("[Enemy] no spawn point for bot {0}; {1} is released "
                                        "where it is",
                                        {bot->BotId(), GetObject().Name()}));
  }
  if (RigidBody* body = mRigidbody.Get()) {
    body->SetKinematic(false);
  }
  respawn = false;
}

void Enemy::Hit(float hitPower, int shooterActorNumber) {
  const bool battle = InBattle();
  // The first lethal hit outside a battle ends the target; hits landing before its removal
  // must not kill and score it again.
  if (IsDestroying() || (dead_ && !battle)) {
    return;
  }
  // Must be set before the death branch below, since DestroyAndRespawn compares it with the local
  // player's number to credit the kill.
  lastHitByActor = shooterActorNumber;
  health -= hitPower;
  if (battle) {
    if (EnemyBotLink* bot = Bot()) {
      if (EnemyGameplayLink* gameplay = Main("a bot's health bar")) {
        // Sent before the death check, so a lethal hit reports zero or a negative value.
        gameplay->ShowBotHealth(bot->BotId(), health);
      }
    }
  }
  // Rounds shown for other players (-1, -2) are not that plane's owner's business.
  if (EnemyRemotePlayerLink* remote = vehicleMultiplayer.Get();
      remote != nullptr && shooterActorNumber >= 0) {
    remote->Hit(hitPower);
  }
  // Starting at 100, hits of 30 leave 70, 40, 10 and then -20, so the fourth one kills.
  if (health <= 0.0f) {
    if (battle) {
      DestroyAndRespawn();
    } else {
      DestroyTarget();
    }
    return;
  }
  const Vector3 at = GetObject().GetTransform().Position();
  // Static and ground-moving targets show no effect for a hit they survive.
  if (enemyType == EnemyType::Flying) {
    SpawnEffect("Explosion_Small", at);
  } else if (enemyType == EnemyType::SeaMoving) {
    SpawnEffect(Numbered("Explosion", 1, 3), at);
  }
}

void Enemy::DestroyTarget() {
  if (dead_) {
    return;
  }
  // Set before any effect or score, so a repeated call returns at once. The check is needed here
  // as well as in Hit because this method can be called directly.
  dead_ = true;
  const bool on_ground = enemyType == EnemyType::Static || enemyType == EnemyType::GroundMoving;
  bool sinking = false;
  if (on_ground) {
    const Vector3 at = CrashParticlePosition();
    SpawnEffect(Numbered("P_Fires00", 1, 4), at);
    SpawnEffect("Fire_Huge_Flames_01", at);
    if (EnemyGameplayLink* gameplay = Main("the scorch decal")) {
      if (Object* decal = gameplay->ExplosionDecal()) {
        // The decal is raised by kDecalHeight and turned 90 degrees about x.
        GetWorld().Instantiate(decal, at + Vector3(0, kDecalHeight, 0),
                               Quaternion::Euler(90, 0, 0));
      }
    }
    CountStatistic(&Settings::GetTotalStaticKilled, &Settings::SetTotalStaticKilled,
                   kStaticKillsAchievementAt, kStaticKillsAchievement);
  }
  // Without a wreck object the explosion and the aircraft count are skipped, but the general kill
  // count and the points below still apply.
  if (enemyType == EnemyType::Flying && crashObject) {
    SpawnExplosion();
    ReleaseWreck(crashObject.Get());
    CountStatistic(&Settings::GetTotalAicraftsKilled, &Settings::SetTotalAicraftsKilled,
                   kAircraftKillsAchievementAt, kAircraftKillsAchievement);
  }
  if (enemyType == EnemyType::SeaMoving && crashObject) {
    SpawnExplosion();
    GetObject().SetTag(kKilledTag);
    if (Object* particle = sinkParticle.Get()) {
      particle->SetActive(true);
    }
    if (Animator* animator = animator_ship_sink.Get()) {
      animator->SetBool("sink", true);
    }
    sinking = true;
  }
  if (on_ground && crashObject_static) {
    SpawnExplosion();
    ReleaseWreck(crashObject_static.Get());
  }
  // Counts a kill of any type, on top of the per-type statistics above.
  CountStatistic(&Settings::GetDestroyedEnemies, &Settings::SetDestroyedEnemies,
                 kKillsAchievementAt, kKillsAchievement);
  if (EnemyGameplayLink* gameplay = Main("the kill")) {
    gameplay->TargetEliminated();
    gameplay->AddPoints(points);
  }
  ReleaseScreenParts();
  // A sinking ship loses only this component, so its object stays in the scene to play the sink
  // animation. Other targets go with their whole object, which is why wrecks are detached first.
  if (sinking) {
    GetWorld().Destroy(this);
  } else {
    GetWorld().Destroy(&GetObject());
  }
}

void Enemy::DestroyAndRespawn() {
  EnemyGameplayLink* gameplay = Main("a battle kill");
  if (gameplay != nullptr) {
    const std::optional<int> local = gameplay->LocalActorNumber();
    if (local.has_value() && *local == lastHitByActor) {
      gameplay->AddMultiplayerKill();
    }
  }
  EnemyBotLink* bot = Bot();
  SpawnExplosion();
  // Refilled before the bot check, so a target without a bot link returns to full health but is
  // neither moved nor held.
  health = init_health;
  if (bot == nullptr) {
    return;
  }
  if (RigidBody* body = mRigidbody.Get()) {
    Object* point = gameplay != nullptr ? gameplay->BotSpawnPoint(bot->BotId()) : nullptr;
    if (point != nullptr) {
      // Body and transform both get the spawn pose, so the two agree on where the bot is.
      body->MovePosition(point->GetTransform().Position());
      body->MoveRotation(point->GetTransform().Rotation());
      GetObject().GetTransform().SetPosition(point->GetTransform().Position());
      GetObject().GetTransform().SetRotation(point->GetTransform().Rotation());
    }
    // Holds the bot still until Respawn clears this, on a frame with global_go set.
    body->SetKinematic(true);
  }
  respawn = true;
  if (gameplay != nullptr) {
    gameplay->AddPointsToTeamEnemy(bot->BotId());
  }
}

void Enemy::SetNameAndCountry(const std::string& mNick, const std::string& mCountry) {
  tempNick = mNick;
  tempCountry = mCountry;
  setNameAndCountry = true;
}

void Enemy::SetTeamMate() {
  setTeamMate = true;
}

float Enemy::Speed() const {
  const RigidBody* body = mRigidbody.Get();
  return body != nullptr ? body->Velocity().Length() : 0.0f;
}

// Returns the controller or null, so callers must test the result. The text names the step being
// skipped, but only the first such failure of a target is logged.
EnemyGameplayLink* Enemy::Main(const char* what) {
  EnemyGameplayLink* gameplay = main.Get();
  if (gameplay == nullptr) {
    LogOnce(kLogMain, Log::Format("[Enemy] gameplay controller not available: {0} skips {1}",
                                  {GetObject().Name(), what}));
  }
  return gameplay;
}

// Looks for the link again whenever the handle is empty, so one added after OnStart is still
// found. Another player's plane has no bot by design and causes no warning.
EnemyBotLink* Enemy::Bot() {
  if (!botMultiplayer) {
    if (EnemyBotLink* bot = GetObject().GetComponent<EnemyBotLink>()) {
      botMultiplayer = Handle<EnemyBotLink>(bot);
    } else if (InBattle() && !vehicleMultiplayer) {
      LogOnce(kLogBot, Log::Format("[Enemy] {0} is a battle target without bot synchronisation",
                                   {GetObject().Name()}));
    }
  }
  return botMultiplayer.Get();
}

void Enemy::SpawnEffect(const std::string& name, Vector3 at) {
  GetWorld().GetPools().Get(kExplosionsPool).Spawn(name, at, Quaternion::Identity());
}

void Enemy::SpawnExplosion() {
  SpawnEffect(Numbered("Explosion", 1, 3), GetObject().GetTransform().Position());
}

Vector3 Enemy::CrashParticlePosition() const {
  const Object* at = crashParticle_pos.Get();
  return (at != nullptr ? at : &GetObject())->GetTransform().Position();
}

// Must run before the target's object is destroyed: a wreck that was still its child would go with
// it.
void Enemy::ReleaseWreck(Object* wreck) {
  if (wreck == nullptr) {
    return;
  }
  wreck->SetActive(true);
  wreck->SetParent(nullptr, true);
  if (SceneManager* scenes = SceneManager::Current()) {
    scenes->MoveToScene(*wreck, kWreckScene);
  }
}

// Takes the getter and setter of one statistic, so the same code serves all three counters.
void Enemy::CountStatistic(int (*get)(), void (*set)(int), int at, int achievement) {
  const int count = get() + 1;
  set(count);
  // Equality, not a minimum: with a threshold of 25, going from 24 to 25 unlocks the achievement
  // and going from 25 to 26 does not ask again.
  if (count == at) {
    if (EnemyGameplayLink* gameplay = Main("an achievement")) {
      gameplay->UnlockAchievement(achievement);
    }
  }
}

// With logged_ at 1 and bit 4, the text is written and logged_ becomes 5; a second call with bit 4
// writes nothing.
void Enemy::LogOnce(unsigned bit, const std::string& text) {
  if ((logged_ & bit) == 0) {
    logged_ |= bit;
    Log::Warning("{0}", text);
  }
}

}  // namespace kestrel::game
