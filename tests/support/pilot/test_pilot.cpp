#include "support/pilot/test_pilot.h"

#include <algorithm>
#include <cmath>

#include "aircraft/control_buttons.h"
#include "aircraft/flight_controller.h"
#include "aircraft/vehicle.h"
#include "aircraft/weapons_link.h"
#include "enemies/enemy.h"
#include "gameplay/level_record.h"
#include "gameplay/main_gameplay.h"
#include "gameplay/terrain.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/quaternion.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "weapons/weapon_controller.h"

namespace kestrel::testing {

namespace {

constexpr float kDegrees = 57.2957795f;
constexpr const char* kEnemyTag = "Enemy";
// Stick per radian of error, and per radian a second of turn already under way.
constexpr float kHeadingGain = 10.0f;
constexpr float kHeadingDamping = 1.0f;
constexpr float kPitchGain = 10.0f;
constexpr float kPitchDamping = 1.0f;
// The steepest climb and dive asked for, as the sine of the angle to the horizon.
constexpr float kSteepestClimb = 0.6f;
constexpr float kSteepestDive = 0.5f;
// A ground target is dived on once it lies this far below the horizon (the sine), from this
// height over it.
constexpr float kDiveSine = 0.42f;
constexpr float kAttackHeight = 550.0f;
// Seconds of flight ahead whose ground a diving pass keeps clear of.
constexpr float kDiveLookAhead = 2.0f;
// Throttle: the pad's triggers move the slider; within this of the wish they rest.
constexpr float kThrottleSlack = 0.05f;
constexpr float kCruiseThrottle = 1.0f;
constexpr float kDiveThrottle = 0.6f;
constexpr double kMissileInterval = 1.0;
constexpr double kLockSeconds = 1.2;
// Closer than this to a flying target the pilot climbs over it.
constexpr float kPassDistance = 120.0f;
// How far inside the map's out-of-map borders the pilot turns back, and the reach along each axis
// of a map without borders.
constexpr float kBorderMargin = 1000.0f;
constexpr float kDefaultReach = 5000.0f;
constexpr const char* kBorderTag = "outofmap";
// Flare sets are few and slow to come back: one a missile run.
constexpr double kFlareInterval = 3.0;

float AngleOffNose(const Transform& transform, Vector3 to) {
  const float length = to.Length();
  if (!(length > 0.0f)) {
    return 180.0f;
  }
  const float cosine = Clamp(Vector3::Dot(transform.Forward(), to / length), -1.0f, 1.0f);
  return std::acos(cosine) * kDegrees;
}

bool OnTheGround(const Object& target) {
  const game::Enemy* enemy = target.GetComponent<game::Enemy>();
  return enemy == nullptr || enemy->enemyType != game::Enemy::EnemyType::Flying;
}

Vector3 VelocityOf(const Object& target) {
  const game::Enemy* enemy = target.GetComponent<game::Enemy>();
  const RigidBody* body = enemy != nullptr ? enemy->mRigidbody.Get() : nullptr;
  return body != nullptr ? body->Velocity() : Vector3::Zero();
}

Vector3 Horizontal(Vector3 v) {
  return Vector3(v.x, 0.0f, v.z);
}

// `direction` turned to climb or dive at most to the given sines, keeping its heading.
Vector3 LimitSlope(Vector3 direction, float climb, float dive) {
  const Vector3 flat = Horizontal(direction);
  const float along = flat.Length();
  Vector3 heading = along > 1e-4f ? flat / along : Vector3::Forward();
  const float sine = Clamp(direction.Normalized().y, -dive, climb);
  const float cosine = std::sqrt(std::max(0.0f, 1.0f - sine * sine));
  return heading * cosine + Vector3::Up() * sine;
}

}  // namespace

float TestPilot::Reach() {
  if (reach_ > 0.0f) {
    return reach_;
  }
  // The inner faces of the border volumes; a box centred off the middle along an axis bounds it.
  float reach = 0.0f;
  for (const BoxCollider* box : world_.FindComponents<BoxCollider>()) {
    if (box == nullptr || !box->GetObject().CompareTag(kBorderTag)) {
      continue;
    }
    const Vector3 centre = box->GetObject().GetTransform().Position();
    const float edges[] = {std::abs(centre.x) - 0.5f * box->size.x,
                           std::abs(centre.z) - 0.5f * box->size.z};
    for (float edge : edges) {
      if (edge > 0.0f && (reach == 0.0f || edge < reach)) {
        reach = edge;
      }
    }
  }
  reach_ = reach > kBorderMargin ? reach - kBorderMargin : kDefaultReach;
  return reach_;
}

game::MainGameplay* TestPilot::Gameplay() const {
  if (game::MainGameplay* running = game::MainGameplay::main.Get()) {
    return running;
  }
  return world_.FindComponent<game::MainGameplay>();
}

Object* TestPilot::NearestTarget(Vector3 from) const {
  const game::MainGameplay* gameplay = Gameplay();
  const game::Level* level = gameplay != nullptr ? gameplay->level.Get() : nullptr;
  if (level == nullptr) {
    return nullptr;
  }
  Object* nearest = nullptr;
  float best = 0.0f;
  for (const ObjectHandle& entry : level->enemies) {
    Object* target = entry.Get();
    if (target == nullptr || !target->ActiveInHierarchy() || !target->CompareTag(kEnemyTag)) {
      continue;
    }
    const game::Enemy* enemy = target->GetComponent<game::Enemy>();
    if (enemy != nullptr && enemy->Dead()) {
      continue;
    }
    const float distance = Vector3::Distance(from, target->GetTransform().Position());
    if (nearest == nullptr || distance < best) {
      nearest = target;
      best = distance;
    }
  }
  return nearest;
}

float TestPilot::GroundAt(Vector3 point) {
  if (terrain_.Get() == nullptr) {
    terrain_ = world_.FindComponent<game::Terrain>();
  }
  const game::Terrain* terrain = terrain_.Get();
  const float ground = terrain != nullptr ? terrain->HeightAt(point.x, point.z) : 0.0f;
  return std::max(ground, 0.0f);
}

Vector3 TestPilot::Course(const game::FlightController& flight, Object& target, bool on_ground) {
  const Vector3 position = flight.GetObject().GetTransform().Position();
  const Vector3 aim = target.GetTransform().Position();
  const Vector3 to = aim - position;
  const float flat_distance = Horizontal(to).Length();
  if (!on_ground && to.Length() < kPassDistance) {
    // Pass over a plane this close rather than into it.
    return flight.GetObject().GetTransform().Forward() + Vector3::Up() * 0.5f;
  }
  if (!on_ground) {
    // Lead a flying target by the time a round at the plane's speed takes to reach it.
    const float speed = std::max(flight.currSpeed / 3.6f, 50.0f);
    const Vector3 led = aim + VelocityOf(target) * (to.Length() / (speed * 4.0f));
    return (led - position).Normalized();
  }
  const float clearance = position.y - GroundAt(position);
  if (pass_ == Pass::kAttack && (to.Length() < kBreakDistance || clearance < kBreakClearance)) {
    pass_ = Pass::kRunOut;
    Vector3 ahead = Horizontal(flight.GetObject().GetTransform().Forward());
    ahead = ahead.Length() > 1e-4f ? ahead.Normalized() : Vector3::Forward();
    run_out_point_ = aim + ahead * kRunOut;
    // Straight on past the target, unless that leaves the map: then back the way it came.
    if (std::max(std::abs(run_out_point_.x), std::abs(run_out_point_.z)) > Reach()) {
      run_out_point_ = aim - ahead * kRunOut;
    }
  }
  if (pass_ == Pass::kRunOut) {
    if (Horizontal(run_out_point_ - position).Length() < kBreakDistance * 2.0f ||
        flat_distance > kRunOut) {
      pass_ = Pass::kAttack;
    } else {
      const float height = std::max(GroundAt(run_out_point_), aim.y) + kAttackHeight;
      return Vector3(run_out_point_.x, height, run_out_point_.z) - position;
    }
  }
  if (-to.Normalized().y < kDiveSine) {
    // Come in at attack height over the target until it lies steeply enough below to dive.
    return Vector3(aim.x, aim.y + kAttackHeight, aim.z) - position;
  }
  diving_ = true;
  return to;
}

Vector3 TestPilot::GuardHeight(const game::FlightController& flight, Vector3 course) {
  const Transform& transform = flight.GetObject().GetTransform();
  const Vector3 position = transform.Position();
  const RigidBody* body = flight.rb.Get();
  const Vector3 velocity = body != nullptr ? body->Velocity() : transform.Forward() * 50.0f;
  // A deck launch starts low: the ground counts from the first climb clear of it.
  const float height = position.y - GroundAt(position);
  climbed_ = climbed_ || height > kMinClearance;
  if (climbed_) {
    tally_.lowest_clearance = std::min(tally_.lowest_clearance, height);
  }
  // The lowest the plane comes over the ground on its present path.
  const float horizon = diving_ ? kDiveLookAhead : kLookAhead;
  const float floor = diving_ ? kBreakClearance : kMinClearance;
  float clearance = position.y - GroundAt(position);
  for (float seconds = 0.5f; seconds <= horizon; seconds += 0.5f) {
    const Vector3 ahead = position + velocity * seconds;
    clearance = std::min(clearance, ahead.y - GroundAt(ahead));
  }
  Vector3 guarded = course.Normalized();
  if (clearance < floor) {
    // Climb straight ahead, the steeper the nearer the ground: a turn would cost the climb.
    const float urgency = Clamp01((floor - clearance) / floor);
    const float sine = 0.25f + (kSteepestClimb - 0.25f) * urgency;
    Vector3 heading = Horizontal(transform.Forward());
    heading = heading.Length() > 1e-4f ? heading.Normalized() : Horizontal(guarded).Normalized();
    return heading * std::sqrt(1.0f - sine * sine) + Vector3::Up() * sine;
  }
  guarded = LimitSlope(guarded, kSteepestClimb, diving_ ? 0.8f : kSteepestDive);
  if (position.y > kCeiling && guarded.y > 0.0f) {
    guarded = LimitSlope(guarded, 0.0f, kSteepestDive);
  }
  return guarded;
}

void TestPilot::Steer(Input& input, const game::FlightController& flight, Vector3 course) {
  const Quaternion inverse = flight.GetObject().GetTransform().Rotation().Inverse();
  const Vector3 local = inverse * course;
  const RigidBody* body = flight.rb.Get();
  const Vector3 spin = body != nullptr ? inverse * body->AngularVelocity() : Vector3::Zero();
  const float heading_error = std::atan2(local.x, local.z);
  const float pitch_error = std::atan2(local.y, std::sqrt(local.x * local.x + local.z * local.z));
  // Stick right turns right; stick up (forward) puts the nose down.
  const float stick_x = Clamp(kHeadingGain * heading_error - kHeadingDamping * spin.y, -1.0f, 1.0f);
  const float stick_y = Clamp(-kPitchGain * pitch_error - kPitchDamping * spin.x, -1.0f, 1.0f);
  input.SetGamepadAxis(kPad, GamepadAxis::kLeftX, std::isfinite(stick_x) ? stick_x : 0.0f);
  input.SetGamepadAxis(kPad, GamepadAxis::kLeftY, std::isfinite(stick_y) ? stick_y : 0.0f);
}

void TestPilot::Throttle(Input& input, const game::FlightController& flight, float wanted) {
  const float gap = wanted - flight.throttle;
  input.SetGamepadAxis(kPad, GamepadAxis::kRightTrigger, gap > kThrottleSlack ? 1.0f : 0.0f);
  input.SetGamepadAxis(kPad, GamepadAxis::kLeftTrigger, gap < -kThrottleSlack ? 1.0f : 0.0f);
}

game::InputButtons* TestPilot::Button(Handle<game::InputButtons>& cached, bool missiles,
                                      bool machinegun, bool flares) {
  if (cached.Get() != nullptr) {
    return cached.Get();
  }
  for (game::InputButtons* button : world_.FindComponents<game::InputButtons>()) {
    if (button != nullptr && button->missiles == missiles && button->machinegun == machinegun &&
        button->flares == flares) {
      cached = button;
      return button;
    }
  }
  return nullptr;
}

void TestPilot::Press(game::InputButtons* button, bool down) {
  if (button != nullptr) {
    button->OnPress(down);
  }
}

void TestPilot::Weapons(const game::FlightController& flight, Object* target, double now) {
  const Transform& transform = flight.GetObject().GetTransform();
  bool gun = false;
  if (target != nullptr) {
    const Vector3 to = target->GetTransform().Position() - transform.Position();
    const float off = AngleOffNose(transform, to);
    const float distance = to.Length();
    tally_.closest_approach = std::min(tally_.closest_approach, distance);
    gun = off < kGunCone && distance < kGunRange;

    game::InputButtons* missile = Button(missile_button_, true, false, false);
    const game::VehicleWeapons* weapons = missile != nullptr ? missile->weapons.Get() : nullptr;
    if (weapons != nullptr) {
      const game::WeaponLoadout loadout = weapons->Loadout();
      const double interval =
          std::max(kMissileInterval, static_cast<double>(loadout.missiles_launch_interval));
      // A locked missile homes; an unlocked one flies at the point under the crosshair, which
      // is good enough against a target that has sat on the nose for as long as a lock takes.
      const auto* controller = dynamic_cast<const game::WeaponController*>(weapons);
      const bool locked = controller != nullptr && controller->LockedTarget() != nullptr;
      const bool aimed = off < kMissileCone && distance < loadout.realLockingDistance;
      if (!aimed) {
        aimed_since_ = -1.0;
      } else if (aimed_since_ < 0.0) {
        aimed_since_ = now;
      }
      const bool ready = locked || (aimed && now - aimed_since_ >= kLockSeconds);
      if (loadout.tot_missiles > 0 && ready && now - last_missile_ >= interval) {
        last_missile_ = now;
        ++tally_.missile_presses;
        Press(missile, true);
        Press(missile, false);
      }
    }
  }
  if (gun != gun_held_) {
    gun_held_ = gun;
    tally_.gun_bursts += gun ? 1 : 0;
    Press(Button(gun_button_, false, true, false), gun);
  }
  tally_.gun_frames += gun ? 1 : 0;
}

void TestPilot::Flares(const game::FlightController& flight, double now) {
  const game::MainGameplay* gameplay = Gameplay();
  if (gameplay == nullptr || now - last_flare_ < kFlareInterval) {
    return;
  }
  const Vector3 position = flight.GetObject().GetTransform().Position();
  for (const Handle<game::TrackedMissile>& entry : gameplay->enemy_missiles) {
    const game::TrackedMissile* missile = entry.Get();
    if (missile == nullptr || missile->StoppedTracking() ||
        Vector3::Distance(missile->MissilePosition(), position) > kFlareDistance) {
      continue;
    }
    last_flare_ = now;
    ++tally_.flare_presses;
    game::InputButtons* button = Button(flare_button_, false, false, true);
    Press(button, true);
    Press(button, false);
    return;
  }
}

void TestPilot::ReleaseAll(Input& input) {
  input.SetGamepadAxis(kPad, GamepadAxis::kLeftX, 0.0f);
  input.SetGamepadAxis(kPad, GamepadAxis::kLeftY, 0.0f);
  input.SetGamepadAxis(kPad, GamepadAxis::kRightTrigger, 0.0f);
  input.SetGamepadAxis(kPad, GamepadAxis::kLeftTrigger, 0.0f);
  if (gun_held_) {
    gun_held_ = false;
    Press(Button(gun_button_, false, true, false), false);
  }
}

void TestPilot::Pump(Input& input) {
  if (!input.GamepadConnected(kPad)) {
    input.SetGamepadConnected(kPad, true);
  }
  input.SetGamepadButton(kPad, GamepadButton::kA, false);
  game::MainGameplay* gameplay = Gameplay();
  game::Vehicle* vehicle = gameplay != nullptr ? gameplay->CurrentVehicle() : nullptr;
  game::FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
  if (flight == nullptr || flight->IsDown() || gameplay->win_or_fail ||
      !game::PlayState::ControlsLive()) {
    ReleaseAll(input);
    return;
  }
  if (!flight->isFlying) {
    // On the catapult: one press of A, then wait for the run to hand the plane over.
    if (!flight->PreTakeOff() && !flight->TakingOff() && !launch_pressed_) {
      launch_pressed_ = true;
      ++tally_.launches;
      input.SetGamepadButton(kPad, GamepadButton::kA, true);
    }
    ReleaseAll(input);
    return;
  }
  launch_pressed_ = false;
  const double now = world_.Time().Time();
  const Vector3 position = flight->GetObject().GetTransform().Position();
  Object* target = NearestTarget(position);
  if (target != target_.Get()) {
    target_ = target;
    pass_ = Pass::kAttack;
  }
  Vector3 course = flight->GetObject().GetTransform().Forward();
  diving_ = false;
  if (target != nullptr) {
    course = Course(*flight, *target, OnTheGround(*target));
  } else {
    // Nothing to fly at: hold cruise height on the present heading.
    const float height = GroundAt(position) + kCruiseClearance;
    course =
        Horizontal(course) + Vector3::Up() * Clamp((height - position.y) / 1000.0f, -0.3f, 0.3f);
  }
  if (std::max(std::abs(position.x), std::abs(position.z)) > Reach()) {
    // Near the map's edge: back toward the middle before anything else.
    course = Vector3(-position.x, 0.0f, -position.z).Normalized();
    diving_ = false;
  }
  course = GuardHeight(*flight, course);
  Steer(input, *flight, course);
  Throttle(input, *flight, diving_ ? kDiveThrottle : kCruiseThrottle);
  Weapons(*flight, target, now);
  Flares(*flight, now);
}

}  // namespace kestrel::testing
