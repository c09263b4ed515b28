#pragma once
// Screen shapes the interface adapts to: whether a screen is close to the 4:3 of tablets (the
// ratio of width over height within 0.15 of 4:3), and the "approximately equal" test the
// safe-area fit uses to tell a real change of screen size from float noise.

#include "platform/math/vector.h"

namespace kestrel::game {

inline constexpr float kFourByThree = 1.3333334f;
inline constexpr float kFourByThreeTolerance = 0.15f;

// False for an empty or non-finite size.
bool IsFourByThreeLike(Vector2 screen_pixels);

// |a - b| < max(1e-6 x max(|a|, |b|), 8 x the smallest positive float).
bool ApproximatelyEqual(float a, float b);

}  // namespace kestrel::game
