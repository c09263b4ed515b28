/*
 * Answers ray, line, sphere sweep and sphere overlap questions about the physics world. A query
 * rejects unusable input, calls RefreshForQuery so shapes and proxies are current, then collects
 * hits through a callback. Filtering happens twice: QueryAccepts drops whole objects by their
 * proxy before shape tests, and ColliderAccepts checks the collider that a hit resolves to. Rays
 * walk a candidate list cached in Native, while sweeps and overlaps go through Bullet's own world
 * tests. Mesh ray hits also gain a triangle index and, where the mesh has them, texture
 * coordinates.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/private/physics_native.h"
#include "platform/physics/rigid_body.h"

// Rays, sphere sweeps and sphere overlaps against the world as the last refresh left it.

namespace kestrel {

using physics_detail::ColliderNative;
using physics_detail::FromBt;
using physics_detail::IsFinite;
using physics_detail::Proxy;
using physics_detail::ProxyOf;
using physics_detail::ToBt;

namespace {

// Unlimited rays and sweeps end here.
constexpr float kQueryReach = 1.0e6f;

// The coarse test, made before shape work. A body's proxy carries the union of its children's
// layers, so passing here means only that some child may match; the hit itself still needs
// ColliderAccepts.
bool QueryAccepts(const Proxy* proxy, LayerMask mask, TriggerPolicy triggers) {
  if (proxy == nullptr) {
    return false;
  }
  if (proxy->trigger && triggers == TriggerPolicy::kIgnore) {
    return false;
  }
  return (proxy->layers & mask) != 0;
}

// The exact test, made on the collider a hit resolved to. With a body holding children on layers 1
// and 2 and a mask of layer 2 alone, QueryAccepts lets the body through and this drops hits on the
// layer 1 child.
bool ColliderAccepts(const Collider* collider, LayerMask mask) {
  return collider != nullptr && (LayerBit(collider->GetObject().Layer()) & mask) != 0;
}

}  // namespace

// Holds no state of its own: its functions are static, and what has to last from one query to the
// next lives in Native.
struct PhysicsWorld::Queries {
  // The collider a query hit, when its layer is in `mask`; `triangle` is the mesh triangle hit,
  // or -1 for a shape that is not a mesh part.
  static Collider* AcceptedHit(const btCollisionObject* object,
                               const btCollisionWorld::LocalShapeInfo* shape, LayerMask mask,
                               int& triangle) {
    // Bullet gives no shape info for a plain convex shape. For a compound child it gives part -1
    // with the child's index, and for a triangle a part of 0 or more with the triangle's index.
    const int part = shape != nullptr ? shape->m_shapePart : -1;
    const int index = shape != nullptr ? shape->m_triangleIndex : -1;
    Collider* found = Native::ResolveCollider(ProxyOf(object), part, index);
    if (!ColliderAccepts(found, mask)) {
      return nullptr;
    }
    // The index counts as a triangle only beside a real part: part 0 with index 7 gives triangle
    // 7, while part -1 with index 2 means compound child 2 and gives -1.
    triangle = part >= 0 ? index : -1;
    return found;
  }

  // Bullet's closest-hit callback of a query, keeping only colliders whose layer is in `mask`
  // and whose trigger policy allows them.
  template <typename Closest, typename Result>
  struct FilteredCallback : Closest {
    FilteredCallback(const btVector3& from, const btVector3& to, LayerMask mask_in,
                     TriggerPolicy triggers_in)
        : Closest(from, to), mask(mask_in), triggers(triggers_in) {}
    // Bullet asks this during a sweep before it tests the shape. RayTest calls the single-object
    // test directly and does not come through here, which is why RayCandidatesOf applies the same
    // QueryAccepts.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return QueryAccepts(ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                          triggers);
    }
    // Handles one hit from Bullet and returns the fraction beyond which later hits may be ignored.
    // A refused hit returns the current fraction unchanged, so it cannot hide an accepted collider
    // behind it.
    btScalar Keep(const btCollisionObject* object, Result& result, bool normal_in_world) {
      int hit_triangle = -1;
      Collider* found = AcceptedHit(object, result.m_localShapeInfo, mask, hit_triangle);
      if (found == nullptr) {
        return this->m_closestHitFraction;
      }
      // Bullet reports only hits nearer than the closest so far, so overwriting is right, and
      // collider and triangle stay in step with the point and normal the base class stores below.
      collider = found;
      triangle = hit_triangle;
      return Closest::addSingleResult(result, normal_in_world);
    }
    // The closest kept hit of a query that reached `reach` metres.
    void Fill(float reach, RaycastHit& hit) const {
      // Needs a kept hit, since the collider is dereferenced below; callers check for null first.
      hit.point = FromBt(this->m_hitPointWorld);
      hit.normal = FromBt(this->m_hitNormalWorld).Normalized();
      // The fraction runs from 0 to 1 along the query: 0.2 of a 50 metre reach is 10 metres. For a
      // sweep this is how far the sphere's centre travelled, not the distance to the contact
      // point.
      hit.distance = static_cast<float>(this->m_closestHitFraction) * reach;
      hit.collider = collider;
      hit.body = collider->AttachedBody();
    }
    LayerMask mask;
    TriggerPolicy triggers;
    Collider* collider = nullptr;
    int triangle = -1;
  };

  struct RayCallback : FilteredCallback<btCollisionWorld::ClosestRayResultCallback,
                                        btCollisionWorld::LocalRayResult> {
    using FilteredCallback::FilteredCallback;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normal_in_world) override {
      return Keep(result.m_collisionObject, result, normal_in_world);
    }
  };

  struct SphereCallback : FilteredCallback<btCollisionWorld::ClosestConvexResultCallback,
                                           btCollisionWorld::LocalConvexResult> {
    using FilteredCallback::FilteredCallback;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normal_in_world) override {
      return Keep(result.m_hitCollisionObject, result, normal_in_world);
    }
  };

  // Gathers the distinct colliders the probe touches, in the order Bullet first reports them.
  struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probe_in, LayerMask mask_in, TriggerPolicy triggers_in)
        : probe(probe_in), mask(mask_in), triggers(triggers_in) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return QueryAccepts(ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                          triggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0,
                             int part0, int index0, const btCollisionObjectWrapper* wrap1,
                             int part1, int index1) override {
      // Bullet also reports points within the collision margins that are still apart; a positive
      // distance means a gap, so it is no overlap.
      if (point.getDistance() > 0.0f) {
        return 0.0f;
      }
      // The probe can be on either side of the pair, so part and index must be taken from the same
      // side as the other object.
      const bool first_is_probe = wrap0->getCollisionObject() == probe;
      const btCollisionObject* other =
          first_is_probe ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
      Collider* found = Native::ResolveCollider(ProxyOf(other), first_is_probe ? part1 : part0,
                                                first_is_probe ? index1 : index0);
      // One collider can yield many points, such as a sphere resting on three triangles of a mesh;
      // the set lets it into the list once.
      if (ColliderAccepts(found, mask) && seen.insert(found).second) {
        colliders.push_back(found);
      }
      return 0.0f;
    }
    const btCollisionObject* probe;
    LayerMask mask;
    TriggerPolicy triggers;
    std::set<const Collider*> seen;
    std::vector<Collider*> colliders;
  };

  // The objects the mask and trigger policy let through, kept for the next rays that ask the
  // same while no object joined or left.
  static const std::vector<btCollisionObject*>& RayCandidatesOf(Native& native, LayerMask mask,
                                                                TriggerPolicy triggers) {
    // A layer or trigger change reaches a proxy through a remove and an add during the refresh, so
    // it too ends the life of a kept list.
    const std::uint64_t membership = native.dynamics.Membership();
    for (Native::RayCandidates& kept : native.ray_candidates) {
      if (kept.valid && kept.membership == membership && kept.mask == mask &&
          kept.triggers == triggers) {
        return kept.objects;
      }
    }
    // Slots are overwritten in turn, however recently they were used. The returned reference holds
    // only until its slot is refilled, so it must not be stored.
    Native::RayCandidates& fresh = native.ray_candidates[native.next_ray_candidates];
    native.next_ray_candidates = (native.next_ray_candidates + 1) % native.ray_candidates.size();
    fresh.membership = membership;
    fresh.mask = mask;
    fresh.triggers = triggers;
    fresh.valid = true;
    fresh.objects.clear();
    const btCollisionObjectArray& objects = native.dynamics.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* object = objects[i];
      // RayTest reads bounds through the broadphase handle without a check, so an object lacking
      // one has to be left out here.
      if (object->getBroadphaseHandle() != nullptr &&
          QueryAccepts(ProxyOf(object), mask, triggers)) {
        fresh.objects.push_back(object);
      }
    }
    return fresh.objects;
  }

  // Every object the mask and trigger policy let through whose bounds the ray crosses gets the
  // exact shape test, as Bullet's own world ray test does. A world here holds a few dozen
  // objects, and walking their bounds in a row costs a fraction of walking the broadphase tree;
  // the bounds tested are the objects' own, which the tree's fattened ones contain, and the
  // closest hit is kept whatever the order, so the answer is the same.
  static void RayTest(Native& native, const btVector3& from, const btVector3& to,
                      RayCallback& callback) {
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    unsigned signs[3];
    for (int axis = 0; axis < 3; ++axis) {
      // An axis the ray does not move along gets a huge number in place of a division by zero. A
      // ray along (0, 0, -1) has an inverse of -1 on z and signs of 0, 0, 1.
      inverse[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT)
                                                       : btScalar(1.0) / direction[axis];
      // Picks which corner the slab test meets first on this axis: 0 for the minimum, 1 for the
      // maximum when the ray runs backwards.
      signs[axis] = inverse[axis] < btScalar(0.0) ? 1u : 0u;
    }
    // The direction has unit length, so this is the ray's length in metres, the unit the bounds
    // test measures in.
    const btScalar lambda_max = direction.dot(to - from);
    btTransform from_pose = btTransform::getIdentity();
    from_pose.setOrigin(from);
    btTransform to_pose = btTransform::getIdentity();
    to_pose.setOrigin(to);
    for (btCollisionObject* object : RayCandidatesOf(native, callback.mask, callback.triggers)) {
      // A hit at the very start cannot be beaten.
      if (callback.m_closestHitFraction == btScalar(0.0)) {
        return;
      }
      const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
      const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
      btScalar entry = btScalar(1.0);
      // The bounds are tested against the whole ray, not the part up to the closest hit; the shape
      // test that follows discards anything farther.
      if (!btRayAabb2(from, inverse, signs, bounds, entry, btScalar(0.0), lambda_max)) {
        continue;
      }
      btCollisionWorld::rayTestSingle(from_pose, to_pose, object, object->getCollisionShape(),
                                      object->getWorldTransform(), callback);
    }
  }

  // Texture coordinate at `point` on a triangle of a stand-alone mesh collider.
  static void FillMeshHit(const Collider& collider, int triangle, RaycastHit& hit) {
    const ColliderNative& native = *collider.native_;
    // Convex meshes keep no triangle list, so they stop here, as do hits without a triangle. The
    // hit then keeps its default triangle index and texture coordinate.
    if (collider.Shape() != ColliderShape::kMesh || triangle < 0 ||
        triangle >= static_cast<int>(native.mesh_triangles.size()) || !native.object) {
      return;
    }
    const auto& mesh = static_cast<const MeshCollider&>(collider);
    // Bullet counts only the triangles BuildShape kept. If the collider's triangle 1 was dropped,
    // Bullet's triangle 1 is the collider's triangle 2, and callers are given the latter.
    const int source = native.mesh_triangles[triangle];
    hit.triangle_index = source;
    if (mesh.uvs.size() != mesh.vertices.size()) {
      return;
    }
    const btTransform& world = native.object->getWorldTransform();
    int corner[3];
    btVector3 p[3];
    for (int k = 0; k < 3; ++k) {
      // Vertices lie packed in threes and already carry the object's scale, so corner 5 starts at
      // element 15 and only the rigid world pose is applied.
      corner[k] = native.mesh_indices[3 * triangle + k];
      const btScalar* v = &native.mesh_vertices[3 * corner[k]];
      p[k] = world(btVector3(v[0], v[1], v[2]));
    }
    const btVector3 e1 = p[1] - p[0];
    const btVector3 e2 = p[2] - p[0];
    const btVector3 q = ToBt(hit.point) - p[0];
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const btScalar q1 = q.dot(e1), q2 = q.dot(e2);
    // Solves q = v * e1 + w * e2 by dot products. With e1 = (2, 0, 0), e2 = (0, 2, 0) and q = (1,
    // 0.5, 0) the denominator is 16, v is 0.5, w is 0.25 and u is 0.25.
    const btScalar denominator = d11 * d22 - d12 * d12;
    // This is the square of twice the triangle's area, so slivers and tiny triangles would divide
    // by almost nothing: legs of 0.5 mm give about 6e-14 and leave the texture coordinate unset.
    if (std::fabs(denominator) < btScalar(1e-12)) {
      return;
    }
    const float v = static_cast<float>((d22 * q1 - d12 * q2) / denominator);
    const float w = static_cast<float>((d11 * q2 - d12 * q1) / denominator);
    const float u = 1.0f - v - w;
    hit.texture_coord = mesh.uvs[corner[0]] * u + mesh.uvs[corner[1]] * v + mesh.uvs[corner[2]] * w;
  }
};

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float max_distance,
                           LayerMask mask, TriggerPolicy triggers) {
  // Reset first, so a rejected or missing ray leaves no trace of an earlier hit in the caller's
  // struct.
  hit = RaycastHit();
  const Vector3 unit = direction.Normalized();
  if (!IsFinite(origin) || !IsFinite(unit) || unit == Vector3::Zero() || std::isnan(max_distance) ||
      !(max_distance > 0.0f)) {
    return false;
  }
  // An infinite max_distance passes the checks above and becomes a finite end point here.
  const float reach = std::min(max_distance, kQueryReach);
  RefreshForQuery();
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * reach);
  Queries::RayCallback callback(from, to, mask, triggers);
  Queries::RayTest(*native_, from, to, callback);
  if (!callback.hasHit() || callback.collider == nullptr) {
    return false;
  }
  callback.Fill(reach, hit);
  // Must follow Fill, because the texture coordinate is worked out from hit.point.
  Queries::FillMeshHit(*callback.collider, callback.triangle, hit);
  return true;
}

bool PhysicsWorld::Linecast(Vector3 from, Vector3 to, RaycastHit& hit, LayerMask mask,
                            TriggerPolicy triggers) {
  const Vector3 span = to - from;
  const float length = span.Length();
  hit = RaycastHit();
  // Written as a negation so that a NaN length is refused along with points that practically
  // coincide.
  if (!(length > 1e-6f)) {
    return false;
  }
  // The span need not be a unit vector, as Raycast normalizes it. A segment longer than
  // kQueryReach is tested only up to that reach.
  return Raycast(from, span, hit, length, mask, triggers);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float max_distance, LayerMask mask, TriggerPolicy triggers) {
  hit = RaycastHit();
  const Vector3 unit = direction.Normalized();
  if (!IsFinite(origin) || !IsFinite(unit) || unit == Vector3::Zero() || !(radius > 0.0f) ||
      !std::isfinite(radius) || std::isnan(max_distance) || !(max_distance > 0.0f)) {
    return false;
  }
  const float reach = std::min(max_distance, kQueryReach);
  RefreshForQuery();
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * reach);
  btSphereShape sphere(radius);
  Queries::SphereCallback callback(from, to, mask, triggers);
  native_->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), callback);
  if (!callback.hasHit() || callback.collider == nullptr) {
    return false;
  }
  // A sphere of radius 0.5 swept at a wall 10 metres away reports a distance of about 9.5.
  // Triangle index and texture coordinate stay at their defaults, since FillMeshHit is for rays.
  callback.Fill(reach, hit);
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius, LayerMask mask,
                                                   TriggerPolicy triggers) {
  if (!IsFinite(centre) || !(radius > 0.0f) || !std::isfinite(radius)) {
    return {};
  }
  RefreshForQuery();
  btSphereShape sphere(radius);
  // The probe is never added to the world; contactTest needs just its shape and pose. Both live on
  // the stack and end with this call.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  Queries::OverlapCallback callback(&probe, mask, triggers);
  native_->dynamics.contactTest(&probe, callback);
  // A member of a local is not moved implicitly on return, so without the move the vector would be
  // copied.
  return std::move(callback.colliders);
}

}  // namespace kestrel
