#pragma once
// Private to the physics module: the Bullet objects behind the public components, and the
// conversions between our math types and Bullet's. Nothing outside src/platform/physics includes
// this. Our axes are left-handed and Bullet's formulas are handedness-free, so vectors and
// quaternions map component by component.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/physics_types.h"

namespace kestrel {

class Object;

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
  return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                    static_cast<float>(q.w()));
}
inline btTransform MakePose(Vector3 position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation.Normalized()), ToBt(position));
}

// What the pair filter and the contact pass know about each Bullet collision object.
struct Proxy {
  RigidBody* body = nullptr;
  // The collider of a stand-alone object; nullptr for a body's compound.
  Collider* collider = nullptr;
  LayerMask layers = 0;
  bool trigger = false;
};

struct ColliderNative {
  // Where the collider stands in its world's joining order. Contact pairs are keyed by it, so
  // their events come in the same order in every run of the same scene, whatever handles the
  // rest of the process has taken and freed.
  std::uint64_t order = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  // For each Bullet triangle, the triangle it came from in the collider's index list.
  std::vector<int> mesh_triangles;
  std::vector<float> heights;
  // The shape's frame in the object's frame (centre offset, terrain corner).
  btTransform offset = btTransform::getIdentity();
  // Mass share weight and inertia per unit mass about the shape's centre, in the shape frame.
  float volume = 0.0f;
  btVector3 unit_inertia = btVector3(0, 0, 0);
  // Where that mass sits in the shape frame (meshes weigh at the middle of their bounds).
  btVector3 mass_centre = btVector3(0, 0, 0);

  // Stand-alone object for static colliders and triggers.
  std::unique_ptr<btCollisionObject> object;
  bool in_world = false;
  Proxy proxy;

  RigidBody* body = nullptr;
  int child_index = -1;
  // The collider's pose relative to its body's object, as last pushed into the compound, and
  // the stamp of the local poses between the two when it was last worked out.
  btTransform relative = btTransform::getIdentity();
  std::uint64_t relative_stamp = 0;
  bool has_relative_stamp = false;

  bool resolved = false;
  const Object* seen_parent = nullptr;
  bool built = false;
  std::array<float, 6> built_parameters{};
  Vector3 built_scale;
  // The scale epoch built_scale was last known current at.
  std::uint64_t scale_epoch = 0;
  Vector3 built_center;
  int built_revision = -1;
  bool built_trigger = false;
  int built_layer = -1;

  // Where the object was when the collider joined, so that one moved in its first frame sweeps
  // from there; later re-attachments start where the object is.
  btTransform joined_pose = btTransform::getIdentity();
  bool fresh = true;
  // World pose of the stand-alone object after the last sync.
  btTransform last_world = btTransform::getIdentity();
  bool has_last_world = false;
  // The stamp of the local poses up the object's chain when its pose was last compared with the
  // step's pose (pushed) and with what queries see (synced): while it holds, neither can differ.
  std::uint64_t pushed_stamp = 0;
  bool has_pushed_stamp = false;
  std::uint64_t synced_stamp = 0;
  bool has_synced_stamp = false;
};

struct BodyNative {
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  bool in_world = false;
  bool kinematic_in_world = false;
  bool dirty = true;
  Proxy proxy;
  std::vector<Collider*> children;
  // Centre-of-mass frame in the object's frame, and the principal moments.
  btTransform principal = btTransform::getIdentity();
  btVector3 inertia = btVector3(1, 1, 1);
  // Where the object was when the body joined, so that a body moved in its first frame sweeps
  // from there.
  btTransform joined_pose = btTransform::getIdentity();
  // The object's pose as last written back (or read), to tell script moves from our own.
  Vector3 written_position;
  Quaternion written_rotation;
  bool has_written = false;
  // Object-frame poses before and after the last step, for interpolation.
  btTransform previous_pose = btTransform::getIdentity();
  btTransform current_pose = btTransform::getIdentity();
  bool interpolated = false;
  // Centre-of-mass pose at the start of the step, where a continuous body sweeps from.
  btTransform step_start = btTransform::getIdentity();
  // Set by Teleport: the next pose push is a jump, not a sweep.
  bool teleported = false;
  // This step's pose push was such a jump (its triggers do not sweep either).
  bool jumped = false;
};

}  // namespace physics_detail
}  // namespace kestrel
