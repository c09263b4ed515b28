/*
 * Binds the names that scenes use to the members of the rigid body and the five collider shapes,
 * one chained registration per kind. The strings are what scenes refer to, so a C++ member can be
 * renamed freely while its string must stay.
 */
#include "platform/physics/physics_components.h"

#include "platform/core/component_kind.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain_collider.h"

namespace kestrel {

void RegisterPhysicsComponents() {
  ComponentKinds::Register<RigidBody>("RigidBody")
      .Field("mass", &RigidBody::mass_)
      .Field("is_kinematic", &RigidBody::kinematic_)
      .Field("drag", &RigidBody::drag)
      .Field("angular_drag", &RigidBody::angular_drag)
      .Field("use_gravity", &RigidBody::use_gravity)
      .Field("interpolate", &RigidBody::interpolate)
      .Field("continuous", &RigidBody::continuous)
      .Field("never_sleep", &RigidBody::never_sleep)
      .Field("max_angular_velocity", &RigidBody::max_angular_velocity);
  // Base members such as is_trigger and center are listed again for each shape, so a field added
  // to Collider needs a line in every collider chain.
  ComponentKinds::Register<BoxCollider>("BoxCollider")
      .Field("is_trigger", &BoxCollider::is_trigger)
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
  ComponentKinds::Register<SphereCollider>("SphereCollider")
      .Field("is_trigger", &SphereCollider::is_trigger)
      .Field("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
  ComponentKinds::Register<CapsuleCollider>("CapsuleCollider")
      .Field("is_trigger", &CapsuleCollider::is_trigger)
      .Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
  // These bind the data directly, not through SetMesh, so code that edits them on a built collider
  // must follow with MarkChanged.
  ComponentKinds::Register<MeshCollider>("MeshCollider")
      .Field("is_trigger", &MeshCollider::is_trigger)
      .Field("center", &MeshCollider::center)
      .Field("convex", &MeshCollider::convex)
      .Field("vertices", &MeshCollider::vertices)
      .Field("indices", &MeshCollider::indices)
      .Field("uvs", &MeshCollider::uvs);
  // heights must hold columns times rows entries, row and column counts being at least 2; that
  // check sits in SetHeights, not in these bindings.
  ComponentKinds::Register<TerrainCollider>("TerrainCollider")
      .Field("is_trigger", &TerrainCollider::is_trigger)
      .Field("center", &TerrainCollider::center)
      .Field("size", &TerrainCollider::size)
      .Field("columns", &TerrainCollider::columns)
      .Field("rows", &TerrainCollider::rows)
      .Field("heights", &TerrainCollider::heights);
}

}  // namespace kestrel
