/*
 * Plain value types that are passed and returned by copy, so an operation changes its operand only
 * through the compound assignments. Length-based helpers build on SqrMagnitude and Length, and
 * Normalized supplies the zero fallback that ClampLength inherits. Each Lerp clamps t and hands
 * over to LerpUnclamped. The Vector3 angle and rotation functions are only declared here, as they
 * need more than simple arithmetic.
 */
#pragma once
// Small value vectors and colours for positions, directions, screen points and tints.
// Axes are left-handed: x right, y up, +z forward, in metres. Everything here is total: a zero
// or near-zero vector normalises to zero rather than to NaN, and angles between degenerate
// vectors read as 0. Equality is exact; use the Approximately helpers for tolerance.

#include <algorithm>
#include <cmath>

namespace kestrel {

// Below this length a vector has no usable direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_in, float y_in) : x(x_in), y(y_in) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked, which is why Normalized and MoveTowards look at the length before
  // they divide.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  // Defined through the binary operator so the two cannot drift apart. The argument is a copy, so
  // v += v works.
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }
  friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
  // Compares member by member with float rules: 0 equals -0, and a vector holding NaN is not equal
  // to itself.
  friend constexpr bool operator==(Vector2, Vector2) = default;

  // Needs no square root, so it is constexpr and the cheaper choice for comparing lengths. Compare
  // it with a squared limit.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Length() const { return std::sqrt(SqrMagnitude()); }
  Vector2 Normalized() const {
    const float length = Length();
    // (3, 4) has length 5 and becomes (0.6, 0.8). A NaN length fails the comparison and gives zero
    // as well.
    return length > kNormalizeEpsilon ? *this / length : Zero();
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
  // Multiplies per component and stays a vector: (2, 3) and (4, 5) give (8, 15), where Dot gives
  // 23.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  // At t = 1 this computes a + (b - a), which rounding can leave slightly off b, so do not detect
  // arrival with ==.
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
  }
  static Vector2 ClampLength(Vector2 v, float max_length) {
    const float sqr = v.SqrMagnitude();
    // Comparing squares spares the square root when v is already short enough. (3, 4) with limit 2
    // has 25 > 4 and becomes (1.2, 1.6).
    if (sqr <= max_length * max_length) {
      return v;
    }
    return v.Normalized() * std::max(max_length, 0.0f);
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float max_delta) {
    const Vector2 to = target - current;
    const float distance = to.Length();
    // Returning target itself makes arrival exact, so callers can test for it with ==. The zero
    // test matters for a negative max_delta, where equal points would otherwise divide zero by
    // zero.
    if (distance <= max_delta || distance == 0.0f) {
      return target;
    }
    // From (0, 0) to (3, 4) with max_delta 2.5 the distance is 5, so the step is (1.5, 2).
    return current + to / distance * max_delta;
  }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_in, float y_in, float z_in) : x(x_in), y(y_in), z(z_in) {}
  // Deliberately usable as an implicit conversion: a Vector2 can be passed where a Vector3 is
  // expected and lands on the plane z = 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

  // The way back from the conversion above. It drops z, so a round trip is lossless only for z =
  // 0.
  constexpr Vector2 XY() const { return {x, y}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
  friend constexpr bool operator==(Vector3, Vector3) = default;

  // The squares are floats, so a component beyond about 1.8e19 overflows to infinity.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(SqrMagnitude()); }
  Vector3 Normalized() const {
    const float length = Length();
    return length > kNormalizeEpsilon ? *this / length : Zero();
  }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Left-handed: Cross(Up, Forward) is Right.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    // The result is perpendicular to both inputs and zero when they are parallel. Swapping the
    // arguments flips its sign, which SignedAngle uses to tell the turning sense.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 4) give (1,
  // 3, 0). Folding Min and Max over a set of points yields the corners of its bounding box.
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
  // A t outside [0, 1] extrapolates along the line: t = 2 lands as far beyond b as b is from a.
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
  }
  // Shortens v to max_length if it is longer; direction kept. A negative limit gives zero.
  static Vector3 ClampLength(Vector3 v, float max_length) {
    const float sqr = v.SqrMagnitude();
    // An infinite limit passes here and returns v unchanged, which is how SmoothDamp runs without
    // a speed limit.
    if (sqr <= max_length * max_length) {
      return v;
    }
    return v.Normalized() * std::max(max_length, 0.0f);
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float max_delta) {
    const Vector3 to = target - current;
    const float distance = to.Length();
    // RotateTowards relies on this function when either of its vectors is too short to have a
    // direction.
    if (distance <= max_delta || distance == 0.0f) {
      return target;
    }
    return current + to / distance * max_delta;
  }
  static Vector3 Project(Vector3 v, Vector3 on_normal) {
    const float sqr = on_normal.SqrMagnitude();
    // This is a squared length, so the cut-off is a length of 1e-6, lower than kNormalizeEpsilon.
    if (sqr < 1e-12f) {
      return Zero();
    }
    // Dividing by the squared length means on_normal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) gives 6 / 4 = 1.5 and so (3, 0, 0).
    return on_normal * (Dot(v, on_normal) / sqr);
  }
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 plane_normal) {
    // What remains after removing the part along the normal: (3, 4, 0) with Up gives (3, 0, 0). A
    // near-zero normal projects to zero, so v comes back unchanged.
    return v - Project(v, plane_normal);
  }
  // Unsigned angle in degrees, in [0, 180]; 0 when either vector is (near) zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle in degrees in [-180, 180], positive when turning from -> to is clockwise seen looking
  // along +axis (the same sense as a positive Euler angle about that axis). 0 for zero input;
  // an angle whose sign cannot be told reads as positive.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // Turns current towards target by at most max_radians and changes its length by at most
  // max_length_delta. With a zero max_length_delta the length of current is kept.
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float max_radians,
                               float max_length_delta);
};

