/*
 * Holds the state that scripts set on a body and queues their requests; no method here integrates
 * motion. Force and torque calls sort their input by what is still to be applied to it, then sum
 * it into the pending fields. OnEnable registers the body with its world's PhysicsWorld, and
 * OnDisable or the destructor unregisters it, with a non-null physics_ taken to mean registered.
 * native_ can be null, so each method that reads it tests it first. Most calls that ask for motion
 * end in WakeUp, so a sleeping body responds.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/private/bullet_bridge.h"

namespace kestrel {

namespace {

bool IsFinite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

RigidBody::RigidBody() = default;

// Only settings are copied. Velocities, pending sums, move targets, sleep state, physics_ and
// native_ keep their defaults, so a copy starts awake, at rest and unregistered.
RigidBody::RigidBody(const RigidBody& other)
    : Component(other),
      drag(other.drag),
      angular_drag(other.angular_drag),
      use_gravity(other.use_gravity),
      interpolate(other.interpolate),
      continuous(other.continuous),
      never_sleep(other.never_sleep),
      max_angular_velocity(other.max_angular_velocity),
      mass_(other.mass_),
      kinematic_(other.kinematic_) {}

RigidBody::~RigidBody() {
  if (physics_ != nullptr) {
    physics_->Unregister(*this);
  }
}

void RigidBody::OnEnable() {
  if (physics_ != nullptr) {
    return;
  }
  // Must come before Register, so that the world receives a body whose mass is positive and
  // finite.
  CheckAuthored();
  if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) {
    physics->Register(*this);
  } else {
    Log::Warning("[Physics] RigidBody on '{0}' has no physics world; it will not move",
                 GetObject().Name());
  }
}

void RigidBody::OnDisable() {
  if (physics_ != nullptr) {
    physics_->Unregister(*this);
  }
}

void RigidBody::SetMass(float mass) {
  // The negated comparison also refuses NaN, for which `mass <= 0` would be false.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Error("[Physics] RigidBody on '{0}': mass {1} refused", GetObject().Name(), mass);
    return;
  }
  mass_ = mass;
  if (native_) {
    native_->dirty = true;
  }
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) {
    return;
  }
  kinematic_ = kinematic;
  // Move targets are not dropped: ClearPending covers forces and torques only.
  if (kinematic) {
    velocity_ = Vector3::Zero();
    angular_velocity_ = Vector3::Zero();
    ClearPending();
  }
  sleeping_ = false;
  rest_time_ = 0.0f;
}

Vector3 RigidBody::Velocity() const {
  return kinematic_ ? Vector3::Zero() : velocity_;
}

void RigidBody::SetVelocity(Vector3 velocity) {
  // Non-finite input is ignored, since one NaN would spread through every later sum. A zero
  // velocity is accepted and still wakes the body.
  if (kinematic_ || !IsFinite(velocity)) {
    return;
  }
  velocity_ = velocity;
  WakeUp();
}

Vector3 RigidBody::AngularVelocity() const {
  return kinematic_ ? Vector3::Zero() : angular_velocity_;
}

void RigidBody::SetAngularVelocity(Vector3 angular_velocity) {
  if (kinematic_ || !IsFinite(angular_velocity)) {
    return;
  }
  angular_velocity_ = angular_velocity;
  WakeUp();
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
  if (kinematic_ || !IsFinite(force)) {
    return;
  }
  // Mass is divided out at the call, so a later SetMass does not rescale what is already queued.
  // With mass 2, a force of 10 queues an acceleration of 5, which a 0.02 s step turns into 0.1
  // m/s; an impulse of 10 queues the full 5 m/s.
  switch (mode) {
    case ForceMode::kForce:
      pending_acceleration_ += force / mass_;
      break;
    case ForceMode::kAcceleration:
      pending_acceleration_ += force;
      break;
    case ForceMode::kImpulse:
      pending_velocity_change_ += force / mass_;
      break;
    case ForceMode::kVelocityChange:
      pending_velocity_change_ += force;
      break;
  }
  WakeUp();
}

void RigidBody::AddRelativeForce(Vector3 force, ForceMode mode) {
  AddForce(GetObject().GetTransform().Rotation() * force, mode);
}

void RigidBody::AddTorque(Vector3 torque, ForceMode mode) {
  if (kinematic_ || !IsFinite(torque)) {
    return;
  }
  // Unlike mass in AddForce, inertia is not applied here: it depends on the orientation at the
  // step, so torque and impulse stay in sums of their own.
  switch (mode) {
    case ForceMode::kForce:
      pending_torque_ += torque;
      break;
    case ForceMode::kAcceleration:
      pending_angular_acceleration_ += torque;
      break;
    case ForceMode::kImpulse:
      pending_torque_impulse_ += torque;
      break;
    case ForceMode::kVelocityChange:
      pending_angular_velocity_change_ += torque;
      break;
  }
  WakeUp();
}

void RigidBody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  AddTorque(GetObject().GetTransform().Rotation() * torque, mode);
}

void RigidBody::AddExplosionForce(float force, Vector3 centre, float radius, float upwards_modifier,
                                  ForceMode mode) {
  if (kinematic_ || !std::isfinite(force) || !std::isfinite(radius) ||
      !std::isfinite(upwards_modifier) || !IsFinite(centre)) {
    return;
  }
  const Vector3 body_centre = WorldCenterOfMass();
  const float distance = Vector3::Distance(body_centre, centre);
  // Past this test the falloff cannot be negative. A radius of zero or less skips it and gives
  // full strength.
  if (radius > 0.0f && distance > radius) {
    return;
  }
  // The lowered source changes only the direction; falloff uses the distance to the real centre. A
  // body 3 to the side with a modifier of 4 is pushed along (0.6, 0.8), and with force 100 and
  // radius 10 the strength is 70.
  const Vector3 source = centre - Vector3::Up() * upwards_modifier;
  const Vector3 direction = (body_centre - source).Normalized();
  if (direction == Vector3::Zero()) {
    return;
  }
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  AddForce(direction * (force * falloff), mode);
}

void RigidBody::MovePosition(Vector3 position) {
  if (!IsFinite(position)) {
    return;
  }
  // Position and rotation have separate flags, so either can be requested alone; a second call
  // before the step replaces the first target.
  has_move_position_ = true;
  move_position_ = position;
  WakeUp();
}

void RigidBody::MoveRotation(const Quaternion& rotation) {
  has_move_rotation_ = true;
  move_rotation_ = rotation.Normalized();
  WakeUp();
}

void RigidBody::Teleport(Vector3 position, const Quaternion& rotation) {
  if (!IsFinite(position)) {
    return;
  }
  // A pose write is a teleport: the next step pushes it in without sweeping.
  GetObject().GetTransform().SetPose(position, rotation.Normalized());
  // Drops earlier move requests, which would otherwise carry the body away from its new pose at
  // the next step.
  has_move_position_ = false;
  has_move_rotation_ = false;
  if (native_) {
    native_->teleported = true;
  }
  WakeUp();
}

Vector3 RigidBody::WorldCenterOfMass() const {
  const Transform& transform = GetObject().GetTransform();
  if (!native_) {
    return transform.Position();
  }
  // The offset is in the object's frame, so it is rotated but not scaled.
  return transform.Position() +
         transform.Rotation() * physics_detail::FromBt(native_->principal.getOrigin());
}

Vector3 RigidBody::InertiaTensor() const {
  if (!native_) {
    return Vector3::Zero();
  }
  // The stored moments are per unit mass, so a new mass shows here at once.
  return physics_detail::FromBt(native_->inertia * mass_);
}

void RigidBody::Sleep() {
  if (never_sleep) {
    return;
  }
  // Queued forces are left in place; only the velocities are cleared.
  sleeping_ = true;
  velocity_ = Vector3::Zero();
  angular_velocity_ = Vector3::Zero();
}

void RigidBody::WakeUp() {
  sleeping_ = false;
  // Restarts the rest timer, so time spent at rest before the wake does not count towards the next
  // sleep.
  rest_time_ = 0.0f;
}

void RigidBody::CheckAuthored() {
  const std::string& name = GetObject().Name();
  if (!(mass_ > 0.0f) || !std::isfinite(mass_)) {
    Log::Error("[Physics] RigidBody on '{0}': field mass {1} is not a positive number; using 1",
               name, mass_);
    mass_ = 1.0f;
  }
  // Zero passes here, unlike for mass, which is a divisor. The fallback is written into the field
  // itself, after the bad value has been logged: an angular_drag of -1 becomes 0.05.
  auto check = [&name](float& value, const char* field, float fallback) {
    if (!(value >= 0.0f) || !std::isfinite(value)) {
      Log::Error(
          "[Physics] RigidBody on '{0}': field {1} {2} is negative or not a number; using {3}",
          name, field, value, fallback);
      value = fallback;
    }
  };
  check(drag, "drag", 0.0f);
  check(angular_drag, "angular_drag", 0.05f);
  check(max_angular_velocity, "max_angular_velocity", 7.0f);
}

void RigidBody::ClearPending() {
  pending_acceleration_ = Vector3::Zero();
  pending_velocity_change_ = Vector3::Zero();
  pending_torque_ = Vector3::Zero();
  pending_torque_impulse_ = Vector3::Zero();
  pending_angular_acceleration_ = Vector3::Zero();
  pending_angular_velocity_change_ = Vector3::Zero();
}

}  // namespace kestrel
