/*
 * Flies a launched missile frame by frame and settles what it strikes. Initiate copies the launch
 * data and sets `launched` last; from then on OnFrame steers, adds speed and moves. The move
 * sweeps the path and hands each contact to Meet, which lets the missile through or ends it.
 * DestroyMe reads the flight's fields before ResetFlight wipes them, then gives the object back to
 * its pool. MissileTracking reaches the missile through a handle and still answers when that
 * handle is empty.
 */
#include "weapons/missile.h"

#include <algorithm>
#include <cmath>

#include "aircraft/weapons_link.h"
#include "core/settings.h"
#include "enemies/enemy.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "weapons/projectile_sweep.h"
#include "weapons/weapons_links.h"

namespace kestrel::game {
namespace {

constexpr const char* kExplosionsPool = "Explosions";
constexpr float kExplosionForce = 50000.0f;
constexpr float kExplosionUpwards = 3.0f;
constexpr float kDecalHeight = 2.0f;
constexpr float kEnemyFactorCap = 0.1f;
constexpr float kEasyDrawShare = 0.75f;

bool InBattle() {
  return Settings::gameMode == Settings::GameModes::Multiplayer;
}

// Both ends can be drawn: 1 to 3 on "Explosion" gives Explosion1, Explosion2 or Explosion3.
std::string Numbered(const char* name, int first, int last) {
  return name + std::to_string(Random::Default().RangeInclusive(first, last));
}

EnemyGameplayLink* GameplayOf(const World& world) {
  Object* controller = world.Find(EnemyGameplayLink::kObjectName);
  return controller != nullptr ? controller->GetComponent<EnemyGameplayLink>() : nullptr;
}

// Climbs from `object` through its parents, so a child part of a plane counts as that plane. A
// null `object` gives false.
bool SameOrAncestor(const Object* ancestor, const Object* object) {
  for (; object != nullptr; object = object->Parent()) {
    if (object == ancestor) {
      return true;
    }
  }
  return false;
}

}  // namespace

Vector3 MissileTracking::MissilePosition() const {
  const Missile* m = missile.Get();
  return m != nullptr ? m->MissilePosition() : GetObject().GetTransform().Position();
}

// A missile that is gone reads as no longer tracking.
bool MissileTracking::StoppedTracking() const {
  const Missile* m = missile.Get();
  return m == nullptr || m->stoppedTracking;
}

void MissileTracking::ClearTarget() {
  if (Missile* m = missile.Get()) {
    m->ClearTarget();
  }
}

// The tracking component is reused if the object already has one. The two handles tie the pair
// together before any launch, and ListWithGameplay lists the missile only if `tracking_` is live.
void Missile::OnCreate() {
  MissileTracking* tracking = GetObject().GetComponent<MissileTracking>();
  if (tracking == nullptr) {
    tracking = GetObject().AddComponent<MissileTracking>();
  }
  tracking->missile = Handle<Missile>(this);
  tracking_ = Handle<MissileTracking>(tracking);
}

float Missile::Now() const {
  return static_cast<float>(GetWorld().Time().Time());
}

Vector3 Missile::MissilePosition() const {
  return GetObject().GetTransform().Position();
}

// Three draws in four fall in the lower band from a to b, the rest between b and the cap. Mission
// 0 gives a = 0.01 and b = 0.055; mission 4 gives 0.05 and 0.075; at mission 9 both equal the cap
// of 0.1, so the draws no longer matter. Missions outside 0 to 9 are clamped.
float Missile::EnemyTurnFactor(int mission, bool campaign, float uniform_a, float uniform_b) {
  if (!campaign) {
    return kEnemyFactorCap;
  }
  const float m = static_cast<float>(std::clamp(mission, 0, 9));
  const float a = (m + 1.0f) / 10.0f * kEnemyFactorCap;
  const float b = a + (kEnemyFactorCap - a) * 0.5f;
  return uniform_a < kEasyDrawShare ? a + (b - a) * uniform_b
                                    : b + (kEnemyFactorCap - b) * uniform_b;
}

void Missile::Initiate(const MissileLaunch& launch) {
  Log::Info("Missile Initiated : {0}", GetObject().Name());
  mpShooterId = launch.shooter_id;
  tempExplosionVfx = ObjectHandle();
  nothingToHit = launch.nothing_to_hit;
  shotByEnemy = launch.shot_by_enemy;
  hit_power = launch.hit_power;

  precision = launch.precision;
  Transform& self = GetObject().GetTransform();
  had_target_ = launch.target != nullptr;
  if (launch.target != nullptr) {
    target = launch.target->Handle();
    targetPosition = launch.target->GetTransform().Position();
  } else if (nothingToHit) {
    direction = self.Forward();
  } else {
    targetPosition = launch.no_target_point;
  }
  // Needs `target` and `shotByEnemy` set above, since ListWithGameplay compares the target with
  // the local plane.
  if (shotByEnemy) {
    ListWithGameplay();
  } else if (MissileDisplayLink* display = GetWorld().FindComponent<MissileDisplayLink>()) {
    arrow_ = display->AddMissileIcon(GetObject());
  }

  // DestroyMe leaves the trail detached in the world, so each launch puts it back on the missile
  // with no offset or turn.
  if (ParticleSystem* trail = trailVFX.Get()) {
    trail->GetObject().SetParent(&GetObject(), false);
    trail->GetObject().GetTransform().SetLocalPosition(Vector3::Zero());
    trail->GetObject().GetTransform().SetLocalRotation(Quaternion::Identity());
    trail->Play();
  }
  if (AudioSource* sound = audioSource.Get()) {
    sound->Play();
  }

  if (shotByEnemy) {
    Random& random = Random::Default();
    const float draw_a = random.Value01();
    const float draw_b = random.Value01();
    const float factor = EnemyTurnFactor(
        Settings::mission, Settings::gameMode == Settings::GameModes::Campaign, draw_a, draw_b);
    // The drawn factor is a floor: with a draw of 0.05, a launch precision of 0.02 becomes 0.05,
    // while 0.5 stays 0.5.
    difficultyCurveMissilePrecision = std::max(factor, precision);
  } else {
    difficultyCurveMissilePrecision = precision;
  }
  stoppedTracking = false;
  // A non-finite launch speed becomes a standing start, and acceleration builds it up from there.
  currentSpeed = std::isfinite(launch.speed) ? launch.speed : 0.0f;
  launch_time = Now();
  flown_ = 0.0f;
  launched = true;
}

void Missile::ListWithGameplay() {
  // In a battle a missile aimed at another plane is no alarm for this player.
  const EnemyGameplayLink* gameplay = GameplayOf(GetWorld());
  Object* local = gameplay != nullptr ? gameplay->PlayerPlane() : nullptr;
  if (InBattle() && (local == nullptr || !SameOrAncestor(local, target.Get()))) {
    return;
  }
  // Outside a battle a missing local plane costs only the arrow; the missile is still listed
  // below.
  if (MissileDisplayLink* display = GetWorld().FindComponent<MissileDisplayLink>();
      display != nullptr && local != nullptr) {
    arrow_ = display->AddIncomingMissile(*local, GetObject());
  }
  Object* controller = GetWorld().Find(WeaponsGameplayLink::kObjectName);
  WeaponsGameplayLink* link =
      controller != nullptr ? controller->GetComponent<WeaponsGameplayLink>() : nullptr;
  if (link != nullptr && tracking_) {
    link->AddEnemyMissile(Handle<TrackedMissile>(tracking_.Get()));
    // Remembered so that DestroyMe takes the missile off the same list it was put on.
    listed_with_ = Handle<WeaponsGameplayLink>(link);
  }
}

void Missile::OnFrame() {
  if (!launched) {
    return;
  }
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  Steer(dt);
  // The cap also applies to the launch speed: launched at 30 with maxSpeed 20, the missile moves
  // at 20 from its first frame.
  currentSpeed = std::min(currentSpeed + acceleration * dt, maxSpeed);
  // After false the missile has already been reset and handed back, so nothing more may be done
  // with this flight.
  if (!Fly(dt)) {
    return;
  }
  if (Now() - launch_time > kLifetime) {
    DestroyMe();
  }
}

void Missile::Steer(float dt) {
  if (Object* tracked = target.Get(); tracked != nullptr && !stoppedTracking) {
    targetPosition = tracked->GetTransform().Position();
  }
  // Applies to the player's missile once its target is cleared or gone: `direction` then keeps its
  // last value. An enemy missile in that state still turns toward the last `targetPosition`.
  // `had_target_` leaves out missiles launched at a bare point.
  if (!shotByEnemy && had_target_ && !target) {
    nothingToHit = true;
  }
  Transform& self = GetObject().GetTransform();
  const Vector3 position = self.Position();
  const float distance = Vector3::Distance(position, targetPosition);
  // Written as a negation so that a NaN distance stops the steering too.
  if (stoppedTracking || !(distance > kSteerStopDistance)) {
    return;
  }
  if (!nothingToHit) {
    direction = (targetPosition - position).Normalized();
  }
  step = rotationSpeed * dt;
  if (direction.SqrMagnitude() > 0.0f) {
    // The turn is bounded by `step` times the precision: with rotationSpeed 2, a 0.02 s frame and
    // precision 0.1, that is 0.04 * 0.1 = 0.004.
    newDirection = Vector3::RotateTowards(self.Forward(), direction,
                                          step * difficultyCurveMissilePrecision, 0.0f);
    self.SetRotation(Quaternion::LookRotation(newDirection));
  }
  // Checked after the turn, so the missile still corrects its course in this frame and flies
  // straight from the next one on.
  if (shotByEnemy && distance <= missDistanceThreshold) {
    stoppedTracking = true;
  }
}

bool Missile::Fly(float dt) {
  Transform& self = GetObject().GetTransform();
  const Vector3 from = self.Position();
  const Vector3 to = from + self.Forward() * (currentSpeed * dt);
  // Added before FramePath, which expects the distance flown to include this frame.
  flown_ += Vector3::Distance(from, to);
  if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) {
    SweepPath path = FramePath(from, to, dt, flown_);
    path.radius = kSweepRadius;
    bool ended = false;
    Sweep(*physics, path, [&](const RaycastHit& hit) {
      // Meet acts on the contact as well as judging it; returning false makes the sweep look
      // further along the path.
      ended = Meet(ClassifyContact(hit, "Missile"), hit.point);
      return ended;
    });
    if (ended) {
      return false;
    }
  }
  self.SetPosition(to);
  return true;
}

