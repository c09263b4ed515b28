#pragma once
// Registers the physics component kinds and their fields with ComponentKinds, so scenes can add
// and configure them: "RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider",
// "MeshCollider" and "TerrainCollider". Calling it again is harmless.

namespace kestrel {

void RegisterPhysicsComponents();

}  // namespace kestrel
