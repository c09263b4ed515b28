/*
 * Checks scalar helpers, angle helpers that work in degrees, and Perlin noise. Besides ordinary
 * values, the cases pin down what comes back for inverted ranges, zero lengths, huge numbers,
 * infinities and NaN, so that callers get a finite result within the stated bounds.
 */
#include "platform/math/angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/perlin_noise.h"
#include "platform/math/scalar.h"

namespace kestrel {
namespace {

TEST(ScalarTest, ClampsAndLerps) {
  EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Clamp(2.0f, 3.0f, 1.0f), 3.0f);  // inverted range: lower bound wins, no UB
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  // Lerp clamps t to 1 and stops at 20, while the unclamped form goes on to 10 + 2 * 10 = 30.
  EXPECT_EQ(Lerp(10.0f, 20.0f, 2.0f), 20.0f);
  EXPECT_EQ(LerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
  EXPECT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
  // Equal ends would mean dividing by zero, so the result is defined as 0.
  EXPECT_EQ(InverseLerp(10.0f, 10.0f, 15.0f), 0.0f);
  EXPECT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  // The remaining distance of 1 is less than the step of 3, so the value lands on the target
  // without overshooting.
  EXPECT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  EXPECT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
}

TEST(ScalarTest, SmoothStepFollowsCubic) {
  for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    EXPECT_NEAR(SmoothStep(0.0f, 1.0f, t), 3 * t * t - 2 * t * t * t, 1e-6f);
  }
  EXPECT_EQ(SmoothStep(2.0f, 4.0f, 5.0f), 4.0f);
  EXPECT_EQ(SmoothStep(2.0f, 4.0f, -1.0f), 2.0f);
}

TEST(ScalarTest, RepeatAndPingPong) {
  EXPECT_NEAR(Repeat(370.0f, 360.0f), 10.0f, 1e-4f);
  EXPECT_NEAR(Repeat(-10.0f, 360.0f), 350.0f, 1e-4f);
  // A zero or negative length has no cycle to repeat and gives 0.
  EXPECT_EQ(Repeat(5.0f, 0.0f), 0.0f);
  EXPECT_EQ(Repeat(5.0f, -2.0f), 0.0f);
  // With length 2 the value rises until 2 and falls back until 4, so 3 gives 4 - 3 = 1. At 5 it is
  // 1 into the next rise.
  EXPECT_NEAR(PingPong(3.0f, 2.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(PingPong(5.0f, 2.0f), 1.0f, 1e-6f);
  EXPECT_EQ(PingPong(5.0f, 0.0f), 0.0f);
  // Adding 360 to so small a negative number rounds to 360 in float, so the upper bound is
  // inclusive here.
  const float r = Repeat(-1e-9f, 360.0f);
  EXPECT_GE(r, 0.0f);
  EXPECT_LE(r, 360.0f);
}

TEST(ScalarTest, Approximately) {
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Approximately(0.0f, 1e-7f));
  // The tolerance grows with the values: a gap of 0.5 passes at a million, while 0.001 fails at 1.
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(AnglesTest, DeltaAngleWrapsToHalfTurn) {
  struct Case {
    float current, target, delta;
  };
  // An exact half turn reads as +180 whichever way it is written, so both 0 to 180 and 0 to -180
  // give 180. One degree further, 0 to 181, flips to -179.
  const Case cases[] = {
      {350, 10, 20}, {10, 350, -20}, {0, 180, 180},    {0, -180, 180}, {0, 181, -179},
      {0, 540, 180}, {720, 0, 0},    {-170, 170, -20}, {90, 90, 0},    {0, 359.5f, -0.5f},
  };
  for (const Case& c : cases) {
    const float delta = DeltaAngle(c.current, c.target);
    EXPECT_NEAR(delta, c.delta, 1e-3f) << c.current << " -> " << c.target;
    EXPECT_GE(delta, -180.0f);
    EXPECT_LE(delta, 180.0f);
  }
}

TEST(AnglesTest, LerpAngleGoesShortWayWithoutRewrapping) {
  // The short way from 350 to 10 is +20, so halfway is 360. The result is left unwrapped, which
  // keeps it continuous with the start.
  EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-3f);
  EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 1.0f), 370.0f, 1e-3f);
  EXPECT_NEAR(LerpAngle(10.0f, 350.0f, 0.5f), 0.0f, 1e-3f);
  EXPECT_NEAR(LerpAngle(10.0f, 350.0f, 2.0f), -10.0f, 1e-3f);  // t clamped to 1
  EXPECT_NEAR(LerpAngle(0.0f, 90.0f, -1.0f), 0.0f, 1e-6f);
}

