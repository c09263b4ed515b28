/*
 * Ties colliders to the physics world of their World and takes in new mesh and terrain data.
 * physics_ serves as the registration mark: enabling registers when it is null, while disabling
 * and destruction unregister when it is set. Data setters replace the fields, then bump the
 * revision that triggers a rebuild.
 */
#include "platform/physics/collider.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/private/bullet_bridge.h"
#include "platform/physics/terrain_collider.h"

namespace kestrel {

Collider::Collider() = default;

// The copy starts unregistered, with null physics_ and native_ and revision 0.
Collider::Collider(const Collider& other)
    : Component(other), is_trigger(other.is_trigger), center(other.center) {}

Collider::~Collider() {
  // The derived part is already gone here, so Unregister must not reach Shape() or
  // ShapeParameters().
  if (physics_ != nullptr) {
    physics_->Unregister(*this);
  }
}

void Collider::OnEnable() {
  if (physics_ != nullptr) {
    return;
  }
  if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) {
    physics->Register(*this);
  } else {
    Log::Warning("[Physics] Collider on '{0}' has no physics world; it will not collide",
                 GetObject().Name());
  }
}

void Collider::OnDisable() {
  if (physics_ != nullptr) {
    physics_->Unregister(*this);
  }
}

RigidBody* Collider::AttachedBody() const {
  return native_ ? native_->body : nullptr;
}

Object* RaycastHit::GetObject() const {
  return collider ? &collider->GetObject() : nullptr;
}

void MeshCollider::SetMesh(std::vector<Vector3> new_vertices, std::vector<int> new_indices,
                           std::vector<Vector2> new_uvs) {
  vertices = std::move(new_vertices);
  indices = std::move(new_indices);
  uvs = std::move(new_uvs);
  // ShapeParameters() carries only `convex`, so new vertices show up through the revision alone.
  BumpRevision();
}

bool TerrainCollider::SetHeights(int new_columns, int new_rows, std::vector<float> new_heights) {
  // A 3 x 4 grid needs exactly 12 heights; a refusal leaves the old terrain untouched.
  if (new_columns < 2 || new_rows < 2 ||
      new_heights.size() != static_cast<size_t>(new_columns) * static_cast<size_t>(new_rows)) {
    Log::Error("[Physics] Terrain on '{0}': {1} x {2} samples with {3} heights refused",
               GetObject().Name(), new_columns, new_rows, new_heights.size());
    return false;
  }
  columns = new_columns;
  rows = new_rows;
  heights = std::move(new_heights);
  BumpRevision();
  return true;
}

}  // namespace kestrel
