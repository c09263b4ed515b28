/*
 * Checks a damped approach to a target, for floats and for Vector3. The velocity is passed by
 * reference and carries the motion from one call to the next, so the tests keep one velocity per
 * moving value and start it at zero for a new motion. The cases cover a single step against the
 * formula, a long run to rest, the speed limit, and steps or smoothing times that could divide by
 * zero.
 */
#include "platform/math/smooth_damp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrel {
namespace {

TEST(SmoothDampTest, NonPositiveStepReturnsCurrentAndKeepsVelocity) {
  // NaN is in the list because it fails every comparison: a guard written as dt <= 0 would let it
  // through.
  for (float dt : {0.0f, -0.02f, -1.0f, std::nanf("")}) {
    float velocity = 3.5f;
    EXPECT_EQ(SmoothDamp(2.0f, 10.0f, velocity, 0.3f, kSmoothDampNoSpeedLimit, dt), 2.0f);
    EXPECT_EQ(velocity, 3.5f);

    Vector3 velocity3(1, 2, 3);
    EXPECT_EQ(SmoothDamp(Vector3::One(), Vector3::Zero(), velocity3, 0.3f, 100.0f, dt),
              Vector3::One());
    EXPECT_EQ(velocity3, Vector3(1, 2, 3));
  }
}

TEST(SmoothDampTest, FirstStepMatchesCubicDecay) {
  float velocity = 0.0f;
  const float omega = 2.0f / 0.5f;
  const float x = omega * 0.1f;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // From rest: output = target + (change + omega * change * dt) * decay.
  const float change = 0.0f - 10.0f;
  // With omega 4 and x 0.4, decay is about 0.6703, so the expected value is 10 - 14 * 0.6703,
  // about 0.616.
  const float expected = 10.0f + (change + omega * change * 0.1f) * decay;
  EXPECT_NEAR(SmoothDamp(0.0f, 10.0f, velocity, 0.5f, kSmoothDampNoSpeedLimit, 0.1f), expected,
              1e-5f);
  EXPECT_GT(velocity, 0.0f);
}

TEST(SmoothDampTest, SettlesWithoutOvershoot) {
  float value = 0.0f;
  float velocity = 0.0f;
  Vector3 point;
  Vector3 velocity3;
  // 600 steps of 0.02 s make 12 s, or 40 smoothing times, ample for the remaining distance to fall
  // below the tolerance.
  for (int i = 0; i < 600; ++i) {
    value = SmoothDamp(value, 10.0f, velocity, 0.3f, kSmoothDampNoSpeedLimit, 0.02f);
    point = SmoothDamp(point, Vector3(0, 0, 10), velocity3, 0.3f, kSmoothDampNoSpeedLimit, 0.02f);
    ASSERT_LE(value, 10.0f);
    ASSERT_LE(point.z, 10.0f);
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  EXPECT_NEAR(point.z, 10.0f, 1e-3f);
}

TEST(SmoothDampTest, MaxSpeedLimitsTheStep) {
  float velocity = 0.0f;
  float value = 0.0f;
  for (int i = 0; i < 10; ++i) {
    value = SmoothDamp(value, 1000.0f, velocity, 0.1f, 5.0f, 0.1f);
  }
  // 10 steps of 0.1 s at no more than 5 units/s.
  EXPECT_LE(value, 5.0f + 1e-3f);
  EXPECT_GT(value, 0.0f);
}

TEST(SmoothDampTest, DegenerateSmoothTimeStaysFinite) {
  for (float smooth_time : {0.0f, -1.0f, 1e-9f}) {
    float velocity = 0.0f;
    const float value =
        SmoothDamp(0.0f, 10.0f, velocity, smooth_time, kSmoothDampNoSpeedLimit, 0.02f);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_TRUE(std::isfinite(velocity));
    // With almost no smoothing time, one step must already land on the target.
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    Vector3 velocity3;
    const Vector3 point =
        SmoothDamp(Vector3::Zero(), Vector3::One(), velocity3, smooth_time, 50.0f, 0.02f);
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(velocity3.x));
  }
}

}  // namespace
}  // namespace kestrel
