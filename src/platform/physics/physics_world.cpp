#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_listener.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/private/bullet_bridge.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain_collider.h"

namespace kestrel {

using physics_detail::BodyNative;
using physics_detail::ColliderNative;
using physics_detail::FromBt;
using physics_detail::MakePose;
using physics_detail::Proxy;
using physics_detail::ToBt;

namespace {

// Manifold points farther apart than this do not count as touching.
constexpr btScalar kTouchDistance = 0.01f;
// A body whose kinetic energy per unit mass (0.5 v^2 + 0.5 w^2) stays below this for
// kSleepDelay seconds falls asleep; a sleeping body pushed faster than kWakeSpeed wakes.
constexpr float kSleepEnergy = 0.005f;
constexpr float kSleepDelay = 0.5f;
constexpr float kWakeSpeed = 0.05f;
// Unlimited rays and sweeps end here.
constexpr float kQueryReach = 1.0e6f;
constexpr btScalar kMinExtent = 1.0e-4f;
constexpr float kPi = 3.14159265358979f;

std::vector<std::pair<const World*, PhysicsWorld*>>& Registry() {
  static std::vector<std::pair<const World*, PhysicsWorld*>> registry;
  return registry;
}

Proxy* ProxyOf(const btCollisionObject* object) {
  return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

bool IsFinite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Vector3 Abs(Vector3 v) {
  return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-10)) {
    return false;
  }
  return std::fabs(a.getRotation().dot(b.getRotation())) > btScalar(1.0 - 1e-7);
}

btTransform ObjectPose(const Object& object) {
  const Transform& transform = object.GetTransform();
  return MakePose(transform.Position(), transform.Rotation());
}

std::uint64_t KeyOf(const Collider* collider) {
  return Handle<Collider>(collider).Id().Packed();
}

}  // namespace

struct PhysicsWorld::Native {
  // Decides which pairs of Bullet objects are tested at all: at least one side must move with a
  // body, the two may not belong to the same body, and some pair of their layers must collide.
  // Bullet's own groups would drop kinematic-static pairs, which must raise contacts here.
  struct PairFilter : btOverlapFilterCallback {
    const Native* native = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      return native->PairAllowed(ProxyOf(static_cast<btCollisionObject*>(a->m_clientObject)),
                                 ProxyOf(static_cast<btCollisionObject*>(b->m_clientObject)));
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
    const Proxy* self;
    Collider* collider;
  };

