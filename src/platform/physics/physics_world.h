#pragma once
// The physics simulation of one World. Make one after the World and drop it before the World:
//   World world;  PhysicsWorld physics(world);
// It steps from the world's step hook, once per fixed step, after every component's OnStep:
// pose writes made by scripts are pushed in (dynamic bodies jump, kinematic ones sweep), bodies
// are integrated and collide, poses are written back to the objects, then contact callbacks run
// (contact_listener.h).
//
// Layers 0-31 collide with each other unless the matrix says otherwise. Queries see colliders
// enabled or reshaped since the last step at once; static colliders and kinematic bodies moved by
// script are seen where they are after each frame's OnFrame (and after each step), dynamic
// bodies where the last step left them. Each query takes a layer mask and an explicit trigger
// policy. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/math/vector.h"
#include "platform/physics/physics_types.h"

namespace kestrel {

class Collider;
class RigidBody;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics world of `world`, or nullptr when it has none.
  static PhysicsWorld* Of(const World& world);
  // The physics world of World::Current(), or nullptr.
  static PhysicsWorld* Current();

  World& GetWorld() const { return *world_; }

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity) { gravity_ = gravity; }

  // Symmetric; out-of-range layers are ignored.
  void SetLayerCollision(int layer_a, int layer_b, bool collide);
  bool LayersCollide(int layer_a, int layer_b) const;

  // While one is open, the queries bring the world up to date (new, removed and edited
  // colliders, shapes, scales, parents, layers) once, at the first of them, instead of at each:
  // for a caller that makes several queries and changes none of those in between. Moving objects
  // in between is fine; poses are not what the update is about. Batches nest; the world's own
  // step is never skipped.
  class QueryBatch {
   public:
    explicit QueryBatch(PhysicsWorld* physics);
    ~QueryBatch();
    QueryBatch(const QueryBatch&) = delete;
    QueryBatch& operator=(const QueryBatch&) = delete;

   private:
    PhysicsWorld* physics_;
  };

  // Nearest hit along the ray within max_distance (kUnlimitedDistance for no limit). A zero
  // direction hits nothing.
  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float max_distance,
               LayerMask mask, TriggerPolicy triggers);
  // Nearest hit on the segment from `from` to `to`.
  bool Linecast(Vector3 from, Vector3 to, RaycastHit& hit, LayerMask mask, TriggerPolicy triggers);
  // Nearest hit of a sphere swept along the ray.
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                  float max_distance, LayerMask mask, TriggerPolicy triggers);
  // Every collider touching the sphere, once each, in no particular order.
  std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, LayerMask mask,
                                       TriggerPolicy triggers);

  // One step of `dt` seconds; the step hook calls this with the fixed step. Public for tools and
  // benchmarks that drive physics without a frame loop.
  void Step(double dt);

  int BodyCount() const { return static_cast<int>(bodies_.size()); }
  int ColliderCount() const { return static_cast<int>(colliders_.size()); }

 private:
  friend class Collider;
  friend class RigidBody;

  // What every query does first: the update, unless an open batch has made it already.
  void RefreshForQuery();

  struct Native;
  struct Queries;

  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(RigidBody& body);
  void Unregister(RigidBody& body);
  void WriteInterpolatedPoses();

  World* world_;
  Vector3 gravity_ = Vector3(0.0f, -9.81f, 0.0f);
  std::array<LayerMask, 32> matrix_;
  std::vector<Collider*> colliders_;
  std::vector<RigidBody*> bodies_;
  PhaseHookId step_hook_ = 0;
  PhaseHookId frame_hook_ = 0;
  double physics_clock_ = 0.0;
  std::unique_ptr<Native> native_;
};

}  // namespace kestrel
