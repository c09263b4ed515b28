#pragma once
// Unit quaternions for orientations, in the left-handed frame of vector.h: rotation * Forward()
// is where an object points, and a positive angle about an axis turns clockwise seen looking
// along that axis (+90 about y takes Forward to Right; +90 about x pitches Forward down).
// Euler angles are degrees applied z (roll), then x (pitch), then y (yaw). EulerAngles() reads
// each back in [0, 360) with pitch taken from [-90, 90], so a 10 degree nose-up reads 350; at
// pitch +-90 the roll reads 0 and the yaw carries the whole turn. No call returns NaN for
// finite input: degenerate axes and zero directions give the identity.

#include "platform/math/vector.h"

namespace kestrel {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_in, float y_in, float z_in, float w_in)
      : x(x_in), y(y_in), z(z_in), w(w_in) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Applies rhs first, then this.
  constexpr Quaternion operator*(const Quaternion& rhs) const {
    return {w * rhs.x + x * rhs.w + y * rhs.z - z * rhs.y,
            w * rhs.y - x * rhs.z + y * rhs.w + z * rhs.x,
            w * rhs.z + x * rhs.y - y * rhs.x + z * rhs.w,
            w * rhs.w - x * rhs.x - y * rhs.y - z * rhs.z};
  }
  Quaternion& operator*=(const Quaternion& rhs) { return *this = *this * rhs; }
  // Rotates a vector (assumes a unit quaternion).
  Vector3 operator*(Vector3 v) const;
  friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees, in [0, 180], between two orientations (q and -q are the same).
  static float Angle(const Quaternion& a, const Quaternion& b);

  // The inverse rotation; a zero quaternion gives the identity.
  Quaternion Inverse() const;
  // Unit length; a (near) zero quaternion gives the identity.
  Quaternion Normalized() const;
  void Normalize() { *this = Normalized(); }

  // Rotation of angle_degrees about axis (any length; zero axis gives the identity).
  static Quaternion AngleAxis(float angle_degrees, Vector3 axis);
  // The inverse of AngleAxis: angle in [0, 360], a unit axis (Right() when the angle is 0).
  void ToAngleAxis(float& angle_degrees, Vector3& axis) const;

  // Shortest rotation taking direction from to direction to. Opposite directions turn 180
  // degrees about an axis perpendicular to from; a zero input gives the identity.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Orientation whose forward is forward and whose up is as near up as possible. When forward
  // is parallel to up (or up is zero) it is the pitch-only turn from Forward(); zero forward
  // gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

  // Spherical interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most max_degrees; reaches to exactly when within the step.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float max_degrees);

  static Quaternion Euler(float x_degrees, float y_degrees, float z_degrees);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  Vector3 EulerAngles() const;
};

}  // namespace kestrel
