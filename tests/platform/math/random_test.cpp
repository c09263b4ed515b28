/*
 * Checks the random generator from fixed seeds, so a failing draw repeats on the next run. The
 * integer range tests assert the bounds on each of 2000 draws and collect the results in a set,
 * whose size then shows that no allowed value was missed. Empty and reversed integer ranges are
 * checked apart, because they return the lower argument instead of drawing inside a span.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace kestrel {
namespace {

// kCount is the exclusive bound passed to EnumValue, so it must stay last, after values that run
// from zero without gaps.
enum class Weather { kClear, kRain, kSnow, kCount };

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42);
  Random b(42);
  Random c(43);
  std::vector<std::uint32_t> from_a, from_b, from_c;
  for (int i = 0; i < 16; ++i) {
    from_a.push_back(a.NextUint32());
    from_b.push_back(b.NextUint32());
    from_c.push_back(c.NextUint32());
  }
  EXPECT_EQ(from_a, from_b);
  EXPECT_NE(from_a, from_c);
  // Reseeding rewinds the sequence: after 16 draws, the next one is the first again.
  a.SetSeed(42);
  EXPECT_EQ(a.NextUint32(), from_a[0]);
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversTheRest) {
  Random random(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = random.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // The five values are -2, -1, 0, 1 and 2.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 1), 5);
  // INT_MAX - INT_MIN does not fit in an int, so the span needs wider or unsigned arithmetic.
  const int wide = random.Range(INT_MIN, INT_MAX);
  EXPECT_LT(wide, INT_MAX);
}

TEST(RandomTest, InclusiveIntRangeReachesBothEnds) {
  Random random(9);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = random.RangeInclusive(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(random.RangeInclusive(3, 3), 3);
  EXPECT_EQ(random.RangeInclusive(3, 1), 3);
  random.RangeInclusive(INT_MIN, INT_MAX);  // full span must not overflow
}

TEST(RandomTest, FloatRangeStaysInsideEitherOrder) {
  Random random(11);
  for (int i = 0; i < 2000; ++i) {
    const float v = random.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    const float reversed = random.Range(3.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 3.0f);
    const float unit = random.Value01();
    ASSERT_GE(unit, 0.0f);
    ASSERT_LE(unit, 1.0f);
  }
  EXPECT_EQ(random.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, SpherePointsAndCircle) {
  Random random(13);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_NEAR(random.OnUnitSphere().Length(), 1.0f, 1e-5f);
    EXPECT_LE(random.InsideUnitSphere().Length(), 1.0f + 1e-5f);
    EXPECT_LE(random.InsideUnitCircle().Length(), 1.0f + 1e-5f);
  }
}

TEST(RandomTest, IndexAndEnumChoice) {
  Random random(17);
  std::set<Weather> seen;
  for (int i = 0; i < 300; ++i) {
    const Weather w = random.EnumValue(Weather::kCount);
    ASSERT_LT(static_cast<int>(w), static_cast<int>(Weather::kCount));
    seen.insert(w);
  }
  EXPECT_EQ(seen.size(), 3u);
  // A count of zero or less has no valid index, yet the result is 0, so callers must rule out an
  // empty container themselves.
  EXPECT_EQ(random.Index(0), 0);
  EXPECT_EQ(random.Index(-4), 0);
}

}  // namespace
}  // namespace kestrel