// Treats w as an ordinary fourth component throughout, with no special meaning for points or
// directions.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_in, float y_in, float z_in, float w_in)
      : x(x_in), y(y_in), z(z_in), w(w_in) {}
  constexpr Vector4(Vector3 v, float w_in) : x(v.x), y(v.y), z(v.z), w(w_in) {}

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // Drops w without dividing by it, so a caller that needs a perspective divide must do it first.
  constexpr Vector3 XYZ() const { return {x, y, z}; }

  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  friend constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
  friend constexpr bool operator==(Vector4, Vector4) = default;

  // w counts towards the length, so normalising (3, 0, 0, 4) gives (0.6, 0, 0, 0.8), whose XYZ
  // part is not a unit vector.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float Length() const { return std::sqrt(SqrMagnitude()); }
  Vector4 Normalized() const {
    const float length = Length();
    return length > kNormalizeEpsilon ? *this / length : Zero();
  }
  static constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
  }
};

// Linear RGBA; channels are not clamped, so HDR values above 1 survive arithmetic.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  // Opaque by default, so a default Color equals Black and not Clear.
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_in, float g_in, float b_in, float a_in = 1.0f)
      : r(r_in), g(g_in), b(b_in), a(a_in) {}

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  // Not the sum of Red and Green: that would have green 1, blue 0 and alpha 2.
  static constexpr Color Yellow() { return {1.0f, 0.92f, 0.016f, 1.0f}; }

  // Alpha takes part like any channel: adding two opaque colours gives alpha 2, and subtracting
  // them gives 0.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Tints per channel; White leaves the other colour unchanged, alpha included.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Scales alpha too, so halving an opaque colour also makes it half transparent. Follow with
  // WithAlpha to change brightness alone.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  friend constexpr Color operator*(float s, Color c) { return c * s; }
  friend constexpr bool operator==(Color, Color) = default;

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // Blends alpha along with the colour channels; between two opaque colours the alpha difference
  // is 0, so the result stays opaque.
  static constexpr Color LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }
  static constexpr Color Lerp(Color a, Color b, float t) {
    return LerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
  }
};

}  // namespace kestrel
