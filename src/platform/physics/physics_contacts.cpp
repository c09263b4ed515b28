/*
 * Turns one step's contacts into listener calls. Manifolds, script sweeps and clamped continuous
 * bodies all feed AddTouch, which filters pairs, puts them in key order and keeps the first touch
 * of each. DiffAndDispatch has to run after all of these, because it compares the collected
 * touches with `pairs`, makes them the new `pairs` and empties the collection. Deliver then calls
 * both sides through handles, since earlier callbacks may have destroyed a collider.
 */
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_listener.h"
#include "platform/physics/private/physics_native.h"
#include "platform/physics/rigid_body.h"

// Contacts of a step: touching manifold points and the sweeps of shapes moved by script become
// touches, touches are compared with the last step's pairs, and enter, stay and exit calls go to
// the contact listeners on both sides.

namespace kestrel {

using physics_detail::BodyNative;
using physics_detail::ColliderNative;
using physics_detail::FromBt;
using physics_detail::NearlyEqual;
using physics_detail::Proxy;
using physics_detail::ProxyOf;

namespace {

// Manifold points farther apart than this do not count as touching.
constexpr btScalar kTouchDistance = 0.01f;

bool Receives(const Object& object) {
  return !object.IsDestroying() && object.ActiveInHierarchy() && !object.IsDormant();
}

// Walks by index and reads the count afresh each time, because a callback may add or remove
// components and would invalidate an iterator. The object is also checked again before each
// component, so the walk stops once a callback deactivates it.
template <typename Call>
void CallListeners(Object& object, const Call& call) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    if (!Receives(object)) {
      return;
    }
    Component* component = object.ComponentAt(i);
    if (component == nullptr || !component->IsActiveAndEnabled()) {
      continue;
    }
    if (auto* listener = dynamic_cast<ContactListener*>(component)) {
      call(*listener);
    }
  }
}

}  // namespace

// Collects the hits of a convex sweep instead of just the closest. Overriding needsCollision
// without calling the base leaves the decision to PairAllowed rather than to Bullet's filter
// groups and masks.
struct PhysicsWorld::Native::SweepCallback : btCollisionWorld::ConvexResultCallback {
  struct Hit {
    Collider* collider;
    btScalar fraction;
    Vector3 point;
    Vector3 normal;
  };
  const Native* native = nullptr;
  const Proxy* self = nullptr;
  // Only colliders that push back (continuous bodies stop at those, not at triggers).
  bool solid_only = false;
  // In the order Bullet reports them, not by distance: GatherSweeps sorts them and
  // ClampContinuousBodies searches for the smallest fraction.
  std::vector<Hit> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Proxy* other = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (solid_only && (other == nullptr || other->trigger)) {
      return false;
    }
    return native->PairAllowed(self, other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normal_in_world) override {
    const Proxy* other = ProxyOf(result.m_hitCollisionObject);
    const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
    const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    btVector3 normal = result.m_hitNormalLocal;
    // A normal is a direction, so only the rotation of the hit object's transform is applied, not
    // its position.
    if (!normal_in_world) {
      normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
    }
    hits.push_back({ResolveCollider(other, part, index), result.m_hitFraction,
                    FromBt(result.m_hitPointLocal), FromBt(normal)});
    // Keep the full path so that every collider crossed is reported.
    return m_closestHitFraction;
  }
};

// Records a pair at most once per step. The normal must point from b towards a on entry, and still
// does for the stored order.
void PhysicsWorld::Native::AddTouch(Collider* a, Collider* b, Vector3 point,
                                    Vector3 normal_towards_a) {
  if (a == nullptr || b == nullptr || a == b || !a->native_ || !b->native_) {
    return;
  }
  // Destroys wait for the end of the frame; until then the collider takes part in no new pair.
  if (a->IsDestroying() || b->IsDestroying()) {
    return;
  }
  RigidBody* body_a = a->native_->body;
  RigidBody* body_b = b->native_->body;
  // Two static colliders raise nothing, and neither do two shapes of the same body's compound.
  if ((body_a == nullptr && body_b == nullptr) || body_a == body_b) {
    return;
  }
  if (!owner.LayersCollide(a->GetObject().Layer(), b->GetObject().Layer())) {
    return;
  }
  std::uint64_t key_a = KeyOf(*a);
  std::uint64_t key_b = KeyOf(*b);
  // A fixed order gives the pair the same key whichever side was found first. With keys 9 and 4
  // and normal (0, 1, 0), the colliders swap and the normal becomes (0, -1, 0).
  if (key_a > key_b) {
    std::swap(a, b);
    std::swap(key_a, key_b);
    normal_towards_a = -normal_towards_a;
  }
  // The first touch wins, so its point and normal are the ones listeners see.
  if (!touch_keys.insert({key_a, key_b}).second) {
    return;
  }
  touches.push_back({key_a, key_b, a, b, a->is_trigger || b->is_trigger, point, normal_towards_a});
}

