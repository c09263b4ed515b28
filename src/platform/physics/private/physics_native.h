#pragma once
// Private to the physics module: the Bullet world behind one PhysicsWorld and the passes its step
// is made of. Each part is defined beside what it is about: the world's bookkeeping and stepping
// in physics_world.cpp, shapes and compounds in physics_shapes.cpp, contacts and sweeps in
// physics_contacts.cpp; the queries (physics_queries.cpp) read it. Small helpers that every pass
// calls per object per step are inline here.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/private/bullet_bridge.h"
#include "platform/physics/rigid_body.h"

namespace kestrel {

namespace physics_detail {

inline Proxy* ProxyOf(const btCollisionObject* object) {
  return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

inline bool IsFinite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline bool NearlyEqual(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-10)) {
    return false;
  }
  return std::fabs(a.getRotation().dot(b.getRotation())) > btScalar(1.0 - 1e-7);
}

// Tells whether the local poses (and the parents) on the way from `child` up to `body` changed:
// a mix of the objects and their local stamps, which only moves on when one of them does.
// Without `body`, the whole chain up to the root.
inline std::uint64_t PathStamp(const Object* body, const Object& child) {
  std::uint64_t stamp = 0xcbf29ce484222325ull;
  for (const Object* at = &child; at != nullptr && at != body; at = at->Parent()) {
    stamp = (stamp ^ at->GetTransform().LocalStamp()) * 0x100000001b3ull;
    stamp = (stamp ^ reinterpret_cast<std::uintptr_t>(at)) * 0x100000001b3ull;
  }
  return stamp;
}

inline btTransform ObjectPose(const Object& object) {
  const Transform& transform = object.GetTransform();
  return MakePose(transform.Position(), transform.Rotation());
}

}  // namespace physics_detail

namespace physics_detail {

// Bullet refreshes the bounds of every object at every step. Only bodies the integrator moves
// need that here: each pose the wrapper writes (static colliders, triggers, kinematic bodies,
// script moves) refreshes that object's bounds as it is written, so objects standing still cost
// the broadphase nothing.
//
// It also counts every object joining or leaving, which is when the world's objects and their
// query filters (layers, trigger) may change: what a query worked out from them holds while
// Membership() stays.
class MovedBoundsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::uint64_t Membership() const { return membership_; }
  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    ++membership_;
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  }
  void removeCollisionObject(btCollisionObject* object) override {
    ++membership_;
    btDiscreteDynamicsWorld::removeCollisionObject(object);
  }
  void addRigidBody(btRigidBody* body) override {
    ++membership_;
    btDiscreteDynamicsWorld::addRigidBody(body);
  }
  void addRigidBody(btRigidBody* body, int group, int mask) override {
    ++membership_;
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  }
  void removeRigidBody(btRigidBody* body) override {
    ++membership_;
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* object = m_collisionObjects[i];
      if (!object->isStaticOrKinematicObject() && (m_forceUpdateAllAabbs || object->isActive())) {
        updateSingleAabb(object);
      }
    }
  }

 private:
  std::uint64_t membership_ = 0;
};

}  // namespace physics_detail

