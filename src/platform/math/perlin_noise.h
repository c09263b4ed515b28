#pragma once
// Smooth 2D gradient noise for wobble and drift effects. The same (x, y) always gives the same
// value, the result lies in [0, 1] and varies smoothly, repeating every 256 units on each axis.
// Non-finite input gives 0.5.

namespace kestrel {

float PerlinNoise(float x, float y);

}  // namespace kestrel
