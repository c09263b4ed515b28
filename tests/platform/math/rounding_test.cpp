/*
 * Pins two ways of rounding a tie at a given number of decimals, and a double to int conversion
 * that clamps at the limits. One table drives both rounding functions; the rows where their
 * results differ are exact ties.
 */
#include "platform/math/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel {
namespace {

TEST(RoundingTest, HalfAwayAndHalfEven) {
  struct Case {
    double value;
    int digits;
    double away;
    double even;
  };
  // 1.25 is exact in binary and so a real tie: 1.3 away from zero, 1.2 to even. 2.675 is stored
  // slightly below the tie, so both give 2.67.
  const Case cases[] = {
      {12.5, 0, 13, 12},
      {13.5, 0, 14, 14},
      {-12.5, 0, -13, -12},
      {0.5, 0, 1, 0},
      {1.25, 1, 1.3, 1.2},
      {1.35, 1, 1.4, 1.4},  // 1.35 above
      {2.675, 2, 2.67, 2.67},
      {0.125, 2, 0.13, 0.12},
      {12.4999, 0, 12, 12},
      {-0.5, 0, -1, -0.0},
      {123.456, 20, 123.456, 123.456},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfAwayFromZero(c.value, c.digits), c.away) << c.value;
    EXPECT_EQ(RoundHalfToEven(c.value, c.digits), c.even) << c.value;
  }
  EXPECT_TRUE(std::isnan(RoundHalfToEven(std::nan(""))));
  // A negative digit count acts as zero digits here.
  EXPECT_EQ(RoundHalfAwayFromZero(1.5, -3), 2.0);
}

TEST(RoundingTest, ToIntSaturates) {
  EXPECT_EQ(ToIntSaturating(std::nan("")), 0);
  EXPECT_EQ(ToIntSaturating(1e20), std::numeric_limits<int>::max());
  EXPECT_EQ(ToIntSaturating(-1e20), std::numeric_limits<int>::min());
  EXPECT_EQ(ToIntSaturating(std::numeric_limits<double>::infinity()),
            std::numeric_limits<int>::max());
  EXPECT_EQ(ToIntSaturating(2147483647.5), std::numeric_limits<int>::max());
  // The fraction is cut toward zero, not rounded.
  EXPECT_EQ(ToIntSaturating(-3.9), -3);
  EXPECT_EQ(ToIntSaturating(3.9), 3);
}

}  // namespace
}  // namespace kestrel
