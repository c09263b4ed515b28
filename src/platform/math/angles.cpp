#include "platform/math/angles.h"

#include <cmath>
#include <numbers>

namespace kestrel {

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) {
    delta -= 360.0f;
  }
  return delta;
}

float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float max_delta) {
  const float delta = DeltaAngle(current, target);
  if (-max_delta < delta && delta < max_delta) {
    return target;
  }
  return MoveTowards(current, current + delta, max_delta);
}

float Atan2Degrees(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180.0 /
                            std::numbers::pi);
}

float ClampAngle(float angle, float min, float max) {
  if (!std::isfinite(angle)) {
    return min;
  }
  // fmod is exact, and reproduces what adding or subtracting whole turns until the angle is
  // within one turn of zero would give, without looping on values too large to change.
  if (angle > 360.0f) {
    angle = std::fmod(angle, 360.0f);
    if (angle == 0.0f) {
      angle = 360.0f;
    }
  } else if (angle < -360.0f) {
    angle = std::fmod(angle, 360.0f);
    if (angle == 0.0f) {
      angle = -360.0f;
    }
  }
  return Clamp(angle, min, max);
}

}  // namespace kestrel