TEST(AnglesTest, MoveTowardsAngle) {
  EXPECT_NEAR(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-3f);
  // On arrival the target itself is returned, 10 and not 370, unlike LerpAngle at t = 1.
  EXPECT_EQ(MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
  EXPECT_NEAR(MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-3f);
}

TEST(AnglesTest, Atan2InDegrees) {
  EXPECT_NEAR(Atan2Degrees(1.0f, 0.0f), 90.0f, 1e-5f);
  EXPECT_NEAR(Atan2Degrees(0.0f, -1.0f), 180.0f, 1e-5f);
  EXPECT_NEAR(Atan2Degrees(-1.0f, -1.0f), -135.0f, 1e-5f);
  EXPECT_EQ(Atan2Degrees(0.0f, 0.0f), 0.0f);
}

TEST(AnglesTest, ClampAngleEndsOnAnyInput) {
  struct Case {
    float angle, min, max, expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Whole turns are removed only beyond 360 either way: 400 becomes 40, but 360 stays and is
  // clamped to 60. NaN and both infinities give the lower bound.
  const Case cases[] = {
      {30, -60, 60, 30},      {400, -60, 60, 40},  {-400, -60, 60, -40}, {720, 0, 360, 360},
      {-720, -360, 0, -360},  {360, -60, 60, 60},  {100, -60, 60, 60},   {1e30f, -60, 60, 0},
      {-3e38f, -400, 400, 0}, {nan, -60, 60, -60}, {inf, -60, 60, -60},  {-inf, 10, 20, 10},
  };
  for (const Case& c : cases) {
    const float clamped = ClampAngle(c.angle, c.min, c.max);
    EXPECT_TRUE(std::isfinite(clamped)) << c.angle;
    EXPECT_GE(clamped, c.min) << c.angle;
    EXPECT_LE(clamped, c.max) << c.angle;
    // Neighbouring floats near 1e30 are much more than 360 apart, so the exact remainder means
    // nothing there and only the range is checked.
    if (std::abs(c.angle) < 1e6f || !std::isfinite(c.angle)) {
      EXPECT_NEAR(clamped, c.expected, 1e-3f) << c.angle;
    }
  }
}

TEST(PerlinNoiseTest, StaysInUnitRangeAndIsRepeatable) {
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 4000; ++i) {
    const float x = static_cast<float>(i) * 0.137f - 200.0f;
    const float y = static_cast<float>(i % 97) * 0.291f;
    const float n = PerlinNoise(x, y);
    ASSERT_GE(n, 0.0f);
    ASSERT_LE(n, 1.0f);
    ASSERT_EQ(n, PerlinNoise(x, y));
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  // A constant 0.5 would pass the range checks above, so the samples must also spread out.
  EXPECT_LT(lowest, 0.3f);
  EXPECT_GT(highest, 0.7f);
  // Smooth: a tiny step moves the value by a tiny amount.
  EXPECT_NEAR(PerlinNoise(3.3f, 4.4f), PerlinNoise(3.3001f, 4.4f), 1e-3f);
  // Coordinates this large do not fit in an int, so finding the grid cell must not depend on a
  // plain conversion.
  for (float huge : {1e20f, -1e20f, 3e38f}) {
    const float n = PerlinNoise(huge, huge);
    EXPECT_GE(n, 0.0f);
    EXPECT_LE(n, 1.0f);
  }
  EXPECT_EQ(PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 0.0f), 0.5f);
}

}  // namespace
}  // namespace kestrel
