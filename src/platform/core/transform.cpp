/*
 * Keeps an object's local pose and derives its world pose, world matrix and inverse from it on
 * demand. A setter writes the local values and calls MarkMoved, which spreads the stale flag down
 * through the children; a later getter calls Refresh, which brings the parent up to date first and
 * then combines the two. World-space setters convert into the parent's space and end in the same
 * local setters. Const getters write the cached fields, and the matrices must be reached through
 * LocalToWorld and WorldToLocal, which check their own flags.
 */
#include "platform/core/transform.h"

#include <cmath>
#include <cstring>

#include "platform/core/object.h"

namespace kestrel {

namespace {

// A divisor within 1e-12 of zero gives 0, so a flattened axis cannot produce infinity through the
// division.
float SafeDivide(float a, float b) {
  return std::fabs(b) > 1e-12f ? a / b : 0.0f;
}

}  // namespace

void Transform::MarkDirty() {
  if (dirty_) {
    // A dirty transform's subtree is dirty already: a child is only ever refreshed after its
    // parent, so it cannot be clean below a dirty parent.
    return;
  }
  dirty_ = true;
  for (Object* child : owner_->Children()) {
    child->GetTransform().MarkDirty();
  }
}

void Transform::MarkMoved() {
  ++local_stamp_;
  // Clearing the flag first gets MarkDirty past its early return, so the children are visited even
  // if this transform was already stale.
  dirty_ = false;
  MarkDirty();
}

void Transform::Refresh() const {
  if (!dirty_) {
    return;
  }
  const Object* parent = owner_->Parent();
  if (parent == nullptr) {
    world_rotation_ = local_rotation_;
    world_position_ = local_position_;
    world_scale_ = local_scale_;
  } else {
    const Transform& up = parent->GetTransform();
    world_rotation_ = (up.Rotation() * local_rotation_).Normalized();
    world_position_ = up.LocalToWorld().MultiplyPoint3x4(local_position_);
    // The field can be read directly here because up.Rotation() above has already refreshed the
    // parent.
    world_scale_ = Vector3::Scale(up.world_scale_, local_scale_);
  }
  dirty_ = false;
  // The matrices are only flagged, not rebuilt: a reader of the position alone does not pay for
  // its own matrix.
  matrix_stale_ = true;
  inverse_stale_ = true;
}

const Matrix4x4& Transform::LocalToWorld() const {
  Refresh();
  if (matrix_stale_) {
    const Matrix4x4 local = Matrix4x4::TRS(local_position_, local_rotation_, local_scale_);
    const Object* parent = owner_->Parent();
    world_matrix_ = parent == nullptr ? local : parent->GetTransform().LocalToWorld() * local;
    matrix_stale_ = false;
  }
  return world_matrix_;
}

const Matrix4x4& Transform::WorldToLocal() const {
  const Matrix4x4& to_world = LocalToWorld();
  if (inverse_stale_) {
    // The determinant is roughly the product of the scales, so a uniform scale of 0.00001 gives
    // about 1e-15 and counts as singular although no axis is exactly zero.
    invertible_ = std::fabs(to_world.Determinant()) > 1e-12f;
    inverse_matrix_ = invertible_ ? to_world.Inverse() : Matrix4x4::Zero();
    inverse_stale_ = false;
  }
  return inverse_matrix_;
}

void Transform::SetLocalPosition(Vector3 position) {
  local_position_ = position;
  MarkMoved();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  local_rotation_ = rotation.Normalized();
  MarkMoved();
}

void Transform::SetLocalScale(Vector3 scale) {
  // Effects set their scale every frame, mostly to what it was: an unchanged scale (bit for bit)
  // is no move, and leaves every cached scale standing.
  if (std::memcmp(&scale, &local_scale_, sizeof(Vector3)) == 0) {
    return;
  }
  local_scale_ = scale;
  // One counter serves all transforms, so a change anywhere invalidates whatever was keyed on the
  // old value.
  scale_epoch_.fetch_add(1, std::memory_order_relaxed);
  MarkMoved();
}

void Transform::SetLocalPose(Vector3 position, const Quaternion& rotation) {
  local_position_ = position;
  local_rotation_ = rotation.Normalized();
  MarkMoved();
}

Vector3 Transform::Position() const {
  Refresh();
  return world_position_;
}

Quaternion Transform::Rotation() const {
  Refresh();
  return world_rotation_;
}

Vector3 Transform::LossyScale() const {
  Refresh();
  return world_scale_;
}

void Transform::SetPosition(Vector3 position) {
  const Object* parent = owner_->Parent();
  SetLocalPosition(parent == nullptr ? position
                                     : parent->GetTransform().InverseTransformPoint(position));
}

void Transform::SetRotation(const Quaternion& rotation) {
  const Object* parent = owner_->Parent();
  // World rotation is parent times local, so the parent's inverse goes on the left: under a parent
  // yawed 90 degrees, a wanted yaw of 120 is stored as 30.
  SetLocalRotation(parent == nullptr ? rotation
                                     : parent->GetTransform().Rotation().Inverse() * rotation);
}

void Transform::SetPose(Vector3 position, const Quaternion& rotation) {
  const Object* parent = owner_->Parent();
  if (parent == nullptr) {
    SetLocalPose(position, rotation);
    return;
  }
  // Both conversions depend on the parent alone, so they can be done together and mark the subtree
  // once.
  const Transform& up = parent->GetTransform();
  SetLocalPose(up.InverseTransformPoint(position), up.Rotation().Inverse() * rotation);
}

void Transform::SetForward(Vector3 forward) {
  if (forward.SqrMagnitude() < kNormalizeEpsilon * kNormalizeEpsilon) {
    return;
  }
  SetRotation(Quaternion::LookRotation(forward, Vector3::Up()));
}

Vector3 Transform::TransformPoint(Vector3 point) const {
  return LocalToWorld().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
  const Matrix4x4& to_local = WorldToLocal();
  // The flag is current only after the WorldToLocal call above.
  if (invertible_) {
    return to_local.MultiplyPoint3x4(point);
  }
  // A zero scale somewhere up the chain: undo rotation and the remaining scale axis by axis, so
  // the flattened axis reads 0 rather than every axis collapsing.
  const Vector3 local = Rotation().Inverse() * (point - Position());
  const Vector3 scale = LossyScale();
  return {SafeDivide(local.x, scale.x), SafeDivide(local.y, scale.y), SafeDivide(local.z, scale.z)};
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
  return Rotation().Inverse() * direction;
}

Vector3 Transform::TransformVector(Vector3 vector) const {
  return LocalToWorld().MultiplyVector(vector);
}

void Transform::Translate(Vector3 translation, Space space) {
  SetPosition(Position() + (space == Space::kSelf ? Rotation() * translation : translation));
}

void Transform::Rotate(Vector3 euler_degrees, Space space) {
  const Quaternion turn = Quaternion::Euler(euler_degrees);
  if (space == Space::kSelf) {
    // A turn multiplied on the right acts about the object's own axes; on the left, as below,
    // about the world's.
    SetLocalRotation(local_rotation_ * turn);
  } else {
    SetRotation(turn * Rotation());
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle_degrees) {
  const Quaternion turn = Quaternion::AngleAxis(angle_degrees, axis);
  // The offset from the pivot is turned and added back, so the distance to the point is kept.
  SetPose(point + turn * (Position() - point), turn * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 world_up) {
  const Vector3 direction = target - Position();
  if (direction.SqrMagnitude() < kNormalizeEpsilon * kNormalizeEpsilon) {
    return;
  }
  SetRotation(Quaternion::LookRotation(direction, world_up));
}

}  // namespace kestrel