struct PhysicsWorld::Native {
  // Decides which pairs of Bullet objects are tested at all: at least one side must move with a
  // body, the two may not belong to the same body, and some pair of their layers must collide.
  // Bullet's own groups would drop kinematic-static pairs, which must raise contacts here.
  struct PairFilter : btOverlapFilterCallback {
    const Native* native = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      return native->PairAllowed(
          physics_detail::ProxyOf(static_cast<btCollisionObject*>(a->m_clientObject)),
          physics_detail::ProxyOf(static_cast<btCollisionObject*>(b->m_clientObject)));
    }
  };

  struct Touch {
    std::uint64_t key_a = 0;
    std::uint64_t key_b = 0;
    Handle<Collider> a;
    Handle<Collider> b;
    bool trigger = false;
    Vector3 point;
    // From b towards a.
    Vector3 normal;
  };

  enum class EventType { kEnter, kStay, kExit };
  struct Event {
    Touch touch;
    EventType type;
  };

  // One shape moved by script this step, from one world pose to another.
  struct Sweep {
    const btConvexShape* shape;
    btTransform from;
    btTransform to;
    const physics_detail::Proxy* self;
    Collider* collider;
  };

  // Every collider a convex sweep crosses (physics_contacts.cpp).
  struct SweepCallback;

  explicit Native(PhysicsWorld& world);

  bool LayerBitsCollide(LayerMask a, LayerMask b) const {
    for (int layer = 0; layer < 32 && a != 0; ++layer, a >>= 1) {
      if ((a & 1u) && (owner.matrix_[layer] & b)) {
        return true;
      }
    }
    return false;
  }

  bool PairAllowed(const physics_detail::Proxy* a, const physics_detail::Proxy* b) const {
    if (a == nullptr || b == nullptr || a == b) {
      return false;
    }
    if (a->body == nullptr && b->body == nullptr) {
      return false;
    }
    if (a->body == b->body) {
      return false;
    }
    return LayerBitsCollide(a->layers, b->layers);
  }

  static btTransform ColliderWorld(const Collider& collider);
  // The collider's pose in its body's object frame.
  static btTransform RelativePose(const RigidBody& body, const Collider& collider);

  // ---- shapes and compounds (physics_shapes.cpp) ---------------------------------------------

  static Collider* ChildCollider(RigidBody* body, int index);
  // The collider a hit on `proxy` refers to; compounds name their child in the shape info.
  static Collider* ResolveCollider(const physics_detail::Proxy* proxy, int shape_part, int index);
  RigidBody* FindBody(const Object& object) const;
  void EnsureBody(RigidBody& body);
  void BuildShape(Collider& collider, Vector3 scale);
  void Detach(Collider& collider);
  void Attach(Collider& collider);
  // Whether a collider stands as it was built, nothing about it changed since.
  static bool AsBuilt(const Collider& collider, std::uint64_t scale_epoch);
  void RefreshCollider(Collider& collider, bool resolve_all);
  void RebuildCompound(RigidBody& body);
  // Brings shapes, compounds and broadphase filtering up to date with the components.
  void Refresh();

  // ---- stepping (physics_world.cpp) -----------------------------------------------------------

  void UpdateChildPoses(RigidBody& body);
  void PushBodyPoses(std::vector<Sweep>& sweeps);
  void PushColliderPoses(std::vector<Sweep>* sweeps);
  void SyncForQueries();
  void Integrate(float dt);
  void WriteBack(float dt);
  void Step(float dt);

  // ---- contacts (physics_contacts.cpp) --------------------------------------------------------

  void AddTouch(Collider* a, Collider* b, Vector3 point, Vector3 normal_towards_a);
  void GatherManifolds();
  void GatherSweeps(const std::vector<Sweep>& sweeps);
  void ClampContinuousBodies();
  void DiffAndDispatch();
  void Deliver(const Event& event, const Handle<Collider>& receiver_handle,
               const Handle<Collider>& other_handle, Vector3 normal);
  void ForgetPairs(const Collider& collider);
  // Orders a pair of colliders the same way every step and every run, whatever Bullet's order.
  static std::uint64_t KeyOf(const Collider& collider) {
    return collider.native_ != nullptr ? collider.native_->order : 0;
  }

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::MovedBoundsWorld dynamics;
  PairFilter filter;
  bool structure_dirty = true;
  bool refilter = false;
  // Open query batches, and whether the open ones have brought the world up to date already.
  int query_batches = 0;
  bool batch_refreshed = false;
  // Colliders that have joined this world so far; the next one's order.
  std::uint64_t joined_colliders = 0;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Touch> pairs;
  std::vector<Touch> touches;
  std::set<std::pair<std::uint64_t, std::uint64_t>> touch_keys;
  // The objects a ray with this mask and trigger policy can hit at all, in the world's order, as
  // of a membership count; a pilot's sight line and feelers share one list.
  struct RayCandidates {
    std::uint64_t membership = 0;
    LayerMask mask = 0;
    TriggerPolicy triggers = TriggerPolicy::kIgnore;
    bool valid = false;
    std::vector<btCollisionObject*> objects;
  };
  std::array<RayCandidates, 4> ray_candidates;
  std::size_t next_ray_candidates = 0;
};

inline btTransform PhysicsWorld::Native::ColliderWorld(const Collider& collider) {
  return physics_detail::ObjectPose(collider.GetObject()) * collider.native_->offset;
}

inline btTransform PhysicsWorld::Native::RelativePose(const RigidBody& body,
                                                      const Collider& collider) {
  return physics_detail::ObjectPose(body.GetObject()).inverse() *
         physics_detail::ObjectPose(collider.GetObject());
}

}  // namespace kestrel