bool Missile::Meet(const RoundContact& contact, Vector3 at) {
  if (!launched) {
    return false;
  }
  const float age = Now() - launch_time;
  using Kind = RoundContact::Kind;
  switch (contact.kind) {
    case Kind::kEnemy:
      // In a battle any missile passes through targets for its first 0.8 s. Elsewhere an enemy's
      // missile always passes through them, and the player's never does.
      if (InBattle() ? age < kBattleEnemyGrace : shotByEnemy) {
        return false;
      }
      // Moved first, because ExplosionRigidbodies takes its centre from the missile's position.
      GetObject().GetTransform().SetPosition(at);
      SpawnEffect(Numbered("Explosion", 1, 3), at);
      ExplosionRigidbodies();
      contact.enemy->Hit(hit_power, mpShooterId);
      // Must be set before DestroyMe, which would otherwise add splash damage to the direct hit.
      hitEnemyDirectly = true;
      DestroyMe();
      return true;
    case Kind::kPlayer:
      if (!shotByEnemy) {
        return false;
      }
      // The missile ends even when the plane's weapons were not found; only the damage is skipped.
      if (contact.player != nullptr) {
        contact.player->Hit(hit_power);
      }
      DestroyMe();
      return true;
    case Kind::kWater:
      GetObject().GetTransform().SetPosition(at);
      SpawnEffect(Numbered("waterimpact", 0, 1), at);
      DestroyMe();
      return true;
    case Kind::kGround:
    case Kind::kSolid:
      // For its first second an enemy missile flies through ground and solid objects.
      if (shotByEnemy && age < kEnemyGroundGrace) {
        return false;
      }
      Impact(at, contact.kind == Kind::kSolid);
      return true;
    case Kind::kNone:
      break;
  }
  return false;
}

