/*
 * Steers one plane through its rigid body with a small state machine run once per step. OnStep
 * refreshes the sight of the target, lets Think change state when the reaction timer is due, then
 * runs the current state's Do method, which turns the body and sets targetSpeed. The height and
 * obstacle checks follow and may force Evade; the turn is already made by then, so their direction
 * is flown from the next step. SmoothSpeed ends the step by easing the speed that the next turn
 * will use. Init has to come first, because it fills the body handle OnStep waits for.
 */
#include "enemies/ai_plane.h"

#include <cmath>

#include "enemies/enemy.h"
#include "enemies/enemy_route.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/math/scalar.h"
#include "platform/physics/physics_world.h"

namespace kestrel::game {

namespace {

constexpr unsigned kLogBody = 1u << 0;
constexpr unsigned kLogEnemy = 1u << 1;

// Compared with squared lengths, so it stands for a length of 0.01.
constexpr float kTinySqr = 1e-4f;

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The shortest signed turn from `from` to `to`, in -180..180 degrees.
float DeltaAngle(float from, float to) {
  // fmod leaves a value strictly between -360 and 360, so one correction is enough. From 170 to
  // -170 the difference is -340, which becomes a turn of 20.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180.0f) {
    delta -= 360.0f;
  } else if (delta < -180.0f) {
    delta += 360.0f;
  }
  return delta;
}

// Signed degrees of the turn about `axis` from `from` to `to`, both laid into the plane square
// to the axis first, so a tilt along the axis does not count as a turn about it.
float AngleAbout(Vector3 from, Vector3 to, Vector3 axis) {
  const Vector3 a = Vector3::ProjectOnPlane(from, axis);
  const Vector3 b = Vector3::ProjectOnPlane(to, axis);
  // A vector almost parallel to the axis leaves next to nothing in the plane, and its angle would
  // be noise; zero means no turn.
  if (a.SqrMagnitude() < kTinySqr || b.SqrMagnitude() < kTinySqr) {
    return 0.0f;
  }
  return Vector3::SignedAngle(a, b, axis);
}

Random& Dice() {
  return Random::Default();
}

}  // namespace

// Each pose part is applied only when finite, so a bad spawn value leaves the plane where it
// already stands.
void AIPlane::Init(Vector3 spawnPos, Vector3 spawnRot, Object* mPlayer) {
  SetPlayer(mPlayer);
  Transform& self = GetObject().GetTransform();
  if (Finite(spawnPos)) {
    self.SetPosition(spawnPos);
  }
  if (Finite(spawnRot)) {
    self.SetEulerAngles(spawnRot);
  }
  RigidBody* body = GetObject().GetComponent<RigidBody>();
  rb = Handle<RigidBody>(body);
  if (body != nullptr) {
    // The pilot drives the body by velocity and acceleration, which a kinematic body would ignore.
    // Gravity is off because height is managed by the steering and HandleHeightRestrictions.
    body->SetKinematic(false);
    body->use_gravity = false;
    body->interpolate = true;
    body->continuous = true;
  } else {
    LogOnce(kLogBody, "has no RigidBody; its pilot stays idle");
  }
  // A plane on a fixed route would fight the pilot for its pose.
  if (EnemyRoute* route = GetObject().GetComponent<EnemyRoute>()) {
    GetWorld().Destroy(route);
  }
  obstacleLayers = kObstacleLayers;
  me.aggression = Dice().Range(0.35f, 0.85f);
  me.caution = Dice().Range(0.15f, 0.75f);
  me.skill = Dice().Range(0.5f, 0.95f);
  stateTimer = 0.0f;
  stateDuration = 0.0f;
  // Better pilots decide more often: skill 0.5 gives 0.25 seconds between decisions, skill 0.95
  // gives 0.16.
  reactionTime = 0.35f - 0.2f * Clamp01(me.skill);
  currentState = AIState::Approach;
  speed = Dice().Range(minSpeed, maxSpeed);
  targetSpeed = speed;
  Enemy* target = GetObject().GetComponent<Enemy>();
  enemy = Handle<Enemy>(target);
  if (target != nullptr) {
    // Links both ways, so the Enemy can reach its pilot as well.
    target->aiPlane = Handle<AIPlane>(this);
  } else {
    LogOnce(kLogEnemy, "has no Enemy; its pilot flies unlinked");
  }
}

