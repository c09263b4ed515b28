#pragma once
// Seedable pseudo-random numbers. Each Random is an independent stream: the same seed always
// gives the same sequence on every platform, so tests and replays can pin one down. Default()
// is the process-wide stream for game code (seeded from the clock, not thread-safe; call it
// from the game thread). No range, however degenerate, divides by zero or loops.

#include <cstdint>
#include <type_traits>

#include "platform/math/vector.h"

namespace kestrel {

class Random {
 public:
  explicit Random(std::uint64_t seed);

  static Random& Default();

  void SetSeed(std::uint64_t seed);

  // Integer in [min, max); min when max <= min.
  int Range(int min, int max);
  // Integer in [min, max] with both ends possible; min when max < min.
  int RangeInclusive(int min, int max);
  // Float in [min, max] with both ends possible (also when max < min).
  float Range(float min, float max);
  // Float in [0, 1] with both ends possible.
  float Value01();

  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();
  Vector2 InsideUnitCircle();

  // An index in [0, count); 0 when count <= 0, so check emptiness before indexing.
  int Index(int count) { return Range(0, count); }
  // One of the first `count` enumerators of an enum numbered from 0, e.g.
  // EnumValue(Weather::kCount).
  template <typename E>
  E EnumValue(E count) {
    static_assert(std::is_enum_v<E>);
    return static_cast<E>(Index(static_cast<int>(count)));
  }

  std::uint32_t NextUint32();

 private:
  // Uniform in [0, span) for span in [1, 2^32].
  std::uint32_t Below(std::uint64_t span);

  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

}  // namespace kestrel
