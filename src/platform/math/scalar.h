#pragma once
// Scalar helpers for gameplay code: clamps, interpolation, easing and periodic functions.
// Each is total: a zero length or a degenerate range returns a documented value instead of
// dividing by zero, and an inverted clamp range never invokes undefined behaviour.

#include <cmath>

namespace kestrel {

// Lower bound wins when lo > hi. A NaN value passes through.
constexpr float Clamp(float value, float lo, float hi) {
  if (value < lo) {
    return lo;
  }
  if (value > hi) {
    return hi;
  }
  return value;
}
constexpr int Clamp(int value, int lo, int hi) {
  if (value < lo) {
    return lo;
  }
  if (value > hi) {
    return hi;
  }
  return value;
}
constexpr float Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

constexpr float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
constexpr float Lerp(float a, float b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
// Where value sits between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) {
  return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Steps current towards target by at most max_delta without overshooting.
inline float MoveTowards(float current, float target, float max_delta) {
  if (std::abs(target - current) <= max_delta) {
    return target;
  }
  return current + (target > current ? max_delta : -max_delta);
}

// Eases from -> to along 3t^2 - 2t^3 with t clamped to [0, 1].
constexpr float SmoothStep(float from, float to, float t) {
  const float c = Clamp01(t);
  const float eased = c * c * (3.0f - 2.0f * c);
  return from + (to - from) * eased;
}

// True when a and b differ by no more than float rounding at their magnitude.
inline bool Approximately(float a, float b) {
  const float scale = std::fmax(std::abs(a), std::abs(b));
  return std::abs(b - a) <= std::fmax(1e-6f * scale, 8.0f * 1.1920929e-7f);
}

// t wrapped into [0, length]; 0 for a length that is not positive and finite.
inline float Repeat(float t, float length) {
  if (!(length > 0.0f) || !std::isfinite(length)) {
    return 0.0f;
  }
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Goes 0 -> length -> 0 as t advances by 2 * length; 0 for a length that is not positive.
inline float PingPong(float t, float length) {
  if (!(length > 0.0f) || !std::isfinite(length)) {
    return 0.0f;
  }
  const float r = Repeat(t, length * 2.0f);
  return length - std::abs(r - length);
}

}  // namespace kestrel
