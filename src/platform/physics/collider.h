#pragma once
// Colliders give an object a shape for contacts and queries. A collider moves with the nearest
// rigid body on its own object or an ancestor (it becomes part of that body's compound shape,
// at its pose relative to the body, and follows when its object moves under the body); without
// a body it is static, and moving its object by script moves it too. Triggers never push
// anything back: they only report enter and exit (see contact_listener.h) and are seen by
// queries that ask for triggers.
//
// Shapes follow the object's scale and may be edited at run time: the new shape takes effect at
// the next step or query. A collider joins the physics world when it is enabled on an active
// object in a scene, and leaves when that ends. Colliders do nothing without a PhysicsWorld for
// their World.

#include <array>
#include <memory>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel {

class RigidBody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderNative;
}  // namespace physics_detail

enum class ColliderShape { kBox, kSphere, kCapsule, kMesh, kTerrain };

class Collider : public Component {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  void OnEnable() override;
  void OnDisable() override;

  virtual ColliderShape Shape() const = 0;

  // The body this collider moves with, or nullptr when it is static (or not in a physics world).
  RigidBody* AttachedBody() const;

  bool is_trigger = false;
  // Offset of the shape's centre from the object's origin, in the object's local axes.
  Vector3 center;

 protected:
  // Values whose change means the shape must be rebuilt; mesh and terrain colliders bump a
  // revision instead of listing their data.
  virtual std::array<float, 6> ShapeParameters() const = 0;
  // Whether ShapeParameters() would equal `built`, value by value.
  virtual bool SameShapeParameters(const std::array<float, 6>& built) const {
    const std::array<float, 6> now = ShapeParameters();
    for (size_t i = 0; i < now.size(); ++i) {
      if (!(now[i] == built[i])) {
        return false;
      }
    }
    return true;
  }
  void BumpRevision() { ++revision_; }

 private:
  friend class PhysicsWorld;

  int revision_ = 0;
  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<physics_detail::ColliderNative> native_;
};

class BoxCollider : public Collider {
 public:
  ColliderShape Shape() const override { return ColliderShape::kBox; }
  // Full edge lengths in the object's local axes.
  Vector3 size = Vector3::One();

 protected:
  std::array<float, 6> ShapeParameters() const override {
    return {size.x, size.y, size.z, 0.0f, 0.0f, 0.0f};
  }
  bool SameShapeParameters(const std::array<float, 6>& built) const override {
    return size.x == built[0] && size.y == built[1] && size.z == built[2];
  }
};

class SphereCollider : public Collider {
 public:
  ColliderShape Shape() const override { return ColliderShape::kSphere; }
  float radius = 0.5f;

 protected:
  std::array<float, 6> ShapeParameters() const override {
    return {radius, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  }
};

// A cylinder with hemispherical caps; `height` is the full length including both caps.
class CapsuleCollider : public Collider {
 public:
  ColliderShape Shape() const override { return ColliderShape::kCapsule; }
  float radius = 0.5f;
  float height = 2.0f;
  // The long axis: 0 = x, 1 = y, 2 = z.
  int direction = 1;

 protected:
  std::array<float, 6> ShapeParameters() const override {
    return {radius, height, static_cast<float>(direction), 0.0f, 0.0f, 0.0f};
  }
};

}  // namespace kestrel
