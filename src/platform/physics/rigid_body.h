#pragma once
// A rigid body moves its object under forces and contacts. Its shape is the compound of the
// non-trigger colliders on its object and descendants (down to any nested body); its centre of
// mass and inertia come from those colliders, each weighted by its volume.
//
// Each fixed step, after the components' OnStep:
//   v <- (v + F/m*dt + g*dt + J/m) * max(0, 1 - drag*dt)
//   w <- (w + I^-1*(tau*dt + L)) * max(0, 1 - angular_drag*dt), limited to max_angular_velocity
// with I^-1 in world axes for the current orientation and no gyroscopic term; then contacts,
// then the pose is written back to the object. Forces and torques added during a frame are
// summed and consumed by the next step. Velocity writes take effect at once (reads see them),
// and pending forces are added on top at the step.
//
// A kinematic body ignores forces and velocity writes, reads zero velocity, and moves only where
// its object is put (or MovePosition / MoveRotation); it still pushes dynamic bodies and raises
// contacts, swept along the whole move so that fast ones cannot skip a thin wall. Writing the
// object's pose from script is pushed in before the next step: a dynamic body jumps there, a
// kinematic one sweeps there (Teleport jumps either kind).
// A body that rests for a while falls asleep (no motion until woken by a force, a velocity
// write, a move or a contact), unless never_sleep is set.

#include <memory>

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/physics_types.h"

namespace kestrel {

class PhysicsWorld;
namespace physics_detail {
struct BodyNative;
}  // namespace physics_detail

class RigidBody : public Component {
 public:
  RigidBody();
  RigidBody(const RigidBody& other);
  ~RigidBody() override;

  void OnEnable() override;
  void OnDisable() override;

  float Mass() const { return mass_; }
  // Positive; anything else is refused with a log line.
  void SetMass(float mass);
  bool IsKinematic() const { return kinematic_; }
  // Turning kinematic zeroes both velocities and drops pending forces.
  void SetKinematic(bool kinematic);

  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  // World axes, radians per second.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 angular_velocity);

  void AddForce(Vector3 force, ForceMode mode = ForceMode::kForce);
  // In the body's local axes as they are at the call.
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::kForce);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::kForce);
  void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::kForce);
  // A push away from `centre` (lowered by `upwards_modifier`, which lifts the push), falling off
  // linearly to nothing at `radius`; none when the body sits exactly at the centre. A radius of 0
  // pushes at full strength at any distance.
  void AddExplosionForce(float force, Vector3 centre, float radius, float upwards_modifier = 0.0f,
                         ForceMode mode = ForceMode::kForce);

  // Moves to the pose at the next step (a kinematic body sweeps there and raises contacts).
  void MovePosition(Vector3 position);
  void MoveRotation(const Quaternion& rotation);
  // Puts the body and its object there at once, without contacts along the way, and keeps the
  // velocity.
  void Teleport(Vector3 position, const Quaternion& rotation);

  // World-space centre of mass and the principal moments of inertia.
  Vector3 WorldCenterOfMass() const;
  Vector3 InertiaTensor() const;

  bool IsSleeping() const { return sleeping_; }
  void Sleep();
  void WakeUp();

  // Authored settings, also written by scenes; changes apply at the next step.
  float drag = 0.0f;
  float angular_drag = 0.05f;
  bool use_gravity = true;
  // Smooths the drawn pose between steps on frames that fall between them.
  bool interpolate = false;
  // Sweeps fast motion against solid colliders so the body cannot tunnel through them.
  bool continuous = false;
  bool never_sleep = false;
  // Radians per second.
  float max_angular_velocity = 7.0f;

 private:
  friend class PhysicsWorld;
  friend void RegisterPhysicsComponents();

  void ClearPending();
  // Settings written straight into the fields by scenes are checked as the body joins.
  void CheckAuthored();

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool sleeping_ = false;
  float rest_time_ = 0.0f;
  // Summed since the last step: world accelerations and direct velocity changes.
  Vector3 pending_acceleration_;
  Vector3 pending_velocity_change_;
  // Torque-like terms still to be divided by the inertia at the step, and those that are not.
  Vector3 pending_torque_;
  Vector3 pending_torque_impulse_;
  Vector3 pending_angular_acceleration_;
  Vector3 pending_angular_velocity_change_;
  bool has_move_position_ = false;
  bool has_move_rotation_ = false;
  Vector3 move_position_;
  Quaternion move_rotation_;
  // Velocities of a body not (yet) in a physics world.
  Vector3 velocity_;
  Vector3 angular_velocity_;

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<physics_detail::BodyNative> native_;
};

}  // namespace kestrel
