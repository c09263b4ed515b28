#pragma once
// Helpers for angles in degrees that wrap at 360: shortest-way differences and easing, turning
// at a bounded rate, and clamping a wrapped angle into a limit range. All of them finish in
// constant time on any input, including NaN and huge values.

#include "platform/math/scalar.h"

namespace kestrel {

// target - current wrapped to the shortest way, in [-180, 180].
float DeltaAngle(float current, float target);

// a + (shortest delta to b) * clamp01(t). The result is not wrapped back into [0, 360), so
// easing from 350 towards 10 passes through 360 rather than jumping to 0.
float LerpAngle(float a, float b, float t);

// Turns current towards target the shortest way by at most max_delta degrees; returns target
// itself once within reach.
float MoveTowardsAngle(float current, float target, float max_delta);

// atan2 in degrees, in [-180, 180]; 0 for (0, 0).
float Atan2Degrees(float y, float x);

// Brings angle into [-360, 360] by whole turns (values already inside are untouched), then
// clamps it to [min, max]. A NaN or infinite angle gives min.
float ClampAngle(float angle, float min, float max);

}  // namespace kestrel