  explicit Native(PhysicsWorld& world)
      : owner(world),
        dispatcher(&configuration),
        dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    filter.native = this;
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Gravity and damping are applied by the wrapper before each step.
    dynamics.setGravity(btVector3(0, 0, 0));
  }

  bool LayerBitsCollide(LayerMask a, LayerMask b) const {
    for (int layer = 0; layer < 32 && a != 0; ++layer, a >>= 1) {
      if ((a & 1u) && (owner.matrix_[layer] & b)) {
        return true;
      }
    }
    return false;
  }

  bool PairAllowed(const Proxy* a, const Proxy* b) const {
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

  static Collider* ChildCollider(RigidBody* body, int index) {
    if (body == nullptr || !body->native_ || body->native_->children.empty()) {
      return nullptr;
    }
    const auto& children = body->native_->children;
    return index >= 0 && index < static_cast<int>(children.size()) ? children[index]
                                                                   : children.front();
  }

  // The collider a hit on `proxy` refers to; compounds name their child in the shape info.
  static Collider* ResolveCollider(const Proxy* proxy, int shape_part, int index) {
    if (proxy == nullptr) {
      return nullptr;
    }
    if (proxy->collider != nullptr) {
      return proxy->collider;
    }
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

  // ---- structure -------------------------------------------------------------------------

  RigidBody* FindBody(const Object& object) const {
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

  void EnsureBody(RigidBody& body) {
    BodyNative& native = *body.native_;
    if (native.rigid) {
      return;
    }
    native.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, native.compound.get(),
                                                  btVector3(1, 1, 1));
    native.rigid = std::make_unique<btRigidBody>(info);
    native.proxy.body = &body;
    native.rigid->setUserPointer(&native.proxy);
    native.dirty = true;
    native.has_written = false;
  }

  static btTransform ColliderWorld(const Collider& collider) {
    return ObjectPose(collider.GetObject()) * collider.native_->offset;
  }

  void BuildShape(Collider& collider, Vector3 scale) {
    ColliderNative& native = *collider.native_;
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
        const btVector3 h(std::max<btScalar>(half.x, kMinExtent),
                          std::max<btScalar>(half.y, kMinExtent),
                          std::max<btScalar>(half.z, kMinExtent));
        auto shape = std::make_unique<btBoxShape>(h);
        // Bullet keeps the margin inside the box; thin boxes need a thinner one.
        shape->setMargin(std::min<btScalar>(shape->getMargin(), h[h.minAxis()] * 0.5f));
        native.shape = std::move(shape);
        native.volume = 8.0f * h.x() * h.y() * h.z();
        native.unit_inertia =
            btVector3(h.y() * h.y() + h.z() * h.z(), h.x() * h.x() + h.z() * h.z(),
                      h.x() * h.x() + h.y() * h.y()) /
            3.0f;
        break;
      }
      case ColliderShape::kSphere: {
        const auto& sphere = static_cast<const SphereCollider&>(collider);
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
        const float side_scale = axis == 0   ? std::max(scale.y, scale.z)
                                 : axis == 1 ? std::max(scale.x, scale.z)
                                             : std::max(scale.x, scale.y);
        const float r = std::max(std::fabs(capsule.radius) * side_scale, kMinExtent);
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
        const float wc = v_cylinder / native.volume;
        const float ws = v_caps / native.volume;
        const float along = wc * 0.5f * r * r + ws * 0.4f * r * r;
        const float across =
            wc * (cylinder * cylinder / 12.0f + r * r / 4.0f) +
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
          for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const int i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertex_count || i1 >= vertex_count ||
                i2 >= vertex_count) {
              dropped = true;
              continue;
            }
            native.mesh_indices.insert(native.mesh_indices.end(), {i0, i1, i2});
            native.mesh_triangles.push_back(static_cast<int>(t / 3));
          }
          if (dropped || mesh.indices.size() % 3 != 0) {
            Log::Warning("[Physics] MeshCollider on '{0}': triangles with bad indices dropped",
                         name);
          }
          if (native.mesh_triangles.empty()) {
            Log::Error("[Physics] MeshCollider on '{0}' has no valid triangles", name);
            break;
          }
          native.mesh = std::make_unique<btTriangleIndexVertexArray>(
              static_cast<int>(native.mesh_triangles.size()), native.mesh_indices.data(),
              static_cast<int>(3 * sizeof(int)), vertex_count, native.mesh_vertices.data(),
              static_cast<int>(3 * sizeof(btScalar)));
          native.shape = std::make_unique<btBvhTriangleMeshShape>(native.mesh.get(), true);
        }
        const btVector3 half = (high - low) * 0.5f;
        mass_centre = (high + low) * 0.5f;
        native.volume = std::max<btScalar>(8.0f * half.x() * half.y() * half.z(), kMinExtent);
        native.unit_inertia = btVector3(half.y() * half.y() + half.z() * half.z(),
                                        half.x() * half.x() + half.z() * half.z(),
                                        half.x() * half.x() + half.y() * half.y()) /
                              3.0f;
        break;
      }
      case ColliderShape::kTerrain: {
        const auto& terrain = static_cast<const TerrainCollider&>(collider);
        if (terrain.columns < 2 || terrain.rows < 2 ||
            terrain.heights.size() !=
                static_cast<size_t>(terrain.columns) * static_cast<size_t>(terrain.rows)) {
          Log::Error("[Physics] TerrainCollider on '{0}' has no valid heights", name);
          break;
        }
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
        const btVector3 half(step_x * (terrain.columns - 1) * 0.5f,
                             std::max((high - low) * 0.5f, 0.5f),
                             step_z * (terrain.rows - 1) * 0.5f);
        native.volume = 8.0f * half.x() * half.y() * half.z();
        native.unit_inertia = btVector3(half.y() * half.y() + half.z() * half.z(),
                                        half.x() * half.x() + half.z() * half.z(),
                                        half.x() * half.x() + half.y() * half.y()) /
                              3.0f;
        break;
      }
    }
    native.offset = btTransform(btQuaternion::getIdentity(), centre);
    native.mass_centre = mass_centre;
  }

  void Detach(Collider& collider) {
    ColliderNative& native = *collider.native_;
    if (native.in_world) {
      dynamics.removeCollisionObject(native.object.get());
      native.in_world = false;
    }
    if (native.child_index >= 0 && native.body != nullptr && native.body->native_) {
      auto& children = native.body->native_->children;
      children.erase(std::remove(children.begin(), children.end(), &collider), children.end());
      native.body->native_->dirty = true;
    }
    native.child_index = -1;
  }

  void Attach(Collider& collider) {
    ColliderNative& native = *collider.native_;
    if (!native.shape) {
      return;
    }
    const bool fresh = native.fresh;
    native.fresh = false;
    native.proxy.body = native.body;
    native.proxy.collider = &collider;
    native.proxy.layers = LayerBit(collider.GetObject().Layer());
    native.proxy.trigger = collider.is_trigger;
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
      native.object->setWorldTransform(native.last_world);
      dynamics.addCollisionObject(native.object.get(), btBroadphaseProxy::DefaultFilter,
                                  btBroadphaseProxy::AllFilter);
      native.in_world = true;
    } else {
      BodyNative& body = *native.body->native_;
      native.child_index = static_cast<int>(body.children.size());
      body.children.push_back(&collider);
      body.dirty = true;
    }
  }

  void RefreshCollider(Collider& collider, bool resolve_all) {
    ColliderNative& native = *collider.native_;
    const Object& object = collider.GetObject();
    const Vector3 scale = Abs(object.GetTransform().LossyScale());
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
    if (!shape_changed && !kind_changed && body == native.body) {
      return;
    }
    Detach(collider);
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

  // The collider's pose in its body's object frame.
  static btTransform RelativePose(const RigidBody& body, const Collider& collider) {
    return ObjectPose(body.GetObject()).inverse() * ObjectPose(collider.GetObject());
  }

  void RebuildCompound(RigidBody& body) {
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
        btMatrix3x3 rotated = basis * local * basis.transpose();
        const btVector3 d = frames[i](cn.mass_centre) - centre;
        const btScalar d2 = d.length2();
        for (int r = 0; r < 3; ++r) {
          for (int c = 0; c < 3; ++c) {
            const btScalar parallel = (r == c ? d2 : 0.0f) - d[r] * d[c];
            tensor[r][c] += weight * (rotated[r][c] + parallel);
          }
        }
      }
      btMatrix3x3 axes;
      axes.setIdentity();
      tensor.diagonalize(axes, btScalar(1e-5), 20);
      native.principal.setBasis(axes);
      native.principal.setOrigin(centre);
      native.inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
    } else {
      // No colliders: a unit cube's inertia keeps the body turnable.
      native.inertia = btVector3(1, 1, 1) / 6.0f;
    }

    auto compound = std::make_unique<btCompoundShape>();
    const btTransform to_principal = native.principal.inverse();
    LayerMask layers = 0;
    for (size_t i = 0; i < native.children.size(); ++i) {
      Collider* child = native.children[i];
      ColliderNative& cn = *child->native_;
      compound->addChildShape(to_principal * frames[i], cn.shape.get());
      cn.child_index = static_cast<int>(i);
      cn.relative = RelativePose(body, *child);
      layers |= LayerBit(child->GetObject().Layer());
    }
    native.proxy.layers = layers;

    if (native.in_world) {
      dynamics.removeRigidBody(native.rigid.get());
      native.in_world = false;
    }
    btRigidBody& rigid = *native.rigid;
    rigid.setCollisionShape(compound.get());
    native.compound = std::move(compound);
    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.kinematic_) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      rigid.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
      rigid.setMassProps(body.mass_, native.inertia * body.mass_);
    }
    rigid.setCollisionFlags(flags);
    // No gyroscopic term, no Bullet damping, no Bullet sleeping: the wrapper owns all three.
    rigid.setFlags(0);
    rigid.setDamping(0.0f, 0.0f);
    rigid.setSleepingThresholds(0.0f, 0.0f);
    rigid.setLinearVelocity(ToBt(body.Velocity()));
    rigid.setAngularVelocity(ToBt(body.AngularVelocity()));
    const btTransform pose =
        (native.has_written ? ObjectPose(body.GetObject()) : native.joined_pose) * native.principal;
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    native.step_start = pose;
    rigid.updateInertiaTensor();
    dynamics.addRigidBody(&rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rigid.setGravity(btVector3(0, 0, 0));
    rigid.forceActivationState(DISABLE_DEACTIVATION);
    native.in_world = true;
    native.kinematic_in_world = body.kinematic_;
    native.dirty = false;
  }

  void Refresh() {
    if (refilter) {
      refilter = false;
      for (Collider* collider : owner.colliders_) {
        ColliderNative& native = *collider->native_;
        if (native.in_world) {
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
    for (RigidBody* body : owner.bodies_) {
      EnsureBody(*body);
    }
    const bool resolve_all = structure_dirty;
    structure_dirty = false;
    for (Collider* collider : owner.colliders_) {
      RefreshCollider(*collider, resolve_all);
    }
    for (RigidBody* body : owner.bodies_) {
      BodyNative& native = *body->native_;
      if (native.dirty || native.kinematic_in_world != body->kinematic_) {
        RebuildCompound(*body);
      }
    }
  }

  // ---- stepping --------------------------------------------------------------------------

  void UpdateChildPoses(RigidBody& body) {
    BodyNative& native = *body.native_;
    bool changed = false;
    const btTransform to_principal = native.principal.inverse();
    for (Collider* child : native.children) {
      ColliderNative& cn = *child->native_;
      const btTransform relative = RelativePose(body, *child);
      if (!NearlyEqual(relative, cn.relative)) {
        cn.relative = relative;
        native.compound->updateChildTransform(cn.child_index, to_principal * relative * cn.offset,
                                              false);
        changed = true;
      }
    }
    if (changed) {
      native.compound->recalculateLocalAabb();
    }
  }

  void PushBodyPoses(std::vector<Sweep>& sweeps) {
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
      btTransform target = start * native.principal.inverse();
      if (!IsFinite(position) || !IsFinite(rotation)) {
        // A broken pose never reaches Bullet: the object goes back to where the body is.
        Log::Error("[Physics] '{0}' was given a position or rotation that is not a number",
                   body->GetObject().Name());
        transform.SetPose(FromBt(target.getOrigin()), FromBt(target.getRotation()));
      } else if (!native.has_written || !(position == native.written_position) ||
                 !(rotation == native.written_rotation)) {
        target = MakePose(position, rotation);
        moved = true;
      }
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
      native.written_position = transform.Position();
      native.written_rotation = transform.Rotation();
      native.has_written = true;
      if (moved) {
        const btTransform com = target * native.principal;
        rigid.setWorldTransform(com);
        if (!body->kinematic_ || native.teleported) {
          rigid.setInterpolationWorldTransform(com);
        }
        if (body->kinematic_ && !native.teleported) {
          for (Collider* child : native.children) {
            const ColliderNative& cn = *child->native_;
            if (!cn.shape->isConvex()) {
              continue;
            }
            const btTransform& local = native.compound->getChildTransform(cn.child_index);
            sweeps.push_back({static_cast<const btConvexShape*>(cn.shape.get()), start * local,
                              com * local, &native.proxy, child});
          }
        }
        dynamics.updateSingleAabb(&rigid);
      }
      native.jumped = native.teleported;
      native.teleported = false;
      native.step_start = rigid.getWorldTransform();
      native.previous_pose = native.step_start * native.principal.inverse();
    }
  }

  // Moves stand-alone objects to their colliders' poses; script-moved ones not carried by a
  // dynamic body are swept from where they were.
  void PushColliderPoses(std::vector<Sweep>* sweeps) {
    for (Collider* collider : owner.colliders_) {
      ColliderNative& native = *collider->native_;
      if (!native.in_world) {
        continue;
      }
      const btTransform world = ColliderWorld(*collider);
      if (!IsFinite(FromBt(world.getOrigin())) ||
          (native.has_last_world && NearlyEqual(world, native.last_world))) {
        continue;
      }
      const bool carried =
          native.body != nullptr && (!native.body->kinematic_ || native.body->native_->jumped);
      if (sweeps != nullptr && native.has_last_world && !carried && native.shape->isConvex()) {
        sweeps->push_back({static_cast<const btConvexShape*>(native.shape.get()), native.last_world,
                           world, &native.proxy, collider});
      }
      native.object->setWorldTransform(world);
      dynamics.updateSingleAabb(native.object.get());
      native.last_world = world;
      native.has_last_world = true;
    }
  }

  // Between steps, queries should see where script-moved colliders and kinematic bodies are now.
  // Only what queries read is moved: the sweep starts and velocities of the next step stay.
  void SyncForQueries() {
    for (Collider* collider : owner.colliders_) {
      ColliderNative& native = *collider->native_;
      if (!native.in_world || (native.body != nullptr && !native.body->kinematic_)) {
        continue;
      }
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
      const btTransform pose = ObjectPose(body->GetObject()) * native.principal;
      if (!NearlyEqual(pose, native.rigid->getWorldTransform())) {
        native.rigid->setWorldTransform(pose);
        dynamics.updateSingleAabb(native.rigid.get());
      }
    }
  }

  void Integrate(float dt) {
    const Vector3 gravity = owner.gravity_;
    for (RigidBody* body : owner.bodies_) {
      btRigidBody& rigid = *body->native_->rigid;
      if (body->kinematic_) {
        body->ClearPending();
        continue;
      }
      if (body->sleeping_) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        continue;
      }
      const Vector3 acceleration =
          body->pending_acceleration_ + (body->use_gravity ? gravity : Vector3::Zero());
      const float linear_keep = std::max(0.0f, 1.0f - body->drag * dt);
      Vector3 velocity =
          (body->velocity_ + acceleration * dt + body->pending_velocity_change_) * linear_keep;

      rigid.updateInertiaTensor();
      const btMatrix3x3& inverse_inertia = rigid.getInvInertiaTensorWorld();
      const btVector3 from_torque =
          inverse_inertia * ToBt(body->pending_torque_ * dt + body->pending_torque_impulse_);
      const float angular_keep = std::max(0.0f, 1.0f - body->angular_drag * dt);
      Vector3 angular =
          (body->angular_velocity_ + FromBt(from_torque) +
           body->pending_angular_acceleration_ * dt + body->pending_angular_velocity_change_) *
          angular_keep;
      const float limit = std::max(0.0f, body->max_angular_velocity);
      if (angular.Length() > limit) {
        angular = angular.Normalized() * limit;
      }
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

  void WriteBack(float dt) {
    for (RigidBody* body : owner.bodies_) {
      BodyNative& native = *body->native_;
      if (body->kinematic_) {
        continue;
      }
      const btRigidBody& rigid = *native.rigid;
      const btTransform pose = rigid.getWorldTransform() * native.principal.inverse();
      Transform& transform = body->GetObject().GetTransform();
      transform.SetPose(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
      native.written_position = transform.Position();
      native.written_rotation = transform.Rotation();
      native.current_pose = pose;
      native.interpolated = true;

      const Vector3 velocity = FromBt(rigid.getLinearVelocity());
      const Vector3 angular = FromBt(rigid.getAngularVelocity());
      if (body->sleeping_) {
        if (velocity.Length() > kWakeSpeed || angular.Length() > kWakeSpeed) {
          body->WakeUp();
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
      body->rest_time_ = energy < kSleepEnergy ? body->rest_time_ + dt : 0.0f;
      if (body->rest_time_ >= kSleepDelay) {
        body->Sleep();
      }
    }
  }

  // ---- contacts --------------------------------------------------------------------------

  void AddTouch(Collider* a, Collider* b, Vector3 point, Vector3 normal_towards_a) {
    if (a == nullptr || b == nullptr || a == b || !a->native_ || !b->native_) {
      return;
    }
    // Destroys wait for the end of the frame; until then the collider takes part in no new pair.
    if (a->IsDestroying() || b->IsDestroying()) {
      return;
    }
    RigidBody* body_a = a->native_->body;
    RigidBody* body_b = b->native_->body;
    if ((body_a == nullptr && body_b == nullptr) || body_a == body_b) {
      return;
    }
    if (!owner.LayersCollide(a->GetObject().Layer(), b->GetObject().Layer())) {
      return;
    }
    std::uint64_t key_a = KeyOf(a);
    std::uint64_t key_b = KeyOf(b);
    if (key_a > key_b) {
      std::swap(a, b);
      std::swap(key_a, key_b);
      normal_towards_a = -normal_towards_a;
    }
    if (!touch_keys.insert({key_a, key_b}).second) {
      return;
    }
    touches.push_back(
        {key_a, key_b, a, b, a->is_trigger || b->is_trigger, point, normal_towards_a});
  }

  void GatherManifolds() {
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      int best = -1;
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

  struct SweepCallback : btCollisionWorld::ConvexResultCallback {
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
      if (!normal_in_world) {
        normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
      }
      hits.push_back({ResolveCollider(other, part, index), result.m_hitFraction,
                      FromBt(result.m_hitPointLocal), FromBt(normal)});
      // Keep the full path so that every collider crossed is reported.
      return m_closestHitFraction;
    }
  };

  void GatherSweeps(const std::vector<Sweep>& sweeps) {
    for (const Sweep& sweep : sweeps) {
      if ((sweep.from.getOrigin() - sweep.to.getOrigin()).length2() < btScalar(1e-12) &&
          NearlyEqual(sweep.from, sweep.to)) {
        continue;
      }
      SweepCallback callback;
      callback.native = this;
      callback.self = sweep.self;
      dynamics.convexSweepTest(sweep.shape, sweep.from, sweep.to, callback);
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
  void ClampContinuousBodies() {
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
      if (motion.length2() < radius * radius * 0.25f) {
        continue;
      }
      btScalar best = 1.0f;
      Collider* mover = nullptr;
      SweepCallback::Hit first{};
      for (Collider* child : native.children) {
        const ColliderNative& cn = *child->native_;
        if (!cn.shape->isConvex()) {
          continue;
        }
        const btTransform& local = native.compound->getChildTransform(cn.child_index);
        SweepCallback callback;
        callback.native = this;
        callback.self = &native.proxy;
        callback.solid_only = true;
        dynamics.convexSweepTest(static_cast<const btConvexShape*>(cn.shape.get()),
                                 native.step_start * local, end * local, callback);
        for (const auto& hit : callback.hits) {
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
      stopped.setOrigin(native.step_start.getOrigin() + motion * best);
      rigid.setWorldTransform(stopped);
      rigid.setInterpolationWorldTransform(stopped);
      dynamics.updateSingleAabb(&rigid);
      AddTouch(mover, first.collider, first.point, first.normal);
    }
  }

  void DiffAndDispatch() {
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
        Touch gone = touch;
        gone.point = Vector3::Zero();
        gone.normal = Vector3::Zero();
        events.push_back({gone, EventType::kExit});
      }
    }
    pairs = std::move(next);
    touches.clear();
    touch_keys.clear();

    for (const Event& event : events) {
      Deliver(event, event.touch.a, event.touch.b, event.touch.normal);
      Deliver(event, event.touch.b, event.touch.a, -event.touch.normal);
    }
  }

  static bool Receives(const Object& object) {
    return !object.IsDestroying() && object.ActiveInHierarchy() && !object.IsDormant();
  }

  template <typename Call>
  static void CallListeners(Object& object, const Call& call) {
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

  void Deliver(const Event& event, const Handle<Collider>& receiver_handle,
               const Handle<Collider>& other_handle, Vector3 normal) {
    Collider* receiver = receiver_handle.Get();
    Collider* other = other_handle.Get();
    if (receiver == nullptr || other == nullptr || receiver->IsDestroying()) {
      return;
    }
    RigidBody* receiver_body = receiver->AttachedBody();
    RigidBody* other_body = other->AttachedBody();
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

  void ForgetPairs(const Collider& collider) {
    const std::uint64_t key = KeyOf(&collider);
    for (auto it = pairs.begin(); it != pairs.end();) {
      if (it->first.first == key || it->first.second == key) {
        it = pairs.erase(it);
      } else {
        ++it;
      }
    }
  }

  void Step(float dt) {
    Refresh();
    std::vector<Sweep> sweeps;
    PushBodyPoses(sweeps);
    PushColliderPoses(&sweeps);
    Integrate(dt);
    dynamics.stepSimulation(dt, 0, dt);
    ClampContinuousBodies();
    WriteBack(dt);
    // Triggers carried by dynamic bodies follow them at once.
    PushColliderPoses(nullptr);
    GatherManifolds();
    GatherSweeps(sweeps);
    DiffAndDispatch();
  }

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  PairFilter filter;
  bool structure_dirty = true;
  bool refilter = false;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Touch> pairs;
  std::vector<Touch> touches;
  std::set<std::pair<std::uint64_t, std::uint64_t>> touch_keys;
};

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
  matrix_.fill(kAllLayers);
  native_ = std::make_unique<Native>(*this);
  Registry().emplace_back(&world, this);
  step_hook_ = world.AddPhaseHook(Phase::kStep, [this] {
    const double dt = world_->Time().FixedStep();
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

PhysicsWorld::~PhysicsWorld() {
  world_->RemovePhaseHook(step_hook_);
  world_->RemovePhaseHook(frame_hook_);
  for (Collider* collider : colliders_) {
    native_->Detach(*collider);
    collider->native_.reset();
    collider->physics_ = nullptr;
  }
  for (RigidBody* body : bodies_) {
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

void PhysicsWorld::Step(double dt) {
  if (!(dt > 0.0) || !std::isfinite(dt)) {
    return;
  }
  native_->Step(static_cast<float>(dt));
}

void PhysicsWorld::WriteInterpolatedPoses() {
  const double step = world_->Time().FixedStep();
  const double lag = world_->Time().Time() - physics_clock_;
  if (lag < 0.0 || lag > step) {
    // Steps were dropped by the frame cap (or the clock restarted): line up again.
    physics_clock_ = world_->Time().Time();
  }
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
    native.written_position = transform.Position();
    native.written_rotation = transform.Rotation();
  }
}

void PhysicsWorld::Register(Collider& collider) {
  if (collider.physics_ != nullptr) {
    return;
  }
  collider.physics_ = this;
  collider.native_ = std::make_unique<ColliderNative>();
  collider.native_->joined_pose = ObjectPose(collider.GetObject());
  colliders_.push_back(&collider);
  native_->structure_dirty = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
  if (collider.physics_ != this) {
    return;
  }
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

// ---- queries ------------------------------------------------------------------------------

namespace {

bool QueryAccepts(const Proxy* proxy, LayerMask mask, TriggerPolicy triggers) {
  if (proxy == nullptr) {
    return false;
  }
  if (proxy->trigger && triggers == TriggerPolicy::kIgnore) {
    return false;
  }
  return (proxy->layers & mask) != 0;
}

bool ColliderAccepts(const Collider* collider, LayerMask mask) {
  return collider != nullptr && (LayerBit(collider->GetObject().Layer()) & mask) != 0;
}

}  // namespace

struct PhysicsWorld::Queries {
  struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, LayerMask mask_in,
                TriggerPolicy triggers_in)
        : ClosestRayResultCallback(from, to), mask(mask_in), triggers(triggers_in) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return QueryAccepts(ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                          triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normal_in_world) override {
      const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
      const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
      Collider* found = Native::ResolveCollider(ProxyOf(result.m_collisionObject), part, index);
      if (!ColliderAccepts(found, mask)) {
        return m_closestHitFraction;
      }
      collider = found;
      triangle = part >= 0 ? index : -1;
      return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
    }
    LayerMask mask;
    TriggerPolicy triggers;
    Collider* collider = nullptr;
    int triangle = -1;
  };

  struct SphereCallback : btCollisionWorld::ClosestConvexResultCallback {
    SphereCallback(const btVector3& from, const btVector3& to, LayerMask mask_in,
                   TriggerPolicy triggers_in)
        : ClosestConvexResultCallback(from, to), mask(mask_in), triggers(triggers_in) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return QueryAccepts(ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                          triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normal_in_world) override {
      const int part = result.m_localShapeInfo ? result.m_localShapeInfo->m_shapePart : -1;
      const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
      Collider* found = Native::ResolveCollider(ProxyOf(result.m_hitCollisionObject), part, index);
      if (!ColliderAccepts(found, mask)) {
        return m_closestHitFraction;
      }
      collider = found;
      return ClosestConvexResultCallback::addSingleResult(result, normal_in_world);
    }
    LayerMask mask;
    TriggerPolicy triggers;
    Collider* collider = nullptr;
  };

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
      if (point.getDistance() > 0.0f) {
        return 0.0f;
      }
      const bool first_is_probe = wrap0->getCollisionObject() == probe;
      const btCollisionObject* other =
          first_is_probe ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
      Collider* found = Native::ResolveCollider(ProxyOf(other), first_is_probe ? part1 : part0,
                                                first_is_probe ? index1 : index0);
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

  // Texture coordinate at `point` on a triangle of a stand-alone mesh collider.
  static void FillMeshHit(const Collider& collider, int triangle, RaycastHit& hit) {
    const ColliderNative& native = *collider.native_;
    if (collider.Shape() != ColliderShape::kMesh || triangle < 0 ||
        triangle >= static_cast<int>(native.mesh_triangles.size()) || !native.object) {
      return;
    }
    const auto& mesh = static_cast<const MeshCollider&>(collider);
    const int source = native.mesh_triangles[triangle];
    hit.triangle_index = source;
    if (mesh.uvs.size() != mesh.vertices.size()) {
      return;
    }
    const btTransform& world = native.object->getWorldTransform();
    int corner[3];
    btVector3 p[3];
    for (int k = 0; k < 3; ++k) {
      corner[k] = native.mesh_indices[3 * triangle + k];
      const btScalar* v = &native.mesh_vertices[3 * corner[k]];
      p[k] = world(btVector3(v[0], v[1], v[2]));
    }
    const btVector3 e1 = p[1] - p[0];
    const btVector3 e2 = p[2] - p[0];
    const btVector3 q = ToBt(hit.point) - p[0];
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2);
    const btScalar q1 = q.dot(e1), q2 = q.dot(e2);
    const btScalar denominator = d11 * d22 - d12 * d12;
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
  hit = RaycastHit();
  const Vector3 unit = direction.Normalized();
  if (!IsFinite(origin) || !IsFinite(unit) || unit == Vector3::Zero() || std::isnan(max_distance) ||
      !(max_distance > 0.0f)) {
    return false;
  }
  const float reach = std::min(max_distance, kQueryReach);
  native_->Refresh();
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * reach);
  Queries::RayCallback callback(from, to, mask, triggers);
  native_->dynamics.rayTest(from, to, callback);
  if (!callback.hasHit() || callback.collider == nullptr) {
    return false;
  }
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = FromBt(callback.m_hitNormalWorld).Normalized();
  hit.distance = static_cast<float>(callback.m_closestHitFraction) * reach;
  hit.collider = callback.collider;
  hit.body = callback.collider->AttachedBody();
  Queries::FillMeshHit(*callback.collider, callback.triangle, hit);
  return true;
}

bool PhysicsWorld::Linecast(Vector3 from, Vector3 to, RaycastHit& hit, LayerMask mask,
                            TriggerPolicy triggers) {
  const Vector3 span = to - from;
  const float length = span.Length();
  hit = RaycastHit();
  if (!(length > 1e-6f)) {
    return false;
  }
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
  native_->Refresh();
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + unit * reach);
  btSphereShape sphere(radius);
  Queries::SphereCallback callback(from, to, mask, triggers);
  native_->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), callback);
  if (!callback.hasHit() || callback.collider == nullptr) {
    return false;
  }
  hit.point = FromBt(callback.m_hitPointWorld);
  hit.normal = FromBt(callback.m_hitNormalWorld).Normalized();
  hit.distance = static_cast<float>(callback.m_closestHitFraction) * reach;
  hit.collider = callback.collider;
  hit.body = callback.collider->AttachedBody();
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius, LayerMask mask,
                                                   TriggerPolicy triggers) {
  if (!IsFinite(centre) || !(radius > 0.0f) || !std::isfinite(radius)) {
    return {};
  }
  native_->Refresh();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  Queries::OverlapCallback callback(&probe, mask, triggers);
  native_->dynamics.contactTest(&probe, callback);
  return std::move(callback.colliders);
}

}  // namespace kestrel