void PhysicsWorld::Native::GatherManifolds() {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    int best = -1;
    // Picks the deepest point, as Bullet's distance is negative on overlap. Of 0.02, -0.01 and
    // -0.03, the first is too far apart and the last is chosen.
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btScalar distance = manifold->getContactPoint(j).getDistance();
      if (distance <= kTouchDistance &&
          (best < 0 || distance < manifold->getContactPoint(best).getDistance())) {
        best = j;
      }
    }
    if (best < 0) {
      continue;
    }
    const btManifoldPoint& point = manifold->getContactPoint(best);
    const Proxy* a = ProxyOf(manifold->getBody0());
    const Proxy* b = ProxyOf(manifold->getBody1());
    AddTouch(ResolveCollider(a, point.m_partId0 < 0 ? -1 : point.m_partId0, point.m_index0),
             ResolveCollider(b, point.m_partId1 < 0 ? -1 : point.m_partId1, point.m_index1),
             FromBt(point.getPositionWorldOnB()), FromBt(point.m_normalWorldOnB));
  }
}

void PhysicsWorld::Native::GatherSweeps(const std::vector<Sweep>& sweeps) {
  for (const Sweep& sweep : sweeps) {
    // Skips shapes that neither moved nor turned. The cheap distance test comes first; 1e-12 is a
    // squared length, so it means a millionth of a unit.
    if ((sweep.from.getOrigin() - sweep.to.getOrigin()).length2() < btScalar(1e-12) &&
        NearlyEqual(sweep.from, sweep.to)) {
      continue;
    }
    SweepCallback callback;
    callback.native = this;
    callback.self = sweep.self;
    dynamics.convexSweepTest(sweep.shape, sweep.from, sweep.to, callback);
    // Nearest first, so a collider hit several times keeps its earliest hit in AddTouch and enters
    // follow the order along the path.
    std::stable_sort(callback.hits.begin(), callback.hits.end(),
                     [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
    for (const auto& hit : callback.hits) {
      // The hit normal points from the collider hit towards the sweeping shape.
      AddTouch(sweep.collider, hit.collider, hit.point, hit.normal);
    }
  }
}

// Bullet sweeps only single convex shapes, and our bodies are compounds: a continuous body
// that moved farther than half its size is swept child by child and stopped where it first
// meets a solid collider. The solver meets the contact at the next step.
void PhysicsWorld::Native::ClampContinuousBodies() {
  for (RigidBody* body : owner.bodies_) {
    BodyNative& native = *body->native_;
    if (!body->continuous || body->kinematic_ || native.children.empty()) {
      continue;
    }
    btRigidBody& rigid = *native.rigid;
    const btTransform end = rigid.getWorldTransform();
    btVector3 centre;
    btScalar radius = 0.0f;
    native.compound->getBoundingSphere(centre, radius);
    const btVector3 motion = end.getOrigin() - native.step_start.getOrigin();
    // Compares squares to avoid a root: 0.25 is a half squared. With radius 1, a motion of 0.4
    // gives 0.16 and is skipped, while 0.6 gives 0.36 and is swept.
    if (motion.length2() < radius * radius * 0.25f) {
      continue;
    }
    btScalar best = 1.0f;
    Collider* mover = nullptr;
    SweepCallback::Hit first{};
    for (Collider* child : native.children) {
      const ColliderNative& cn = *child->native_;
      // The cast below is valid only for convex shapes, so other children do not hold the body
      // back.
      if (!cn.shape->isConvex()) {
        continue;
      }
      const btTransform& local = native.compound->getChildTransform(cn.child_index);
      SweepCallback callback;
      callback.native = this;
      callback.self = &native.proxy;
      callback.solid_only = true;
      // Each child's path is the body's start and end pose combined with the child's local pose,
      // so turning during the step counts too.
      dynamics.convexSweepTest(static_cast<const btConvexShape*>(cn.shape.get()),
                               native.step_start * local, end * local, callback);
      for (const auto& hit : callback.hits) {
        // Starting from 1, this keeps the earliest hit over all children; a hit right at the end
        // of the path needs no stop.
        if (hit.collider != nullptr && hit.fraction < best) {
          best = hit.fraction;
          first = hit;
          mover = child;
        }
      }
    }
    if (mover == nullptr) {
      continue;
    }
    btTransform stopped = end;
    // With a start at x = 0, a motion of 10 and best 0.3, the body stops at x = 3. It keeps the
    // rotation from the end of the step.
    stopped.setOrigin(native.step_start.getOrigin() + motion * best);
    rigid.setWorldTransform(stopped);
    // Bullet derives motion state poses from the interpolation transform, so leaving it behind
    // would show the body past the obstacle.
    rigid.setInterpolationWorldTransform(stopped);
    // Refreshes the broadphase box, which would otherwise still enclose the unclamped position.
    dynamics.updateSingleAabb(&rigid);
    AddTouch(mover, first.collider, first.point, first.normal);
  }
}

// Builds the whole event list before making any call. If `pairs` holds (1,2) and (1,3) and the
// touches are (1,3) and (2,4), the events are stay for (1,3), enter for (2,4), then exit for
// (1,2).
void PhysicsWorld::Native::DiffAndDispatch() {
  std::vector<Event> events;
  events.reserve(touches.size() + pairs.size());
  std::map<std::pair<std::uint64_t, std::uint64_t>, Touch> next;
  for (const Touch& touch : touches) {
    const auto key = std::make_pair(touch.key_a, touch.key_b);
    const auto found = pairs.find(key);
    if (found == pairs.end()) {
      events.push_back({touch, EventType::kEnter});
    } else if (!touch.trigger) {
      events.push_back({touch, EventType::kStay});
    }
    next.emplace(key, touch);
  }
  auto forgotten = [](const Handle<Collider>& handle) {
    const Collider* collider = handle.Get();
    return collider == nullptr || collider->IsDestroying();
  };
  for (const auto& [key, touch] : pairs) {
    if (next.find(key) == next.end() && !forgotten(touch.a) && !forgotten(touch.b)) {
      // The old touch keeps its trigger flag, so the exit is of the same kind as the last recorded
      // touch. There is no contact any more, hence the zero point and normal.
      Touch gone = touch;
      gone.point = Vector3::Zero();
      gone.normal = Vector3::Zero();
      events.push_back({gone, EventType::kExit});
    }
  }
  // Must be finished before delivery: a callback may lead to ForgetPairs, which edits `pairs`, and
  // those erasures have to act on the new state.
  pairs = std::move(next);
  touches.clear();
  touch_keys.clear();

  for (const Event& event : events) {
    // Each side gets the normal that points towards itself.
    Deliver(event, event.touch.a, event.touch.b, event.touch.normal);
    Deliver(event, event.touch.b, event.touch.a, -event.touch.normal);
  }
}

void PhysicsWorld::Native::Deliver(const Event& event, const Handle<Collider>& receiver_handle,
                                   const Handle<Collider>& other_handle, Vector3 normal) {
  Collider* receiver = receiver_handle.Get();
  Collider* other = other_handle.Get();
  if (receiver == nullptr || other == nullptr || receiver->IsDestroying()) {
    return;
  }
  RigidBody* receiver_body = receiver->AttachedBody();
  RigidBody* other_body = other->AttachedBody();
  // The body's object is added only when it differs, so a collider sitting on its body's object is
  // not told twice.
  Object* targets[2] = {&receiver->GetObject(), nullptr};
  if (receiver_body != nullptr && &receiver_body->GetObject() != targets[0]) {
    targets[1] = &receiver_body->GetObject();
  }
  Collision collision;
  collision.collider = other;
  collision.body = other_body;
  collision.object = &other->GetObject();
  collision.point = event.touch.point;
  collision.normal = normal;
  // The receiver's velocity as seen from the other side, with static colliders counting as still:
  // (3, 0, 0) against (-1, 0, 0) gives (4, 0, 0). It is read once, before the listeners run.
  collision.relative_velocity = (receiver_body ? receiver_body->Velocity() : Vector3::Zero()) -
                                (other_body ? other_body->Velocity() : Vector3::Zero());
  for (Object* target : targets) {
    if (target == nullptr) {
      continue;
    }
    CallListeners(*target, [&](ContactListener& listener) {
      // A callback may have switched either collider off since the last call.
      if (receiver->IsDestroying() || !other_handle.Get()) {
        return;
      }
      if (event.touch.trigger) {
        if (event.type == EventType::kEnter) {
          listener.OnTriggerEnter(*other);
        } else if (event.type == EventType::kExit) {
          listener.OnTriggerExit(*other);
        }
      } else if (event.type == EventType::kEnter) {
        listener.OnCollisionEnter(collision);
      } else if (event.type == EventType::kStay) {
        listener.OnCollisionStay(collision);
      } else {
        listener.OnCollisionExit(collision);
      }
    });
  }
}

// The key may be on either side of a pair, so the whole map is scanned. With its pairs gone, the
// collider's next touch counts as an enter.
void PhysicsWorld::Native::ForgetPairs(const Collider& collider) {
  const std::uint64_t key = KeyOf(collider);
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->first.first == key || it->first.second == key) {
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kestrel
