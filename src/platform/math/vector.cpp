/*
 * The Vector3 operations that need trigonometry. Angle and SignedAngle return degrees, while
 * RotateTowards takes radians and treats direction and length as two separate, separately limited
 * changes.
 */
#include "platform/math/vector.h"

#include <numbers>

namespace kestrel {

namespace {

constexpr double kRadToDeg = 180.0 / std::numbers::pi;

}  // namespace

float Vector3::Angle(Vector3 from, Vector3 to) {
  // Double keeps huge vectors from overflowing and acos away from its noisy ends for nearly
  // parallel ones.
  const double fx = from.x, fy = from.y, fz = from.z;
  const double tx = to.x, ty = to.y, tz = to.z;
  const double denominator =
      std::sqrt((fx * fx + fy * fy + fz * fz) * (tx * tx + ty * ty + tz * tz));
  // The negated comparison also sends NaN to the zero result.
  if (!(denominator >= 1e-15) || !std::isfinite(denominator)) {
    return 0.0f;
  }
  const double dot = (fx * tx + fy * ty + fz * tz) / denominator;
  // Rounding can push the cosine just past 1, where acos returns NaN.
  return static_cast<float>(std::acos(std::clamp(dot, -1.0, 1.0)) * kRadToDeg);
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float unsigned_angle = Angle(from, to);
  // From Right to Up about Forward the cross product is Forward, giving +90; about Back it gives
  // -90.
  return Dot(axis, Cross(from, to)) < 0.0f ? -unsigned_angle : unsigned_angle;
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float max_radians,
                               float max_length_delta) {
  const float current_length = current.Length();
  const float target_length = target.Length();
  // Without a usable direction there is nothing to rotate, so this falls back to a straight-line
  // move.
  if (current_length <= kNormalizeEpsilon || target_length <= kNormalizeEpsilon) {
    return MoveTowards(current, target, max_length_delta);
  }
  const Vector3 from = current / current_length;
  const Vector3 to = target / target_length;
  const float angle = std::acos(std::clamp(Dot(from, to), -1.0f, 1.0f));

  Vector3 direction = to;
  // Within reach, direction stays exactly at the target, so the turn cannot overshoot.
  if (angle > max_radians) {
    Vector3 axis = Cross(from, to);
    if (axis.SqrMagnitude() < 1e-12f) {
      // Opposite directions: any perpendicular turns the shortest way.
      axis = Cross(from, std::abs(from.y) < 0.99f ? Up() : Right());
    }
    axis = axis.Normalized();
    // Rodrigues' rotation formula; its term along the axis is zero because axis is perpendicular
    // to from.
    direction = from * std::cos(max_radians) + Cross(axis, from) * std::sin(max_radians);
  }
  float length = target_length;
  if (std::abs(target_length - current_length) > max_length_delta) {
    length =
        current_length + (target_length > current_length ? max_length_delta : -max_length_delta);
  }
  return direction * length;
}

}  // namespace kestrel