void Missile::Impact(Vector3 at, bool solid) {
  GetObject().GetTransform().SetPosition(at);
  if (Settings::GetDeviceRange() > 1) {
    const EnemyGameplayLink* gameplay = GameplayOf(GetWorld());
    if (const Object* decal = gameplay != nullptr ? gameplay->ExplosionDecal() : nullptr) {
      GetWorld().Instantiate(decal, at + Vector3::Up() * kDecalHeight,
                             Quaternion::Euler(90.0f, 0.0f, 0.0f));
    }
  }
  SpawnEffect(Numbered("Explosion", 1, 3), at);
  // Only a solid object sets off the push on nearby bodies; plain ground does not.
  if (solid) {
    ExplosionRigidbodies();
  }
  DestroyMe();
}

void Missile::SpawnEffect(const std::string& name, Vector3 at) {
  Object* effect =
      GetWorld().GetPools().Get(kExplosionsPool).Spawn(name, at, Quaternion::Identity());
  tempExplosionVfx = effect != nullptr ? effect->Handle() : ObjectHandle();
}

void Missile::ExplosionRigidbodies() {
  PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
  if (physics == nullptr) {
    return;
  }
  const Vector3 centre = MissilePosition();
  // Only a body on the collider's own object counts; parents are not searched.
  for (Collider* collider :
       physics->OverlapSphere(centre, kSplashRadius, kAllLayers, TriggerPolicy::kInclude)) {
    Object& object = collider->GetObject();
    RigidBody* body = object.GetComponent<RigidBody>();
    if (body == nullptr || !object.CompareTag("Explosible")) {
      continue;
    }
    // Made dynamic before the force is added, and not switched back here.
    body->SetKinematic(false);
    body->WakeUp();
    body->AddExplosionForce(kExplosionForce, centre, kSplashRadius, kExplosionUpwards);
  }
}

