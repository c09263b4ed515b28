#pragma once
// Where an object is: its pose relative to its parent (local) and in the world. The world pose is
// cached and recomputed only after the object or one of its ancestors moved; the world matrix
// only when it is asked for (or a child needs it), as most objects are only asked where they are.
// Euler angles are in degrees, applied z, then x, then y, and read back in [0, 360). Every call is
// total: a zero scale or a degenerate look direction gives a usable pose, never NaN.

#include <atomic>
#include <cstdint>

#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel {

class Object;

enum class Space { kSelf, kWorld };

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& GetObject() const { return *owner_; }

  Vector3 LocalPosition() const { return local_position_; }
  void SetLocalPosition(Vector3 position);
  Quaternion LocalRotation() const { return local_rotation_; }
  void SetLocalRotation(const Quaternion& rotation);
  Vector3 LocalEulerAngles() const { return local_rotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  Vector3 LocalScale() const { return local_scale_; }
  void SetLocalScale(Vector3 scale);
  void SetLocalPose(Vector3 position, const Quaternion& rotation);

  Vector3 Position() const;
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& rotation);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPose(Vector3 position, const Quaternion& rotation);
  // The product of the scales up the parent chain (exact only without rotated, skewing parents).
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  // Turns the object so that its forward is `forward` (nothing happens for a zero vector).
  void SetForward(Vector3 forward);

  // Changes whenever the local pose, the local scale or the parent changes, so that something
  // that depends only on the chain of local poses up to an ancestor can tell it is unchanged.
  std::uint64_t LocalStamp() const { return local_stamp_; }
  // Moves on whenever any transform's local scale or any object's parent changes, so that
  // something that depends only on scales up a chain can tell that none of them changed.
  static std::uint64_t ScaleEpoch() { return scale_epoch_.load(std::memory_order_relaxed); }

  const Matrix4x4& LocalToWorld() const;
  // The inverse of LocalToWorld (zero for a singular one), cached like it.
  const Matrix4x4& WorldToLocal() const;

  // Points include position, rotation and scale; directions rotation only; vectors add scale.
  Vector3 TransformPoint(Vector3 point) const;
  Vector3 InverseTransformPoint(Vector3 point) const;
  Vector3 TransformDirection(Vector3 direction) const { return Rotation() * direction; }
  Vector3 InverseTransformDirection(Vector3 direction) const;
  Vector3 TransformVector(Vector3 vector) const;

  // Moves by `translation`, along the object's own axes (kSelf) or the world's.
  void Translate(Vector3 translation, Space space = Space::kSelf);
  // Turns by Euler degrees about the object's own axes (kSelf) or the world's.
  void Rotate(Vector3 euler_degrees, Space space = Space::kSelf);
  // Turns position and rotation about a world point and world axis.
  void RotateAround(Vector3 point, Vector3 axis, float angle_degrees);
  // Points forward at `target`, keeping up as near `world_up` as possible; when the target is
  // straight above or below, a level turn is used. Nothing happens when the target is the
  // object's own position.
  void LookAt(Vector3 target, Vector3 world_up = Vector3::Up());

 private:
  friend class Object;
  friend class World;

  // Marks this transform and its subtree for recomputation.
  void MarkDirty();
  // This transform's own local pose, scale or parent changed.
  void MarkMoved();
  void Refresh() const;

  Object* owner_;
  Vector3 local_position_;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::One();

  mutable Matrix4x4 world_matrix_ = Matrix4x4::Identity();
  mutable Quaternion world_rotation_;
  mutable Vector3 world_position_;
  mutable Vector3 world_scale_ = Vector3::One();
  mutable Matrix4x4 inverse_matrix_ = Matrix4x4::Identity();
  // The world position, rotation and scale are stale.
  mutable bool dirty_ = false;
  // The world matrix is stale (it is rebuilt after the pose on first use).
  mutable bool matrix_stale_ = false;
  mutable bool inverse_stale_ = false;
  mutable bool invertible_ = true;
  std::uint64_t local_stamp_ = 0;
  static inline std::atomic<std::uint64_t> scale_epoch_{0};
};

}  // namespace kestrel
