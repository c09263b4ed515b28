/*
 * Computes gradient noise by hashing the four corners of the cell around a point and blending
 * their slopes. PerlinNoise splits each coordinate into a cell index and a fraction, looks up
 * corner hashes in a table built at compile time, and lets Gradient and Fade turn the fractions
 * into contributions and weights. No state changes between calls.
 */
#include "platform/math/perlin_noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kestrel {

namespace {

// A fixed shuffle of 0..255, doubled so that lookups never need a wrap.
constexpr std::array<std::uint8_t, 512> MakePermutation() {
  std::array<std::uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) {
    p[i] = static_cast<std::uint8_t>(i);
  }
  // The state must start non-zero, since these xor-shift steps would keep zero at zero forever.
  // Changing the seed or the shifts changes the noise pattern everywhere.
  std::uint32_t state = 0x9E3779B9u;
  for (int i = 255; i > 0; --i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Picks from the entries not yet settled, 0 to i. Swapping keeps each byte value exactly once
    // in the table.
    const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
    const std::uint8_t t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
  std::array<std::uint8_t, 512> doubled{};
  for (int i = 0; i < 512; ++i) {
    doubled[i] = p[i & 255];
  }
  return doubled;
}

constexpr std::array<std::uint8_t, 512> kPermutation = MakePermutation();

// Blend weight with zero slope and curvature at 0 and 1, so neighbouring cells join without
// visible creases. Fade(0.5) is 0.5.
double Fade(double t) {
  return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Dot product of the offset (x, y) with one of eight directions, chosen by the low three bits of
// the hash.
double Gradient(int hash, double x, double y) {
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    return 0.5f;
  }
  const double floor_x = std::floor(static_cast<double>(x));
  const double floor_y = std::floor(static_cast<double>(y));
  // Lattice cell modulo 256, computed in floating point so huge inputs never overflow an int.
  const int xi = static_cast<int>(floor_x - std::floor(floor_x / 256.0) * 256.0) & 255;
  const int yi = static_cast<int>(floor_y - std::floor(floor_y / 256.0) * 256.0) & 255;
  // The fraction is measured from the floor, so it stays non-negative: x = -0.25 gives cell 255
  // and fx = 0.75. When both fractions are 0 the result is exactly 0.5, so stepping by whole units
  // shows no variation.
  const double fx = static_cast<double>(x) - floor_x;
  const double fy = static_cast<double>(y) - floor_y;
  const double u = Fade(fx);
  const double v = Fade(fy);

  // The first letter is the x side, the second the y side. The largest index is 255 + 255 + 1 =
  // 511, the table's last entry. Index 256 repeats entry 0, so cell 255 shares its right-hand
  // corners with cell 0 and the pattern has no seam.
  const int aa = kPermutation[kPermutation[xi] + yi];
  const int ab = kPermutation[kPermutation[xi] + yi + 1];
  const int ba = kPermutation[kPermutation[xi + 1] + yi];
  const int bb = kPermutation[kPermutation[xi + 1] + yi + 1];

  // Each corner sees the point relative to itself, hence the - 1.0 on the far sides.
  const double bottom =
      Gradient(aa, fx, fy) + u * (Gradient(ba, fx - 1.0, fy) - Gradient(aa, fx, fy));
  const double top = Gradient(ab, fx, fy - 1.0) +
                     u * (Gradient(bb, fx - 1.0, fy - 1.0) - Gradient(ab, fx, fy - 1.0));
  const double n = bottom + v * (top - bottom);
  // With these gradients the raw value stays within [-1, 1].
  const double scaled = (n + 1.0) * 0.5;
  // The clamp absorbs rounding at the ends of the range.
  return static_cast<float>(scaled < 0.0 ? 0.0 : (scaled > 1.0 ? 1.0 : scaled));
}

}  // namespace kestrel
