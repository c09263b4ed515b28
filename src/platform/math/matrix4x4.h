#pragma once
// 4x4 float matrices for object-to-world transforms, acting on column vectors (M * p). Entries
// are stored column by column, as the renderer uploads them. A singular matrix inverts to the
// zero matrix, never to NaN.

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel {

struct Matrix4x4 {
  // Column-major: element (row, col) lives at m[col * 4 + row].
  float m[16] = {};

  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
  }
  static constexpr Matrix4x4 Zero() { return Matrix4x4{}; }
  // Scales, then rotates, then translates.
  static Matrix4x4 TRS(Vector3 translation, const Quaternion& rotation, Vector3 scale);

  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

  Matrix4x4 operator*(const Matrix4x4& rhs) const;
  Vector4 operator*(Vector4 v) const;
  friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;

  // Full transform with the projective divide; a point that lands at w = 0 keeps w = 1.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform, ignoring the bottom row.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Direction: rotation and scale only.
  Vector3 MultiplyVector(Vector3 v) const;

  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  float Determinant() const;
};

}  // namespace kestrel