void AIPlane::SetPlayer(Object* mPlayer) {
  // Both handles are replaced together, even when the new target has no body; otherwise
  // GetLeadDirection would lead by the old target's velocity. A null target clears both and OnStep
  // idles.
  player = mPlayer != nullptr ? mPlayer->Handle() : ObjectHandle();
  RigidBody* body = mPlayer != nullptr ? mPlayer->GetComponent<RigidBody>() : nullptr;
  playerRb = Handle<RigidBody>(body);
}

// A bad or negative step time becomes 0, which leaves the timers, the turn and the velocity blend
// unchanged for that step.
float AIPlane::Dt() const {
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

float AIPlane::SpeedAt(float fraction) const {
  return Lerp(minSpeed, maxSpeed, fraction);
}

void AIPlane::OnStep() {
  if (!rb || !player) {
    return;
  }
  const Vector3 own = GetObject().GetTransform().Position();
  if (!Finite(own) || !Finite(player->GetTransform().Position())) {
    return;
  }
  // The sight line and the four feelers are five queries; nothing a pilot does in its step adds
  // or reshapes a collider (its rounds carry none), so the world is brought up to date once.
  const PhysicsWorld::QueryBatch queries(PhysicsWorld::Of(GetWorld()));
  const float dt = Dt();
  stateTimer += dt;
  thinkTimer += dt;
  const bool sight = LineOfSight();
  if (sight) {
    lastKnownPlayerPos = player->GetTransform().Position();
    timeSinceSeen = 0.0f;
  } else {
    timeSinceSeen += dt;
  }
  // Sight and timers are updated before this, so a decision sees this step's values. Between
  // decisions the state goes on flying.
  if (thinkTimer >= reactionTime) {
    Think(sight);
    thinkTimer = 0.0f;
  }
  switch (currentState) {
    case AIState::Approach:
      DoApproach();
      break;
    case AIState::Attack:
      DoAttack();
      break;
    case AIState::Evade:
      DoEvade();
      break;
    case AIState::Reposition:
      DoReposition();
      break;
    case AIState::Search:
      DoSearch();
      break;
    case AIState::Wander:
      DoWander();
      break;
  }
  // Height comes before obstacles, so when both react in one step the obstacle's evade direction
  // and duration replace the height one.
  HandleHeightRestrictions();
  AvoidObstacles();
  SmoothSpeed();
}

bool AIPlane::LineOfSight() {
  PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
  // Without a physics world nothing can block the view, so the target counts as seen.
  if (physics == nullptr) {
    return true;
  }
  RaycastHit hit;
  return !physics->Linecast(GetObject().GetTransform().Position(),
                            player->GetTransform().Position(), hit, obstacleLayers,
                            TriggerPolicy::kIgnore);
}

// Restarts the timer but leaves stateDuration alone; whoever enters a timed state must set the
// duration too.
void AIPlane::EnterState(AIState state) {
  currentState = state;
  stateTimer = 0.0f;
}

void AIPlane::EnterEvade(float duration, Vector3 direction) {
  EnterState(AIState::Evade);
  stateDuration = duration;
  avoidanceDirection = direction;
}

void AIPlane::Think(bool hasLoS) {
  if (!player) {
    return;
  }
  const Transform& self = GetObject().GetTransform();
  const Vector3 to_target = player->GetTransform().Position() - self.Position();
  const float angle = Vector3::Angle(self.Forward(), to_target);
  const float distance = to_target.Length();
  const AIState state = currentState;
  // Search is excluded so that a running search is not restarted at each decision, and Evade so
  // that a break is flown to its end.
  if (!hasLoS && timeSinceSeen > searchTimeout && state != AIState::Evade &&
      state != AIState::Search) {
    EnterState(AIState::Search);
    stateDuration = Dice().Range(2.5f, 4.0f);
    return;
  }
  // Caution widens the break-off distance: with avoidDistance 500, caution 0.15 breaks at 430 and
  // caution 0.75 at 550.
  if (distance < avoidDistance * (0.8f + 0.4f * Clamp01(me.caution)) && state != AIState::Evade) {
    const float duration = Dice().Range(minAvoidDuration, maxAvoidDuration);
    EnterEvade(duration, GetRandomEvasionDirection(to_target.Normalized()));
    return;
  }
  // Aggression narrows the cone: from 26.5 degrees at 0.35 to 21.5 at 0.85, with attackEnterAngle
  // 20. The exit angle of 45 is much wider, so a plane near the edge does not flicker between
  // states.
  if (state == AIState::Approach && hasLoS &&
      angle < attackEnterAngle + 10.0f - 10.0f * Clamp01(me.aggression)) {
    EnterState(AIState::Attack);
    return;
  }
  if (state == AIState::Attack && (distance < 0.6f * avoidDistance || angle > attackExitAngle)) {
    EnterState(AIState::Reposition);
    stateDuration = (0.8f + 0.5f * Clamp01(me.caution)) * repositionTime;
    return;
  }
  // Rolled once per decision, so the chance is 3.25 percent at aggression 0.35 and 0.75 percent at
  // 0.85. The roll comes last and is skipped when the target is near.
  if (state == AIState::Approach && distance > 1.2f * avoidDistance &&
      Dice().Value01() < (1.0f - me.aggression) * 0.05f) {
    EnterState(AIState::Wander);
    stateDuration = Dice().Range(1.5f, 3.5f);
    Vector3 wander = Dice().OnUnitSphere();
    // Limits the vertical part so a random heading does not become a steep dive or climb.
    wander.y = Clamp(wander.y, -0.1f, 0.25f);
    avoidanceDirection = wander;
  }
}

Vector3 AIPlane::GetRandomEvasionDirection(Vector3 toPlayer) {
  Vector3 side = Vector3::Cross(toPlayer, Vector3::Up()).Normalized();
  if (Dice().Value01() > 0.5f) {
    side = -side;
  }
  // For the personalities Init draws, climb lies between 0.145 and 0.575, which lifts the break
  // about 8 to 30 degrees above level.
  const float climb = Dice().Range(0.1f, 0.35f) + 0.3f * me.caution;
  return (side + Vector3::Up() * climb).Normalized();
}

Vector3 AIPlane::GetLeadDirection() const {
  const Transform& self = GetObject().GetTransform();
  const Vector3 target = player ? player->GetTransform().Position() : self.Position();
  const RigidBody* body = playerRb.Get();
  const Vector3 velocity = body != nullptr ? body->Velocity() : Vector3();
  const Vector3 to_target = target - self.Position();
  // Only this plane's own speed toward the target counts. The floor of 10 below keeps the time
  // positive when the nose points away from it.
  const float closing =
      Vector3::Dot(self.Forward() * std::max(speed, 1.0f), to_target.Normalized());
  // At 90 metres and a closing speed of 60 the time is 1.5 seconds. Skill 0.8 scales it by 1.0, so
  // a target moving at 50 is aimed at 75 metres ahead.
  const float lead = Clamp(to_target.Length() / std::max(closing, 10.0f), 0.1f, 2.0f) *
                     (0.6f + 0.5f * Clamp01(me.skill));
  return (target + velocity * lead - self.Position()).Normalized();
}

void AIPlane::MoveWithBank(Vector3 desiredDir) {
  RigidBody* body = rb.Get();
  if (body == nullptr || !Finite(desiredDir) || desiredDir.SqrMagnitude() < kTinySqr) {
    return;
  }
  const float dt = Dt();
  const Quaternion goal = Quaternion::LookRotation(desiredDir, Vector3::Up());
  // The share of the remaining turn made this step, capped at 1 so it cannot overshoot. A step of
  // 0.02, turnSpeed 2 and skill 0.5 give 0.044.
  const float f = Clamp01(dt * turnSpeed * (0.8f + 0.6f * Clamp01(me.skill)));
  const Quaternion turned = Quaternion::Slerp(GetObject().GetTransform().Rotation(), goal, f);
  const Vector3 forward = turned * Vector3::Forward();
  Vector3 level = desiredDir;
  level.y = 0.0f;
  float bank = 0.0f;
  if (level.SqrMagnitude() > kTinySqr) {
    // Measured after the turn, so the bank follows the heading still to be made and fades as the
    // nose comes round. An error of 80 asks for -55 under the default limit; a straight vertical
    // wish asks for level wings.
    const float error = AngleAbout(forward, level.Normalized(), Vector3::Up());
    bank = Clamp(-error, -maxBankAngle, maxBankAngle);
  }
  const float roll = GetRollAngleDegrees(turned);
  // Closes a share of the roll gap: in a step of 0.02 that is 5 percent, so from 0 toward -55 the
  // plane rolls to -2.75.
  const float rolled = roll + DeltaAngle(roll, bank) * Clamp01(dt * 2.5f);
  // Applies only the difference, about the nose itself, so banking does not disturb the direction
  // just turned to.
  const Quaternion final_rotation = Quaternion::AngleAxis(rolled - roll, forward) * turned;
  body->MoveRotation(final_rotation);
  // The exponential keeps the blend consistent across step lengths; rate 10 over 0.02 seconds
  // gives about 0.18. The velocity therefore trails the nose a little instead of snapping to it.
  const float align = Clamp01(1.0f - std::exp(-velocityAlignRate * dt));
  const Vector3 wanted = (final_rotation * Vector3::Forward()) * Clamp(speed, minSpeed, maxSpeed);
  body->SetVelocity(Vector3::LerpUnclamped(body->Velocity(), wanted, align));
}

float AIPlane::GetRollAngleDegrees(const Quaternion& q) {
  // Measured across the nose, so climbing or diving reads as no roll.
  return AngleAbout(Vector3::Up(), q * Vector3::Up(), q * Vector3::Forward());
}

void AIPlane::EndAfterDuration(AIState next, float next_duration) {
  if (stateTimer > stateDuration) {
    EnterState(next);
    stateDuration = next_duration;
  }
}

void AIPlane::DoApproach() {
  MoveWithBank(GetLeadDirection());
  targetSpeed = SpeedAt(0.75f);
}

void AIPlane::DoAttack() {
  MoveWithBank(GetLeadDirection());
  targetSpeed = SpeedAt(0.9f);
}

void AIPlane::DoEvade() {
  MoveWithBank(
      (avoidanceDirection + Vector3::Up() * (0.2f + 0.4f * Clamp01(me.caution))).Normalized());
  targetSpeed = maxSpeed;
  // The evade's end has to supply repositionTime, since Reposition is timed and would otherwise
  // inherit the evade's length.
  EndAfterDuration(AIState::Reposition, repositionTime);
}

void AIPlane::DoReposition() {
  const Vector3 forward = GetObject().GetTransform().Forward();
  // The aim is relative to the current nose, so the climb keeps steepening while the state lasts.
  MoveWithBank((forward + Vector3::Up() * 0.2f).Normalized());
  targetSpeed = maxSpeed;
  // Approach has no time limit, so the old duration is simply carried along.
  EndAfterDuration(AIState::Approach, stateDuration);
}

void AIPlane::DoSearch() {
  const Vector3 to_last = (lastKnownPlayerPos - GetObject().GetTransform().Position()).Normalized();
  // Flies a curve around the last place the target was seen rather than straight at it.
  MoveWithBank((Vector3::Cross(Vector3::Up(), to_last) * 0.8f + to_last * 0.5f).Normalized());
  targetSpeed = SpeedAt(0.6f);
  // If the target is still unseen, the next decision sends Approach back to Search with a new
  // duration.
  EndAfterDuration(AIState::Approach, stateDuration);
}

void AIPlane::DoWander() {
  MoveWithBank(avoidanceDirection);
  targetSpeed = SpeedAt(0.5f);
  EndAfterDuration(AIState::Approach, stateDuration);
}

void AIPlane::HandleHeightRestrictions() {
  RigidBody* body = rb.Get();
  if (body == nullptr) {
    return;
  }
  const Transform& self = GetObject().GetTransform();
  const float height = self.Position().y;
  if (height < minHeight) {
    // The push begins at 20 just past the limit and reaches its cap of 30 five metres beyond it;
    // the ceiling branch mirrors this.
    const float push = Clamp((minHeight + 10.0f - height) * 2.0f, 0.0f, 30.0f);
    body->AddForce(Vector3::Up() * push, ForceMode::kAcceleration);
    // Starts one climb-out only; without the check each step below the floor would restart the
    // evade and redraw its length.
    if (currentState != AIState::Evade) {
      EnterEvade(Dice().Range(0.9f, 1.4f), (self.Forward() + Vector3::Up()).Normalized());
    }
  } else if (height > maxHeight) {
    const float push = Clamp((height - (maxHeight - 10.0f)) * 2.0f, 0.0f, 30.0f);
    body->AddForce(Vector3::Down() * push, ForceMode::kAcceleration);
  }
}

void AIPlane::AvoidObstacles() {
  PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
  if (physics == nullptr) {
    return;
  }
  const Transform& self = GetObject().GetTransform();
  const Vector3 forward = self.Forward();
  // Straight ahead, about 17 degrees to either side, and about 14 degrees above the nose.
  const Vector3 rays[] = {forward, (forward + self.Right() * 0.3f).Normalized(),
                          (forward - self.Right() * 0.3f).Normalized(),
                          (forward + self.Up() * 0.25f).Normalized()};
  for (const Vector3& ray : rays) {
    RaycastHit hit;
    if (physics->Raycast(self.Position(), ray, hit, kRayLength, obstacleLayers,
                         TriggerPolicy::kIgnore)) {
      // A hit on whichever ray gives the same climbing break. It restarts the timer every step the
      // obstacle stays in view, so the evade outlasts the last hit by 1.2 to 2 seconds.
      EnterEvade(Dice().Range(1.2f, 2.0f),
                 (forward + Vector3::Up() * (me.caution + 0.8f)).Normalized());
      return;
    }
  }
}

void AIPlane::SmoothSpeed() {
  // A one percent chance per step varies the wish. It lasts for this step's easing, because each
  // state writes targetSpeed again on the next.
  if (Dice().Value01() < 0.01f) {
    const float base = currentState == AIState::Evade    ? 1.0f
                       : currentState == AIState::Attack ? 0.85f
                                                         : 0.7f;
    targetSpeed = SpeedAt(Clamp01(base + Dice().Range(-0.08f, 0.08f)));
  }
  // A share per step, not per second, so a different step rate would change how fast planes
  // accelerate. Skill 0.5 gives 0.065, closing 1.3 of a gap of 20.
  const float ease = Clamp01(0.03f + 0.07f * Clamp01(me.skill));
  speed += (Clamp(targetSpeed, minSpeed, maxSpeed) - speed) * ease;
}

void AIPlane::LogOnce(unsigned bit, const char* what) {
  // Each message needs its own bit, and the bits are kept per pilot, so one plane's warning does
  // not silence another's.
  if ((logged_ & bit) == 0) {
    logged_ |= bit;
    Log::Warning("[AIPlane] {0} {1}", GetObject().Name(), what);
  }
}

}  // namespace kestrel::game
