#pragma once
// Critically damped spring towards a moving target, for cameras and gauges that must settle
// without overshoot. The caller keeps the velocity between calls. A non-positive (or NaN) time
// step returns current and leaves the velocity untouched; a smooth time at or below zero is
// treated as a tiny positive one, so the result is always finite for finite input.

#include <limits>

#include "platform/math/vector.h"

namespace kestrel {

inline constexpr float kSmoothDampNoSpeedLimit = std::numeric_limits<float>::infinity();

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float max_speed,
                 float delta_time);

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smooth_time,
                   float max_speed, float delta_time);

}  // namespace kestrel