void Missile::Splash() {
  PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
  if (physics == nullptr) {
    return;
  }
  std::vector<Handle<Enemy>> struck;
  for (Collider* collider : physics->OverlapSphere(MissilePosition(), kSplashRadius, kAllLayers,
                                                   TriggerPolicy::kInclude)) {
    if (Enemy* enemy = collider->GetObject().GetComponentInParent<Enemy>()) {
      // A target is added once for each of its colliders in range. With hit_power 100, two
      // colliders mean two hits of 85.
      struck.emplace_back(enemy);
    }
  }
  // Hits may end targets; each is reached through its handle so a removed one is skipped.
  for (const Handle<Enemy>& enemy : struck) {
    if (Enemy* live = enemy.Get()) {
      live->Hit(kSplashFactor * hit_power, mpShooterId);
      Log::Info("Near Hit: {0}", live->GetObject().Name());
    }
  }
}

void Missile::DestroyMe() {
  if (!launched) {
    return;
  }
  // Cleared before anything else runs, so a call that comes back here during the splash returns at
  // once.
  launched = false;
  if (shotByEnemy) {
    WeaponsGameplayLink* link = listed_with_.Get();
    if (link != nullptr && tracking_) {
      link->RemoveEnemyMissile(*tracking_.Get());
    }
  } else if (!hitEnemyDirectly) {
    Splash();
  }
  if (ParticleSystem* trail = trailVFX.Get()) {
    trail->GetObject().SetParent(nullptr, true);
    trail->Stop();
  }
  if (AudioSource* sound = audioSource.Get()) {
    sound->Stop();
  }
  if (Object* arrow = arrow_.Get()) {
    GetWorld().Destroy(arrow);
  }
  // Comes after the splash and the unlisting, which need the fields it clears, and before the pool
  // can hand the object out again.
  ResetFlight();
  if (!GetWorld().GetPools().Get(kPool).Despawn(&GetObject())) {
    GetObject().SetActive(false);
  }
}

// Shooter, hit power and precision are left alone, because Initiate overwrites them at each
// launch.
void Missile::ResetFlight() {
  target = ObjectHandle();
  currentSpeed = 0.0f;
  launched = false;
  stoppedTracking = false;
  hitEnemyDirectly = false;
  launch_time = 0.0f;
  shotByEnemy = false;
  direction = Vector3::Zero();
  newDirection = Vector3::Zero();
  step = 0.0f;
  targetPosition = Vector3::Zero();
  nothingToHit = false;
  had_target_ = false;
  flown_ = 0.0f;
  listed_with_ = Handle<WeaponsGameplayLink>();
  arrow_ = ObjectHandle();
}

}  // namespace kestrel::game
