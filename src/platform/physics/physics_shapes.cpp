/*
 * Keeps the Bullet objects in step with the colliders and bodies of the world. Refresh drives the
 * work in a fixed order: bodies get their rigid bodies, changed colliders are detached, rebuilt
 * and attached, and only then are the compounds of dirty bodies rebuilt, because those need the
 * finished shapes, offsets and volumes. A body's children list and dirty flag carry the news from
 * colliders to compounds. ResolveCollider uses the proxies and child order set up here to lead a
 * hit back to its collider.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/private/physics_native.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain_collider.h"

// Colliders become Bullet shapes and bodies become compounds of their colliders' shapes, with
// mass properties summed from the children; a hit on a compound is traced back to its collider.

namespace kestrel {

using physics_detail::BodyNative;
using physics_detail::ColliderNative;
using physics_detail::ObjectPose;
using physics_detail::Proxy;
using physics_detail::ToBt;

namespace {

// Floor for sizes, so a zero size or scale still gives a shape with some thickness. It also serves
// as the smallest mesh volume.
constexpr btScalar kMinExtent = 1.0e-4f;
constexpr float kPi = 3.14159265358979f;

Vector3 Abs(Vector3 v) {
  return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// The object's lossy scale from the local scales alone, multiplied from the root down as the
// transform does, so it reads the same bits without working out every moved pose each step.
Vector3 ChainScale(const Object& object) {
  constexpr int kDepth = 32;
  const Object* chain[kDepth];
  int depth = 0;
  for (const Object* at = &object; at != nullptr; at = at->Parent()) {
    // Reached only with a 33rd object in the chain; such deep hierarchies take the transform's own
    // answer.
    if (depth == kDepth) {
      return object.GetTransform().LossyScale();
    }
    chain[depth++] = at;
  }
  // The chain was filled from the object upwards, so its last entry is the root. Scales of 2 at
  // the root, 3 below it and 0.5 on the object multiply as (2 * 3) * 0.5 = 3; another order could
  // round differently.
  Vector3 scale = chain[depth - 1]->GetTransform().LocalScale();
  for (int i = depth - 2; i >= 0; --i) {
    scale = Vector3::Scale(scale, chain[i]->GetTransform().LocalScale());
  }
  return scale;
}

}  // namespace

Collider* PhysicsWorld::Native::ChildCollider(RigidBody* body, int index) {
  if (body == nullptr || !body->native_ || body->native_->children.empty()) {
    return nullptr;
  }
  const auto& children = body->native_->children;
  // An index out of range falls back to the first child, so a hit on a body with children still
  // names a collider.
  return index >= 0 && index < static_cast<int>(children.size()) ? children[index]
                                                                 : children.front();
}

// The collider a hit on `proxy` refers to; compounds name their child in the shape info.
Collider* PhysicsWorld::Native::ResolveCollider(const Proxy* proxy, int shape_part, int index) {
  if (proxy == nullptr) {
    return nullptr;
  }
  // Set only for colliders with a Bullet object of their own, meaning triggers and colliders
  // without a body. The proxy of a rigid body names just the body.
  if (proxy->collider != nullptr) {
    return proxy->collider;
  }
  // Here the index is the child's place in the compound, which equals its place in the body's list
  // because RebuildCompound adds the shapes in list order.
  if (shape_part == -1) {
    return ChildCollider(proxy->body, index);
  }
  // A triangle of a mesh inside a compound: the first mesh child.
  if (proxy->body != nullptr && proxy->body->native_) {
    for (Collider* child : proxy->body->native_->children) {
      if (child->Shape() == ColliderShape::kMesh) {
        return child;
      }
    }
  }
  return ChildCollider(proxy->body, 0);
}

// Finds the nearest body at or above the object. A body belonging to another world is passed over
// and the search goes on upwards.
RigidBody* PhysicsWorld::Native::FindBody(const Object& object) const {
  for (const Object* at = &object; at != nullptr; at = at->Parent()) {
    for (size_t i = 0; i < at->ComponentCount(); ++i) {
      auto* body = dynamic_cast<RigidBody*>(at->ComponentAt(i));
      if (body != nullptr && body->physics_ == &owner && body->native_) {
        return body;
      }
    }
  }
  return nullptr;
}

void PhysicsWorld::Native::EnsureBody(RigidBody& body) {
  BodyNative& native = *body.native_;
  // Calling this again is harmless: a body that already has its rigid body is left as it is.
  if (native.rigid) {
    return;
  }
  // An empty compound and a made-up inertia only satisfy the constructor. The dirty flag below
  // makes RebuildCompound put in the real ones before the body enters the world.
  native.compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, native.compound.get(),
                                                btVector3(1, 1, 1));
  native.rigid = std::make_unique<btRigidBody>(info);
  native.proxy.body = &body;
  native.rigid->setUserPointer(&native.proxy);
  native.dirty = true;
  // Until a pose has been written, RebuildCompound places the body at its joined_pose instead of
  // the object's present one.
  native.has_written = false;
}

// Fills in shape, offset, volume, centre of mass and inertia for a mass of one. The scale must not
// be negative, which RefreshCollider ensures with Abs. When the collider's data is unusable the
// shape stays null, and Attach then leaves the collider out of the world.
void PhysicsWorld::Native::BuildShape(Collider& collider, Vector3 scale) {
  ColliderNative& native = *collider.native_;
  // The order matters: the shape points at the mesh and the mesh at the arrays, so users go before
  // what they use. A compound may still point at the old shape here; Detach has marked its body
  // dirty, and the compound must not be used before it is rebuilt.
  native.shape.reset();
  native.mesh.reset();
  native.mesh_vertices.clear();
  native.mesh_indices.clear();
  native.mesh_triangles.clear();
  native.heights.clear();
  native.volume = 0.0f;
  native.unit_inertia = btVector3(0, 0, 0);
  btVector3 centre = ToBt(Vector3::Scale(collider.center, scale));
  btVector3 mass_centre(0, 0, 0);
  const std::string& name = collider.GetObject().Name();

  switch (collider.Shape()) {
    case ColliderShape::kBox: {
      const auto& box = static_cast<const BoxCollider&>(collider);
      const Vector3 half = Abs(Vector3::Scale(box.size, scale)) * 0.5f;
      // A size of (2, 0, 1) at scale 1 gives half extents of 1, 0.0001 and 0.5.
      const btVector3 h(std::max<btScalar>(half.x, kMinExtent),
                        std::max<btScalar>(half.y, kMinExtent),
                        std::max<btScalar>(half.z, kMinExtent));
      auto shape = std::make_unique<btBoxShape>(h);
      // Bullet keeps the margin inside the box; thin boxes need a thinner one.
      shape->setMargin(std::min<btScalar>(shape->getMargin(), h[h.minAxis()] * 0.5f));
      native.shape = std::move(shape);
      native.volume = 8.0f * h.x() * h.y() * h.z();
      // Inertia for a mass of one; RebuildCompound applies the real mass later. A unit cube has
      // half extents of 0.5 and gets (0.25 + 0.25) / 3 = 1/6 on each axis.
      native.unit_inertia = btVector3(h.y() * h.y() + h.z() * h.z(), h.x() * h.x() + h.z() * h.z(),
                                      h.x() * h.x() + h.y() * h.y()) /
                            3.0f;
      break;
    }
    case ColliderShape::kSphere: {
      const auto& sphere = static_cast<const SphereCollider&>(collider);
      // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      const float r =
          std::max(std::fabs(sphere.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
      native.shape = std::make_unique<btSphereShape>(r);
      native.volume = 4.0f / 3.0f * kPi * r * r * r;
      native.unit_inertia = btVector3(1, 1, 1) * (0.4f * r * r);
      break;
    }
    case ColliderShape::kCapsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(collider);
      const int axis = std::clamp(capsule.direction, 0, 2);
      const float axis_scale = axis == 0 ? scale.x : (axis == 1 ? scale.y : scale.z);
      // The radius follows the larger of the two scales across the axis, and the height follows
      // the one along it.
      const float side_scale = axis == 0   ? std::max(scale.y, scale.z)
                               : axis == 1 ? std::max(scale.x, scale.z)
                                           : std::max(scale.x, scale.y);
      const float r = std::max(std::fabs(capsule.radius) * side_scale, kMinExtent);
      // The collider's height includes both caps, but Bullet wants the straight part only. Height
      // 2 with radius 0.5 leaves 1; a height below twice the radius leaves 0, which is a sphere.
      const float cylinder = std::max(std::fabs(capsule.height) * axis_scale - 2.0f * r, 0.0f);
      if (axis == 0) {
        native.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (axis == 1) {
        native.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      } else {
        native.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      }
      const float v_cylinder = kPi * r * r * cylinder;
      const float v_caps = 4.0f / 3.0f * kPi * r * r * r;
      native.volume = v_cylinder + v_caps;
      // Shares of the mass held by the cylinder and by the two caps. For radius 0.5 and a straight
      // part of 1 they are 0.6 and 0.4.
      const float wc = v_cylinder / native.volume;
      const float ws = v_caps / native.volume;
      const float along = wc * 0.5f * r * r + ws * 0.4f * r * r;
      // Each cap is a half sphere moved out to its end of the cylinder, hence the terms that grow
      // with the length. Continuing the example, along is 0.115 and across is 0.3025; with no
      // straight part both become 0.4 * r * r.
      const float across = wc * (cylinder * cylinder / 12.0f + r * r / 4.0f) +
                           ws * (0.4f * r * r + cylinder * cylinder / 4.0f + 0.375f * cylinder * r);
      native.unit_inertia = btVector3(across, across, across);
      native.unit_inertia[axis] = along;
      break;
    }
    case ColliderShape::kMesh: {
      const auto& mesh = static_cast<const MeshCollider&>(collider);
      if (mesh.vertices.empty()) {
        Log::Error("[Physics] MeshCollider on '{0}' has no vertices", name);
        break;
      }
      // Starts inside out, so the first vertex sets both corners.
      btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
      btVector3 high = -low;
      for (const Vector3& vertex : mesh.vertices) {
        const btVector3 v = ToBt(Vector3::Scale(vertex, scale));
        native.mesh_vertices.insert(native.mesh_vertices.end(), {v.x(), v.y(), v.z()});
        low.setMin(v);
        high.setMax(v);
      }
      if (mesh.convex) {
        auto hull = std::make_unique<btConvexHullShape>(native.mesh_vertices.data(),
                                                        static_cast<int>(mesh.vertices.size()),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->setMargin(0.01f);
        native.shape = std::move(hull);
      } else {
        const int vertex_count = static_cast<int>(mesh.vertices.size());
        bool dropped = false;
        // The bound leaves out an incomplete last triangle: 7 indices give triangles at 0 and 3,
        // and the remainder triggers the warning below.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
          const int i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
          if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertex_count || i1 >= vertex_count ||
              i2 >= vertex_count) {
            dropped = true;
            continue;
          }
          native.mesh_indices.insert(native.mesh_indices.end(), {i0, i1, i2});
          // Dropped triangles shift Bullet's numbering, so the original number is kept for ray
          // hits to report.
          native.mesh_triangles.push_back(static_cast<int>(t / 3));
        }
        if (dropped || mesh.indices.size() % 3 != 0) {
          Log::Warning("[Physics] MeshCollider on '{0}': triangles with bad indices dropped", name);
        }
        if (native.mesh_triangles.empty()) {
          Log::Error("[Physics] MeshCollider on '{0}' has no valid triangles", name);
          break;
        }
        // Bullet keeps pointers into these arrays and copies nothing, so they must not be resized
        // or freed while the shape lives.
        native.mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(native.mesh_triangles.size()), native.mesh_indices.data(),
            static_cast<int>(3 * sizeof(int)), vertex_count, native.mesh_vertices.data(),
            static_cast<int>(3 * sizeof(btScalar)));
        native.shape = std::make_unique<btBvhTriangleMeshShape>(native.mesh.get(), true);
      }
      // Mass properties come from the bounding box, not the true surface. Corners (0, 0, 0) and
      // (2, 4, 2) give half extents (1, 2, 1), a volume of 16 and a centre of mass at (1, 2, 1).
      const btVector3 half = (high - low) * 0.5f;
      mass_centre = (high + low) * 0.5f;
      // A flat mesh has a box of no volume; the floor keeps its weight in the compound above zero.
      native.volume = std::max<btScalar>(8.0f * half.x() * half.y() * half.z(), kMinExtent);
      native.unit_inertia = btVector3(half.y() * half.y() + half.z() * half.z(),
                                      half.x() * half.x() + half.z() * half.z(),
                                      half.x() * half.x() + half.y() * half.y()) /
                            3.0f;
      break;
    }
    case ColliderShape::kTerrain: {
      const auto& terrain = static_cast<const TerrainCollider&>(collider);
      // Two samples a side is the least that makes a cell, and the spacing below divides by one
      // less than the count.
      if (terrain.columns < 2 || terrain.rows < 2 ||
          terrain.heights.size() !=
              static_cast<size_t>(terrain.columns) * static_cast<size_t>(terrain.rows)) {
        Log::Error("[Physics] TerrainCollider on '{0}' has no valid heights", name);
        break;
      }
      // Bullet reads the heights through a pointer for as long as the shape lives, so the
      // collider's native side holds its own copy.
      native.heights = terrain.heights;
      float low = native.heights.front(), high = native.heights.front();
      for (float& height : native.heights) {
        if (!std::isfinite(height)) {
          height = 0.0f;
        }
        low = std::min(low, height);
        high = std::max(high, height);
      }
      auto field = std::make_unique<btHeightfieldTerrainShape>(
          terrain.columns, terrain.rows, native.heights.data(), low, high, 1, false);
      // There is one gap fewer than there are samples: 100 metres over 11 columns is a step of 10.
      const float step_x =
          std::max(std::fabs(terrain.size.x * scale.x) / (terrain.columns - 1), kMinExtent);
      const float step_z =
          std::max(std::fabs(terrain.size.z * scale.z) / (terrain.rows - 1), kMinExtent);
      field->setLocalScaling(btVector3(step_x, std::max(scale.y, kMinExtent), step_z));
      field->buildAccelerator();
      // Bullet centres the field on its bounds; ours starts at the object's origin.
      centre += btVector3(step_x * (terrain.columns - 1) * 0.5f, (low + high) * 0.5f * scale.y,
                          step_z * (terrain.rows - 1) * 0.5f);
      native.shape = std::move(field);
      // Level ground has no height range, so the half height is kept at 0.5 or more to give the
      // terrain some volume.
      const btVector3 half(step_x * (terrain.columns - 1) * 0.5f,
                           std::max((high - low) * 0.5f, 0.5f), step_z * (terrain.rows - 1) * 0.5f);
      native.volume = 8.0f * half.x() * half.y() * half.z();
      native.unit_inertia = btVector3(half.y() * half.y() + half.z() * half.z(),
                                      half.x() * half.x() + half.z() * half.z(),
                                      half.x() * half.x() + half.y() * half.y()) /
                            3.0f;
      break;
    }
  }
  // The offset only shifts: a collider has no turn of its own relative to its object.
  native.offset = btTransform(btQuaternion::getIdentity(), centre);
  native.mass_centre = mass_centre;
}

// Takes the collider out of the world or out of its body's list, whichever it is in. It relies on
// native.body still naming the old body, so it must run before a new one is stored.
void PhysicsWorld::Native::Detach(Collider& collider) {
  ColliderNative& native = *collider.native_;
  if (native.in_world) {
    dynamics.removeCollisionObject(native.object.get());
    native.in_world = false;
  }
  if (native.child_index >= 0 && native.body != nullptr && native.body->native_) {
    auto& children = native.body->native_->children;
    // The siblings keep their order but move up, so their child_index is out of date until the
    // dirty body is rebuilt.
    children.erase(std::remove(children.begin(), children.end(), &collider), children.end());
    native.body->native_->dirty = true;
  }
  native.child_index = -1;
}

// Puts a built collider into the world, either as an object of its own or as a child of its body.
// Call it once after Detach; a second call in a row would list a solid child twice.
void PhysicsWorld::Native::Attach(Collider& collider) {
  ColliderNative& native = *collider.native_;
  if (!native.shape) {
    return;
  }
  // Used up by the first attach that has a shape. That one starts at the pose noted when the
  // collider joined, later ones at the collider's current pose.
  const bool fresh = native.fresh;
  native.fresh = false;
  native.proxy.body = native.body;
  native.proxy.collider = &collider;
  // Queries filter on these copies, so a change of layer or trigger state takes effect only by
  // coming through here again.
  native.proxy.layers = LayerBit(collider.GetObject().Layer());
  native.proxy.trigger = collider.is_trigger;
  // A trigger under a body still gets its own object: the no-response flag applies to a whole
  // Bullet object, so inside the compound it would switch off its solid siblings too.
  if (collider.is_trigger || native.body == nullptr) {
    if (!native.object) {
      native.object = std::make_unique<btCollisionObject>();
    }
    native.object->setCollisionShape(native.shape.get());
    native.object->setUserPointer(&native.proxy);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.is_trigger) {
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    native.object->setCollisionFlags(flags);
    native.object->forceActivationState(DISABLE_DEACTIVATION);
    native.last_world = fresh ? native.joined_pose * native.offset : ColliderWorld(collider);
    native.has_last_world = true;
    native.has_pushed_stamp = false;
    native.has_synced_stamp = false;
    native.object->setWorldTransform(native.last_world);
    dynamics.addCollisionObject(native.object.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    native.in_world = true;
  } else {
    BodyNative& body = *native.body->native_;
    native.child_index = static_cast<int>(body.children.size());
    body.children.push_back(&collider);
    // The shape joins the compound later, in RebuildCompound; here the child is only listed.
    body.dirty = true;
  }
}

// Nearly every collider of nearly every refresh is as it was built, and each query batch asks:
// that answer comes from the plain values alone, before any of RefreshCollider's work.
bool PhysicsWorld::Native::AsBuilt(const Collider& collider, std::uint64_t scale_epoch) {
  // Must compare everything that RefreshCollider reacts to. A new property checked there but not
  // here would go unnoticed until something else changed.
  const ColliderNative& native = *collider.native_;
  const Object& object = collider.GetObject();
  return native.built && native.resolved && native.scale_epoch == scale_epoch &&
         native.seen_parent == object.Parent() && collider.revision_ == native.built_revision &&
         collider.is_trigger == native.built_trigger && object.Layer() == native.built_layer &&
         collider.center.x == native.built_center.x && collider.center.y == native.built_center.y &&
         collider.center.z == native.built_center.z &&
         collider.SameShapeParameters(native.built_parameters);
}

// Compares the collider with what was last built and does the least that brings it up to date.
// With resolve_all the body is looked up again even if the parent is the same.
void PhysicsWorld::Native::RefreshCollider(Collider& collider, bool resolve_all) {
  ColliderNative& native = *collider.native_;
  const Object& object = collider.GetObject();
  // No scale or parent anywhere changed since this collider's scale was last read: it stands.
  const std::uint64_t epoch = Transform::ScaleEpoch();
  const bool scale_current = native.built && native.scale_epoch == epoch;
  const Vector3 scale = scale_current ? native.built_scale : Abs(ChainScale(object));
  // Stored even if the scale turns out equal, so a scale change elsewhere costs this collider one
  // fresh read and no rebuild.
  native.scale_epoch = epoch;
  const bool shape_changed =
      !native.built || collider.ShapeParameters() != native.built_parameters ||
      !(scale == native.built_scale) || !(collider.center == native.built_center) ||
      collider.revision_ != native.built_revision;
  const bool kind_changed =
      collider.is_trigger != native.built_trigger || object.Layer() != native.built_layer;
  RigidBody* body = native.body;
  if (resolve_all || !native.resolved || native.seen_parent != object.Parent()) {
    body = FindBody(object);
    native.seen_parent = object.Parent();
    native.resolved = true;
  }
  // A body found again unchanged ends the work here, so a structure change elsewhere does not
  // disturb this collider.
  if (!shape_changed && !kind_changed && body == native.body) {
    return;
  }
  // Detach needs the old body and Attach the new body and shape, so the fields are updated between
  // the two.
  Detach(collider);
  // A change of layer, trigger state or body alone keeps the shape. A failed build is recorded as
  // built as well, so its error is logged once per change and not on each refresh.
  if (shape_changed) {
    BuildShape(collider, scale);
    native.built = true;
    native.built_parameters = collider.ShapeParameters();
    native.built_scale = scale;
    native.built_center = collider.center;
    native.built_revision = collider.revision_;
  }
  native.built_trigger = collider.is_trigger;
  native.built_layer = object.Layer();
  native.body = body;
  Attach(collider);
}

// Works out the body's centre of mass and principal axes, builds a compound around them and puts
// the rigid body back into the world. It expects EnsureBody to have run and each child to have a
// shape.
void PhysicsWorld::Native::RebuildCompound(RigidBody& body) {
  BodyNative& native = *body.native_;
  // Mass properties from the children, each weighted by its volume.
  float total_volume = 0.0f;
  btVector3 centre(0, 0, 0);
  std::vector<btTransform> frames;
  frames.reserve(native.children.size());
  for (Collider* child : native.children) {
    const ColliderNative& cn = *child->native_;
    frames.push_back(RelativePose(body, *child) * cn.offset);
    total_volume += cn.volume;
    // Weighted sum of the centres, divided by the total below. A volume of 1 at x = 0 and one of 3
    // at x = 4 give 12 / 4 = 3.
    centre += frames.back()(cn.mass_centre) * cn.volume;
  }
  native.principal.setIdentity();
  if (total_volume > 0.0f) {
    centre /= total_volume;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < native.children.size(); ++i) {
      const ColliderNative& cn = *native.children[i]->native_;
      const float weight = cn.volume / total_volume;
      const btMatrix3x3& basis = frames[i].getBasis();
      btMatrix3x3 local(cn.unit_inertia.x(), 0, 0, 0, cn.unit_inertia.y(), 0, 0, 0,
                        cn.unit_inertia.z());
      // Turns the child's inertia from its own axes into the body's axes so that the children can
      // be added up.
      btMatrix3x3 rotated = basis * local * basis.transpose();
      const btVector3 d = frames[i](cn.mass_centre) - centre;
      const btScalar d2 = d.length2();
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          // Parallel axis term for a child away from the common centre. An offset of (3, 0, 0)
          // adds 9 about y and z and nothing about x.
          const btScalar parallel = (r == c ? d2 : 0.0f) - d[r] * d[c];
          tensor[r][c] += weight * (rotated[r][c] + parallel);
        }
      }
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    // Bullet takes inertia as three numbers about the centre of mass. This finds the axes on which
    // the tensor is diagonal and leaves the three values on its diagonal.
    tensor.diagonalize(axes, btScalar(1e-5), 20);
    native.principal.setBasis(axes);
    native.principal.setOrigin(centre);
    native.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
  } else {
    // No colliders: a unit cube's inertia keeps the body turnable.
    native.inertia = btVector3(1, 1, 1) / 6.0f;
  }

  auto compound = std::make_unique<btCompoundShape>();
  // Shapes are stored relative to the principal frame, and the body's world pose below is
  // multiplied by that same frame. The two cancel, so the colliders stay where their objects are.
  const btTransform to_principal = native.principal.inverse();
  LayerMask layers = 0;
  for (size_t i = 0; i < native.children.size(); ++i) {
    Collider* child = native.children[i];
    ColliderNative& cn = *child->native_;
    compound->addChildShape(to_principal * frames[i], cn.shape.get());
    // Renumbers the children, closing gaps left by Detach.
    cn.child_index = static_cast<int>(i);
    cn.relative = RelativePose(body, *child);
    cn.relative_stamp = physics_detail::PathStamp(&body.GetObject(), child->GetObject());
    cn.has_relative_stamp = true;
    // The union lets a query reach the body if any child might match.
    layers |= LayerBit(child->GetObject().Layer());
  }
  native.proxy.layers = layers;

  // The body leaves the world before its shape, mass and flags change, and is added again with the
  // new ones.
  if (native.in_world) {
    dynamics.removeRigidBody(native.rigid.get());
    native.in_world = false;
  }
  btRigidBody& rigid = *native.rigid;
  // The rigid body must point at the new compound before the next line destroys the old one.
  rigid.setCollisionShape(compound.get());
  native.compound = std::move(compound);
  int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body.kinematic_) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    rigid.setMassProps(body.mass_, native.inertia * body.mass_);
  }
  // Comes after setMassProps, which marks a body of zero mass as static; the flags worked out
  // above replace that mark.
  rigid.setCollisionFlags(flags);
  // No gyroscopic term, no Bullet damping, no Bullet sleeping: the wrapper owns all three.
  rigid.setFlags(0);
  rigid.setDamping(0.0f, 0.0f);
  rigid.setSleepingThresholds(0.0f, 0.0f);
  // Velocities are taken from the body component, so a rebuild does not stop a moving body.
  rigid.setLinearVelocity(ToBt(body.Velocity()));
  rigid.setAngularVelocity(ToBt(body.AngularVelocity()));
  const btTransform pose =
      (native.has_written ? ObjectPose(body.GetObject()) : native.joined_pose) * native.principal;
  rigid.setWorldTransform(pose);
  // Without this Bullet would keep interpolating from the pose held before the rebuild.
  rigid.setInterpolationWorldTransform(pose);
  native.step_start = pose;
  // Needs the new pose, since the world inertia depends on the rotation.
  rigid.updateInertiaTensor();
  native.kinematic_in_world = body.kinematic_;
  // Cleared before the early return below, otherwise a kinematic body without solid children would
  // be rebuilt on each refresh.
  native.dirty = false;
  // A kinematic body without a solid collider (a round that carries only its trigger) can touch
  // nothing and is not integrated: kept out of Bullet, it costs the broadphase nothing when it
  // moves. Its triggers are objects of their own and sweep as before.
  if (body.kinematic_ && native.children.empty()) {
    return;
  }
  dynamics.addRigidBody(&rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Adding a dynamic body gives it the world's gravity, so it can be zeroed only afterwards.
  rigid.setGravity(btVector3(0, 0, 0));
  rigid.forceActivationState(DISABLE_DEACTIVATION);
  native.in_world = true;
}

// Brings the Bullet side up to date. When nothing has changed, it costs one AsBuilt check per
// collider and two comparisons per body.
void PhysicsWorld::Native::Refresh() {
  if (refilter) {
    refilter = false;
    for (Collider* collider : owner.colliders_) {
      ColliderNative& native = *collider->native_;
      if (native.in_world) {
        // Removing and adding again drops the pairs Bullet has cached, so they are filtered
        // afresh. Rigid bodies get the same effect from the rebuild that the dirty flag below
        // brings about.
        dynamics.removeCollisionObject(native.object.get());
        dynamics.addCollisionObject(native.object.get(), btBroadphaseProxy::DefaultFilter,
                                    btBroadphaseProxy::AllFilter);
      }
    }
    for (RigidBody* body : owner.bodies_) {
      if (body->native_->rigid) {
        body->native_->dirty = true;
      }
    }
  }
  // A body gets its Bullet side when it joins, and joining marks the structure.
  if (structure_dirty) {
    for (RigidBody* body : owner.bodies_) {
      EnsureBody(*body);
    }
  }
  // Kept before the flag is cleared, because the collider loop still needs to know.
  const bool resolve_all = structure_dirty;
  structure_dirty = false;
  const std::uint64_t scale_epoch = Transform::ScaleEpoch();
  for (Collider* collider : owner.colliders_) {
    if (resolve_all || !AsBuilt(*collider, scale_epoch)) {
      RefreshCollider(*collider, resolve_all);
    }
  }
  // Runs after the collider loop, so a body with three changed children is rebuilt once, not three
  // times. Switching a body to or from kinematic also ends up here.
  for (RigidBody* body : owner.bodies_) {
    BodyNative& native = *body->native_;
    if (native.dirty || native.kinematic_in_world != body->kinematic_) {
      RebuildCompound(*body);
    }
  }
}

}  // namespace kestrel
