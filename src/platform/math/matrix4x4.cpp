/*
 * Composes, applies and inverts 4x4 transforms. Building and multiplying go through the (row, col)
 * accessor, while the inversion code works on the raw m array. Points and directions share the
 * Vector4 product and differ in the w they feed it, 1 or 0, and in whether the resulting w is
 * divided out. Determinant and Inverse both start from Adjugate, so they work from the same
 * determinant.
 */
#include "platform/math/matrix4x4.h"

#include <cmath>

namespace kestrel {

Matrix4x4 Matrix4x4::TRS(Vector3 translation, const Quaternion& rotation, Vector3 scale) {
  // Each column is where one unit axis ends up after scaling and turning. The rotation must have
  // unit length, or the columns come out distorted. With the identity rotation and scale.x = 2,
  // column 0 is (2, 0, 0).
  const Vector3 right = rotation * Vector3::Right() * scale.x;
  const Vector3 up = rotation * Vector3::Up() * scale.y;
  const Vector3 forward = rotation * Vector3::Forward() * scale.z;
  Matrix4x4 r;
  const Vector3 columns[4] = {right, up, forward, translation};
  for (int c = 0; c < 4; ++c) {
    r(0, c) = columns[c].x;
    r(1, c) = columns[c].y;
    r(2, c) = columns[c].z;
  }
  // The rest of the bottom row is already zero from the default initialiser. Without this 1, a
  // transformed point would leave with w = 0 and a further product would lose its translation.
  r(3, 3) = 1.0f;
  return r;
}

// (A * B) * v equals A * (B * v) up to rounding, so rhs acts first. Sums go into a separate r,
// which lets a matrix be multiplied by itself.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& rhs) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) {
        sum += (*this)(row, k) * rhs(k, col);
      }
      r(row, col) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4] = {};
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 4; ++k) {
      out[row] += (*this)(row, k) * in[k];
    }
  }
  return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4(p, 1.0f);
  // A non-finite w is treated like zero, since dividing by it would turn finite coordinates into 0
  // or NaN. Affine matrices give w = 1, where the division changes nothing.
  if (r.w == 0.0f || !std::isfinite(r.w)) {
    return r.XYZ();
  }
  return r.XYZ() / r.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return (*this * Vector4(p, 1.0f)).XYZ();
}

// With w = 0 the translation column contributes nothing. Scale still applies, so a unit direction
// may come back with another length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return (*this * Vector4(v, 0.0f)).XYZ();
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      r(row, col) = (*this)(col, row);
    }
  }
  return r;
}

namespace {

// Cofactor expansion in double; returns the adjugate's entries (column-major) and the
// determinant.
double Adjugate(const float* a, double* inv) {
  // Each entry is a signed 3x3 determinant with one row and one column struck out, already
  // transposed. For a plain scale of 2, 3, 4, inv[0] is 3 * 4 * 1 = 12.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The matrix's first column times the adjugate's first row. For the scale of 2, 3, 4 just the
  // first term remains: 2 * 12 = 24.
  return static_cast<double>(a[0]) * inv[0] + static_cast<double>(a[1]) * inv[4] +
         static_cast<double>(a[2]) * inv[8] + static_cast<double>(a[3]) * inv[12];
}

}  // namespace

// A non-zero result does not promise an inverse, because Inverse rejects determinants smaller than
// 1e-30 in size.
float Matrix4x4::Determinant() const {
  double adjugate[16];
  return static_cast<float>(Adjugate(m, adjugate));
}

Matrix4x4 Matrix4x4::Inverse() const {
  double adjugate[16];
  const double determinant = Adjugate(m, adjugate);
  // The finite test is needed on its own: a NaN determinant would pass the size comparison and
  // spread through the division.
  if (!std::isfinite(determinant) || std::abs(determinant) < 1e-30) {
    return Zero();
  }
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) {
    // Continuing the scale of 2, 3, 4: m[0] becomes 12 / 24 = 0.5, undoing the scale of 2.
    r.m[i] = static_cast<float>(adjugate[i] / determinant);
  }
  return r;
}

}  // namespace kestrel
