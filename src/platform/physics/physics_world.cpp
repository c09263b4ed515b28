/*
 * Couples a World's objects to a Bullet simulation. Components join through Register, which only
 * records them and marks the structure dirty; Refresh runs before a step or a query uses them. A
 * step pushes object poses into Bullet, integrates velocities, runs Bullet once, writes poses back
 * and dispatches contacts last. Between steps the frame hook blends interpolated bodies and moves
 * what queries see. The written_ pose of each body ties these paths together: whoever sets an
 * object's pose here records it, so a later difference means a script moved the object.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/private/physics_native.h"
#include "platform/physics/rigid_body.h"

// The world's bookkeeping (joining and leaving, the layer matrix, the hooks into the frame) and
// its step: script moves pushed in, velocities integrated, Bullet stepped, poses written back.
// Shapes, contacts and queries are in physics_shapes.cpp, physics_contacts.cpp and
// physics_queries.cpp.

namespace kestrel {

using physics_detail::BodyNative;
using physics_detail::ColliderNative;
using physics_detail::FromBt;
using physics_detail::IsFinite;
using physics_detail::MakePose;
using physics_detail::NearlyEqual;
using physics_detail::ObjectPose;
using physics_detail::PathStamp;
using physics_detail::ToBt;

namespace {

// A body whose kinetic energy per unit mass (0.5 v^2 + 0.5 w^2) stays below this for
// kSleepDelay seconds falls asleep; a sleeping body pushed faster than kWakeSpeed wakes.
constexpr float kSleepEnergy = 0.005f;
constexpr float kSleepDelay = 0.5f;
constexpr float kWakeSpeed = 0.05f;

// Finds a PhysicsWorld from its World by a linear search. The constructor adds an entry and the
// destructor erases it, so a lookup never returns a destroyed physics world.
std::vector<std::pair<const World*, PhysicsWorld*>>& Registry() {
  static std::vector<std::pair<const World*, PhysicsWorld*>> registry;
  return registry;
}

}  // namespace

PhysicsWorld::Native::Native(PhysicsWorld& world)
    : owner(world),
      dispatcher(&configuration),
      dynamics(&dispatcher, &broadphase, &solver, &configuration) {
  // The filter gets its way back to the owner before it is installed, since Bullet calls it
  // whenever a pair forms.
  filter.native = this;
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  // Gravity and damping are applied by the wrapper before each step.
  dynamics.setGravity(btVector3(0, 0, 0));
}

// Refreshes the placement of a body's colliders inside its compound shape. The path stamp is a
// cheap first test; only when it differs is the relative pose computed, and only a real difference
// touches Bullet.
void PhysicsWorld::Native::UpdateChildPoses(RigidBody& body) {
  BodyNative& native = *body.native_;
  bool changed = false;
  const btTransform to_principal = native.principal.inverse();
  for (Collider* child : native.children) {
    ColliderNative& cn = *child->native_;
    // A body moving carries its colliders along: only a change below it can move them on it.
    const std::uint64_t stamp = PathStamp(&body.GetObject(), child->GetObject());
    if (cn.has_relative_stamp && stamp == cn.relative_stamp) {
      continue;
    }
    cn.relative_stamp = stamp;
    cn.has_relative_stamp = true;
    const btTransform relative = RelativePose(body, *child);
    if (!NearlyEqual(relative, cn.relative)) {
      cn.relative = relative;
      // The compound lives in the body's principal frame, not the object's, hence the leading
      // to_principal. Passing false postpones the bounds update, which then runs once below
      // however many children moved.
      native.compound->updateChildTransform(cn.child_index, to_principal * relative * cn.offset,
                                            false);
      changed = true;
    }
  }
  if (changed) {
    native.compound->recalculateLocalAabb();
  }
}

// Decides for each body whether its object was moved since the last recorded pose, and if so moves
// the Bullet body there. Convex colliders of a kinematic body that did not teleport are also
// queued as sweeps, so that contacts along the way can be found. Must run before
// PushColliderPoses, which reads the jumped flag set here.
void PhysicsWorld::Native::PushBodyPoses(std::vector<Sweep>& sweeps) {
  for (RigidBody* body : owner.bodies_) {
    BodyNative& native = *body->native_;
    btRigidBody& rigid = *native.rigid;
    Transform& transform = body->GetObject().GetTransform();
    UpdateChildPoses(*body);
    // Kinematic bodies may have been moved for queries since the last step; they sweep from
    // where that step left them.
    const btTransform start = body->kinematic_ ? native.step_start : rigid.getWorldTransform();
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    bool moved = false;
    // Bullet's transform is that of the principal frame. Multiplying by the inverse of principal
    // gives the object's pose, and multiplying by principal goes back.
    btTransform target = start * native.principal.inverse();
    if (!IsFinite(position) || !IsFinite(rotation)) {
      // A broken pose never reaches Bullet: the object goes back to where the body is.
      Log::Error("[Physics] '{0}' was given a position or rotation that is not a number",
                 body->GetObject().Name());
      transform.SetPose(FromBt(target.getOrigin()), FromBt(target.getRotation()));
    } else if (!native.has_written || !(position == native.written_position) ||
               !(rotation == native.written_rotation)) {
      // An interpolated body's object shows a pose between its last two steps: the half of the
      // pose the script did not write stays where the body is, or every turn written between
      // frames would pull the body back along its path.
      const bool position_written = !native.has_written || !(position == native.written_position);
      // Example: the last two steps left a body at x = 1 and x = 2, and the frame showed 1.5. A
      // script that only turns the object leaves x equal to written_position, so the target keeps
      // x = 2 from the body and takes just the rotation.
      const bool rotation_written = !native.has_written || !(rotation == native.written_rotation);
      target = MakePose(position_written ? position : FromBt(target.getOrigin()),
                        rotation_written ? rotation : FromBt(target.getRotation()));
      moved = true;
    }
    // Requested moves are applied after the transform comparison, so they win over a pose written
    // directly. A request for one half leaves the other half of the target as it was, and each
    // request lasts for a single step.
    if (body->has_move_position_ || body->has_move_rotation_) {
      if (body->has_move_position_) {
        target.setOrigin(ToBt(body->move_position_));
      }
      if (body->has_move_rotation_) {
        target.setRotation(ToBt(body->move_rotation_));
      }
      body->has_move_position_ = false;
      body->has_move_rotation_ = false;
      transform.SetPose(FromBt(target.getOrigin()), FromBt(target.getRotation()));
      moved = true;
    }
    // Read back from the transform instead of copied from target, because the next comparison is
    // exact and must see the value the transform itself returns.
    native.written_position = transform.Position();
    native.written_rotation = transform.Rotation();
    native.has_written = true;
    if (moved) {
      const btTransform com = target * native.principal;
      rigid.setWorldTransform(com);
      // Bullet derives a kinematic body's velocity from the gap between its interpolation
      // transform and its world transform. A sweeping body keeps the old one so that it pushes
      // what it meets; a teleport closes the gap and gives no velocity.
      if (!body->kinematic_ || native.teleported) {
        rigid.setInterpolationWorldTransform(com);
      }
      if (body->kinematic_ && !native.teleported) {
        for (Collider* child : native.children) {
          const ColliderNative& cn = *child->native_;
          // Only convex shapes can be swept, and the cast below relies on this test.
          if (!cn.shape->isConvex()) {
            continue;
          }
          const btTransform& local = native.compound->getChildTransform(cn.child_index);
          sweeps.push_back({static_cast<const btConvexShape*>(cn.shape.get()), start * local,
                            com * local, &native.proxy, child});
        }
      }
      if (native.in_world) {
        dynamics.updateSingleAabb(&rigid);
      }
    }
    // The teleport request is used up here, but PushColliderPoses still has to know about it later
    // in the same step.
    native.jumped = native.teleported;
    native.teleported = false;
    native.step_start = rigid.getWorldTransform();
    // Taken after script moves, so a body that jumped is blended from its new place and does not
    // glide across the gap.
    native.previous_pose = native.step_start * native.principal.inverse();
  }
}

// Moves stand-alone objects to their colliders' poses; script-moved ones not carried by a
// dynamic body are swept from where they were.
void PhysicsWorld::Native::PushColliderPoses(std::vector<Sweep>* sweeps) {
  for (Collider* collider : owner.colliders_) {
    ColliderNative& native = *collider->native_;
    if (!native.in_world) {
      continue;
    }
    const std::uint64_t stamp = PathStamp(nullptr, collider->GetObject());
    if (native.has_pushed_stamp && stamp == native.pushed_stamp) {
      continue;
    }
    // Stored before the pose is checked, so a pose skipped below is not computed again until the
    // path changes.
    native.pushed_stamp = stamp;
    native.has_pushed_stamp = true;
    const btTransform world = ColliderWorld(*collider);
    if (!IsFinite(FromBt(world.getOrigin())) ||
        (native.has_last_world && NearlyEqual(world, native.last_world))) {
      continue;
    }
    // A collider on a dynamic body, or on a kinematic one that has just teleported, is placed
    // without a sweep: the first moves by simulation, the second did not pass through the space
    // between.
    const bool carried =
        native.body != nullptr && (!native.body->kinematic_ || native.body->native_->jumped);
    if (sweeps != nullptr && native.has_last_world && !carried && native.shape->isConvex()) {
      sweeps->push_back({static_cast<const btConvexShape*>(native.shape.get()), native.last_world,
                         world, &native.proxy, collider});
    }
    native.object->setWorldTransform(world);
    dynamics.updateSingleAabb(native.object.get());
    // SyncForQueries leaves last_world alone, so a sweep covers all the travel since the last
    // push. A collider moved from 0 to 1 in one frame and to 2 in the next, with no step between,
    // is swept from 0 to 2.
    native.last_world = world;
    native.has_last_world = true;
    // Queries already see it there.
    native.synced_stamp = stamp;
    native.has_synced_stamp = true;
  }
}

// Between steps, queries should see where script-moved colliders and kinematic bodies are now.
// Only what queries read is moved: the sweep starts and velocities of the next step stay.
void PhysicsWorld::Native::SyncForQueries() {
  for (Collider* collider : owner.colliders_) {
    ColliderNative& native = *collider->native_;
    // Colliders on dynamic bodies stay where the last step left them, even if interpolation shows
    // their object elsewhere.
    if (!native.in_world || (native.body != nullptr && !native.body->kinematic_)) {
      continue;
    }
    const std::uint64_t stamp = PathStamp(nullptr, collider->GetObject());
    if (native.has_synced_stamp && stamp == native.synced_stamp) {
      continue;
    }
    native.synced_stamp = stamp;
    native.has_synced_stamp = true;
    const btTransform world = ColliderWorld(*collider);
    if (IsFinite(FromBt(world.getOrigin())) &&
        !NearlyEqual(world, native.object->getWorldTransform())) {
      native.object->setWorldTransform(world);
      dynamics.updateSingleAabb(native.object.get());
    }
  }
  for (RigidBody* body : owner.bodies_) {
    BodyNative& native = *body->native_;
    if (!body->kinematic_ || !native.in_world) {
      continue;
    }
    const Transform& transform = body->GetObject().GetTransform();
    if (!IsFinite(transform.Position()) || !IsFinite(transform.Rotation())) {
      continue;
    }
    // written_position and step_start are left untouched, so the next PushBodyPoses still notices
    // the script's move and sweeps from the old place.
    const btTransform pose = ObjectPose(body->GetObject()) * native.principal;
    if (!NearlyEqual(pose, native.rigid->getWorldTransform())) {
      native.rigid->setWorldTransform(pose);
      dynamics.updateSingleAabb(native.rigid.get());
    }
  }
}

// Turns the pending forces and velocity changes of each body into new velocities and hands them to
// Bullet, which has no gravity of its own here. Runs after PushBodyPoses because torque depends on
// the body's current orientation.
void PhysicsWorld::Native::Integrate(float dt) {
  const Vector3 gravity = owner.gravity_;
  for (RigidBody* body : owner.bodies_) {
    btRigidBody& rigid = *body->native_->rigid;
    if (body->kinematic_) {
      body->ClearPending();
      continue;
    }
    // A sleeping body enters the step with zero velocity, so any speed WriteBack finds on it
    // afterwards was gained during the step.
    if (body->sleeping_) {
      rigid.setLinearVelocity(btVector3(0, 0, 0));
      rigid.setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    const Vector3 acceleration =
        body->pending_acceleration_ + (body->use_gravity ? gravity : Vector3::Zero());
    // With drag 2 and a step of 0.02 s the body keeps 0.96 of its velocity. Drag 60 would give
    // -0.2, and without the clamp the body would reverse.
    const float linear_keep = std::max(0.0f, 1.0f - body->drag * dt);
    Vector3 velocity =
        (body->velocity_ + acceleration * dt + body->pending_velocity_change_) * linear_keep;

    // The world-space inertia follows the orientation, which a script may have changed since the
    // last step, so it is rebuilt before torque is turned into spin.
    rigid.updateInertiaTensor();
    const btMatrix3x3& inverse_inertia = rigid.getInvInertiaTensorWorld();
    const btVector3 from_torque =
        inverse_inertia * ToBt(body->pending_torque_ * dt + body->pending_torque_impulse_);
    const float angular_keep = std::max(0.0f, 1.0f - body->angular_drag * dt);
    Vector3 angular =
        (body->angular_velocity_ + FromBt(from_torque) + body->pending_angular_acceleration_ * dt +
         body->pending_angular_velocity_change_) *
        angular_keep;
    const float limit = std::max(0.0f, body->max_angular_velocity);
    if (angular.Length() > limit) {
      angular = angular.Normalized() * limit;
    }
    // NaN fails the limit comparison above and arrives here unchanged. Zeroing it stops one bad
    // force from spreading through contacts to other bodies.
    if (!IsFinite(velocity)) {
      velocity = Vector3::Zero();
    }
    if (!IsFinite(angular)) {
      angular = Vector3::Zero();
    }
    body->velocity_ = velocity;
    body->angular_velocity_ = angular;
    body->ClearPending();
    rigid.setLinearVelocity(ToBt(velocity));
    rigid.setAngularVelocity(ToBt(angular));
  }
}

// Copies the simulated poses and velocities back to objects and bodies, then decides who wakes or
// sleeps. Kinematic bodies are skipped because their objects drive them, not the reverse.
void PhysicsWorld::Native::WriteBack(float dt) {
  for (RigidBody* body : owner.bodies_) {
    BodyNative& native = *body->native_;
    if (body->kinematic_) {
      continue;
    }
    const btRigidBody& rigid = *native.rigid;
    const btTransform pose = rigid.getWorldTransform() * native.principal.inverse();
    Transform& transform = body->GetObject().GetTransform();
    transform.SetPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Recorded so that the next PushBodyPoses does not mistake the simulation's own result for a
    // script's write.
    native.written_position = transform.Position();
    native.written_rotation = transform.Rotation();
    native.current_pose = pose;
    native.interpolated = true;

    const Vector3 velocity = FromBt(rigid.getLinearVelocity());
    const Vector3 angular = FromBt(rigid.getAngularVelocity());
    if (body->sleeping_) {
      if (velocity.Length() > kWakeSpeed || angular.Length() > kWakeSpeed) {
        body->WakeUp();
        // Set after WakeUp, so the speed gained in the step is what the woken body carries on
        // with.
        body->velocity_ = velocity;
        body->angular_velocity_ = angular;
      }
      continue;
    }
    body->velocity_ = velocity;
    body->angular_velocity_ = angular;
    if (body->never_sleep) {
      continue;
    }
    const float energy = 0.5f * (velocity.SqrMagnitude() + angular.SqrMagnitude());
    // A speed of 0.05 without spin gives 0.00125 and counts as rest; 0.2 gives 0.02 and restarts
    // the count. At 0.02 s a step, sleep takes about 25 calm steps in a row.
    body->rest_time_ = energy < kSleepEnergy ? body->rest_time_ + dt : 0.0f;
    if (body->rest_time_ >= kSleepDelay) {
      body->Sleep();
    }
  }
}

// The order matters: Refresh settles the set of bodies and shapes first, because the sweeps hold
// raw pointers to shapes and proxies until GatherSweeps has used them. Nothing in between may
// rebuild those.
void PhysicsWorld::Native::Step(float dt) {
  Refresh();
  std::vector<Sweep> sweeps;
  PushBodyPoses(sweeps);
  PushColliderPoses(&sweeps);
  Integrate(dt);
  // Zero substeps makes Bullet advance by exactly dt in one go, without a time accumulator of its
  // own; the fixed step is already kept by the World.
  dynamics.stepSimulation(dt, 0, dt);
  ClampContinuousBodies();
  WriteBack(dt);
  // Triggers carried by dynamic bodies follow them at once.
  PushColliderPoses(nullptr);
  GatherManifolds();
  GatherSweeps(sweeps);
  DiffAndDispatch();
}

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
  matrix_.fill(kAllLayers);
  native_ = std::make_unique<Native>(*this);
  Registry().emplace_back(&world, this);
  step_hook_ = world.AddPhaseHook(Phase::kStep, [this] {
    const double dt = world_->Time().FixedStep();
    // Tracks the time simulated through this hook, which WriteInterpolatedPoses compares with the
    // World's time. Calling Step directly does not advance it.
    physics_clock_ += dt;
    Step(dt);
  });
  frame_hook_ = world.AddPhaseHook(Phase::kFrame, [this] {
    WriteInterpolatedPoses();
    native_->Refresh();
    native_->SyncForQueries();
  });
  // Components enabled before this world existed join now.
  for (RigidBody* body : world.FindComponents<RigidBody>()) {
    if (body->IsActiveAndEnabled()) {
      Register(*body);
    }
  }
  for (Collider* collider : world.FindComponents<Collider>()) {
    if (collider->IsActiveAndEnabled()) {
      Register(*collider);
    }
  }
}

// The hooks go first so that none can fire into a half-destroyed world. Components may outlive it:
// with physics_ cleared, another PhysicsWorld can register them.
PhysicsWorld::~PhysicsWorld() {
  world_->RemovePhaseHook(step_hook_);
  world_->RemovePhaseHook(frame_hook_);
  for (Collider* collider : colliders_) {
    native_->Detach(*collider);
    collider->native_.reset();
    collider->physics_ = nullptr;
  }
  for (RigidBody* body : bodies_) {
    // Bullet keeps a raw pointer to the body, so it must be taken out before native_ frees it.
    if (body->native_->in_world) {
      native_->dynamics.removeRigidBody(body->native_->rigid.get());
    }
    body->native_.reset();
    body->physics_ = nullptr;
  }
  auto& registry = Registry();
  registry.erase(std::remove_if(registry.begin(), registry.end(),
                                [this](const auto& entry) { return entry.second == this; }),
                 registry.end());
}

PhysicsWorld* PhysicsWorld::Of(const World& world) {
  for (const auto& [owner, physics] : Registry()) {
    if (owner == &world) {
      return physics;
    }
  }
  return nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
  World* world = World::Current();
  return world ? Of(*world) : nullptr;
}

void PhysicsWorld::SetLayerCollision(int layer_a, int layer_b, bool collide) {
  if (layer_a < 0 || layer_a >= 32 || layer_b < 0 || layer_b >= 32) {
    return;
  }
  // Both rows change together: turning off 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  // LayersCollide relies on this and reads one row only.
  if (collide) {
    matrix_[layer_a] |= LayerBit(layer_b);
    matrix_[layer_b] |= LayerBit(layer_a);
  } else {
    matrix_[layer_a] &= ~LayerBit(layer_b);
    matrix_[layer_b] &= ~LayerBit(layer_a);
  }
  // The broadphase filters pairs only as they form: every object re-enters it at the next refresh.
  native_->refilter = true;
}

bool PhysicsWorld::LayersCollide(int layer_a, int layer_b) const {
  if (layer_a < 0 || layer_a >= 32 || layer_b < 0 || layer_b >= 32) {
    return false;
  }
  return (matrix_[layer_a] & LayerBit(layer_b)) != 0;
}

// Accepts nullptr, so a caller can open a batch without checking that the World has physics.
PhysicsWorld::QueryBatch::QueryBatch(PhysicsWorld* physics) : physics_(physics) {
  if (physics_ != nullptr) {
    ++physics_->native_->query_batches;
  }
}

PhysicsWorld::QueryBatch::~QueryBatch() {
  // Only the outermost batch clears the flag; closing a nested one leaves the earlier refresh
  // valid for the rest.
  if (physics_ != nullptr && --physics_->native_->query_batches == 0) {
    physics_->native_->batch_refreshed = false;
  }
}

void PhysicsWorld::RefreshForQuery() {
  Native& native = *native_;
  if (native.query_batches > 0 && native.batch_refreshed) {
    return;
  }
  native.Refresh();
  // Outside a batch this stays false, so the next query refreshes again.
  native.batch_refreshed = native.query_batches > 0;
}

void PhysicsWorld::Step(double dt) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // values; infinity needs the second test.
  if (!(dt > 0.0) || !std::isfinite(dt)) {
    return;
  }
  native_->Step(static_cast<float>(dt));
}

// Shows interpolated bodies between their last two steps. With a step of 0.02, a clock at 1.00 and
// a time of 1.005, the lag is 0.005 and alpha is 0.25, a quarter of the way from previous_pose to
// current_pose.
void PhysicsWorld::WriteInterpolatedPoses() {
  const double step = world_->Time().FixedStep();
  const double lag = world_->Time().Time() - physics_clock_;
  if (lag < 0.0 || lag > step) {
    // Steps were dropped by the frame cap (or the clock restarted): line up again.
    physics_clock_ = world_->Time().Time();
  }
  // After a realignment the old lag is still used and clamped, so this frame shows one end of the
  // range: the latest pose if time ran ahead, the previous one if it went back.
  const float alpha = step > 0.0 ? static_cast<float>(std::clamp(lag / step, 0.0, 1.0)) : 1.0f;
  for (RigidBody* body : bodies_) {
    BodyNative& native = *body->native_;
    if (!body->interpolate || body->kinematic_ || !native.interpolated) {
      continue;
    }
    const btVector3 position =
        native.previous_pose.getOrigin().lerp(native.current_pose.getOrigin(), alpha);
    const btQuaternion rotation =
        native.previous_pose.getRotation().slerp(native.current_pose.getRotation(), alpha);
    Transform& transform = body->GetObject().GetTransform();
    transform.SetPose(FromBt(position), FromBt(rotation));
    // Without this the blended pose would look like a script's write and pull the body back at the
    // next step.
    native.written_position = transform.Position();
    native.written_rotation = transform.Rotation();
  }
}

// Does nothing if the collider already belongs to a physics world, so repeated calls are harmless.
// The join number only grows and is not reused after a collider leaves.
void PhysicsWorld::Register(Collider& collider) {
  if (collider.physics_ != nullptr) {
    return;
  }
  collider.physics_ = this;
  collider.native_ = std::make_unique<ColliderNative>();
  collider.native_->order = ++native_->joined_colliders;
  collider.native_->joined_pose = ObjectPose(collider.GetObject());
  colliders_.push_back(&collider);
  native_->structure_dirty = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.physics_ != this) {
    return;
  }
  // Detach and ForgetPairs come before native_ is released, while the collider's simulation state
  // still exists.
  native_->Detach(collider);
  native_->ForgetPairs(collider);
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
  collider.native_.reset();
  collider.physics_ = nullptr;
  native_->structure_dirty = true;
}

void PhysicsWorld::Register(RigidBody& body) {
  if (body.physics_ != nullptr) {
    return;
  }
  body.physics_ = this;
  body.native_ = std::make_unique<BodyNative>();
  body.native_->joined_pose = ObjectPose(body.GetObject());
  bodies_.push_back(&body);
  native_->structure_dirty = true;
}

// Frees the colliders riding on the body before the body itself goes, so none is left with a
// pointer to it. They stay registered and are attached anew later.
void PhysicsWorld::Unregister(RigidBody& body) {
  if (body.physics_ != this) {
    return;
  }
  for (Collider* collider : colliders_) {
    ColliderNative& native = *collider->native_;
    if (native.body == &body) {
      native_->Detach(*collider);
      native.body = nullptr;
      native.resolved = false;
      // Re-attached as static (or to another body) at the next refresh.
      native.built_layer = -1;
    }
  }
  if (body.native_->in_world) {
    native_->dynamics.removeRigidBody(body.native_->rigid.get());
  }
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
  body.native_.reset();
  body.physics_ = nullptr;
  native_->structure_dirty = true;
}

}  // namespace kestrel
