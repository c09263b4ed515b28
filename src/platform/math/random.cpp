/*
 * Every random value starts in NextUint32, which steps a 64-bit state and returns a scrambled
 * 32-bit output. Integer ranges map that output through Below, floats take its top 24 bits through
 * Value01, and the sphere and circle samplers build on the floats. All of them advance the same
 * state, so adding or removing a call shifts what later calls return for a given seed.
 */
#include "platform/math/random.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/math/scalar.h"

namespace kestrel {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random(std::uint64_t seed) {
  SetSeed(seed);
}

Random& Random::Default() {
  static Random instance(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return instance;
}

void Random::SetSeed(std::uint64_t seed) {
  // PCG32; the seed is spread by SplitMix64 so that nearby seeds give unrelated streams.
  std::uint64_t mix = seed;
  state_ = SplitMix64(mix);
  // The generator modulo 2^64 reaches its full period only with an odd increment, so the low bit
  // is forced on.
  increment_ = SplitMix64(mix) | 1u;
  // NextUint32 computes its output from the state before the step, so this discarded draw folds
  // the increment in before the first visible value.
  NextUint32();
}

std::uint32_t Random::NextUint32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + increment_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // A rotation to the right. With rot 0 the mask turns a shift by 32, which is undefined, into a
  // shift by 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Random::Below(std::uint64_t span) {
  // A span of 2^32 comes from RangeInclusive over the whole int range. Cast to 32 bits it would be
  // 0 and the modulo below would divide by zero.
  if (span >= (1ull << 32)) {
    return NextUint32();
  }
  // Multiply-shift with rejection of the short bucket, so every value is equally likely.
  const auto bound = static_cast<std::uint32_t>(span);
  // Unsigned negation gives 2^32 - bound, so this is 2^32 mod bound. For bound 6 it is 4.
  const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
  while (true) {
    const std::uint64_t product = static_cast<std::uint64_t>(NextUint32()) * bound;
    if (static_cast<std::uint32_t>(product) >= threshold) {
      return static_cast<std::uint32_t>(product >> 32);
    }
  }
}

int Random::Range(int min, int max) {
  if (max <= min) {
    return min;
  }
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

int Random::RangeInclusive(int min, int max) {
  if (max < min) {
    return min;
  }
  // Widened first because max - min can overflow int. Range 1 to 6 gives span 6, so Below yields 0
  // to 5.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min) + 1u;
  return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

float Random::Value01() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  return static_cast<float>(NextUint32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
  const float t = Value01();
  if (t >= 1.0f) {
    return max;
  }
  // Rounding must not step outside the range either.
  const float value = min + (max - min) * t;
  return Clamp(value, std::fmin(min, max), std::fmax(min, max));
}

Vector3 Random::OnUnitSphere() {
  // Uniform height and longitude give a uniform point on the sphere (Archimedes).
  const float z = Range(-1.0f, 1.0f);
  const float longitude = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  // Radius of the horizontal slice at height z: z = 0.6 gives 0.8.
  const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {ring * std::cos(longitude), ring * std::sin(longitude), z};
}

Vector3 Random::InsideUnitSphere() {
  // Volume grows with the cube of the radius, so the cube root keeps points from crowding the
  // centre.
  return OnUnitSphere() * std::cbrt(Value01());
}

Vector2 Random::InsideUnitCircle() {
  const float angle = Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  // Area grows with the radius squared: a draw of 0.25 gives radius 0.5.
  const float radius = std::sqrt(Value01());
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace kestrel
