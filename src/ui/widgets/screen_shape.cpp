/*
 * Compares floats within a margin: a screen's width-to-height ratio against 4:3, and two values
 * against each other.
 */
#include "ui/widgets/screen_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel::game {

bool IsFourByThreeLike(Vector2 screen_pixels) {
  if (!(screen_pixels.y > 0.0f) || !std::isfinite(screen_pixels.x) ||
      !std::isfinite(screen_pixels.y)) {
    return false;
  }
  return std::fabs(screen_pixels.x / screen_pixels.y - kFourByThree) < kFourByThreeTolerance;
}

bool ApproximatelyEqual(float a, float b) {
  // The margin scales with the larger value, about 0.001 at 1000; its tiny floor lets 0 equal 0
  // under the strict comparison.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                   std::numeric_limits<float>::denorm_min() * 8.0f);
  return std::fabs(a - b) < tolerance;
}

}  // namespace kestrel::game
