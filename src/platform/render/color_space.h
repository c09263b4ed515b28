#pragma once
// The one colour rule: colours written by content are gamma-encoded; materials, lights, fog and
// ambient store and compute in linear. Conversions happen where a colour is set.

#include <cmath>

#include "platform/math/vector.h"

namespace kestrel {

inline constexpr float kGamma = 2.2f;

inline Color GammaToLinear(Color c) {
  auto f = [](float v) { return v <= 0.0f ? 0.0f : std::pow(v, kGamma); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

inline Color LinearToGamma(Color c) {
  auto f = [](float v) { return v <= 0.0f ? 0.0f : std::pow(v, 1.0f / kGamma); };
  return {f(c.r), f(c.g), f(c.b), c.a};
}

}  // namespace kestrel
