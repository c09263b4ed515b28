/*
 * Checks rotations as quaternions: their left-handed axes, conversion to and from Euler angles and
 * angle-axis form, and the building, blending and stepping of rotations. Comparisons go through
 * helpers, since one rotation can be written as q or -q and one pose as several sets of angles.
 * Much of the weight is on the edges, such as pitch at 90 degrees, opposite vectors and
 * zero-length input, where plain formulas would divide by zero or lose precision.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/random.h"

namespace kestrel {
namespace {

constexpr float kTol = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Same rotation: q and -q both count.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tol = 1e-4f) {
  // For unit quaternions the dot is the cosine of half the angle between them, with its sign
  // depending on q or -q. At a tolerance of 1e-4 it still lets through about 1.6 degrees, so some
  // tests add tighter checks on rotated vectors.
  EXPECT_NEAR(std::abs(Quaternion::Dot(a, b)), 1.0f, tol)
      << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x << " " << b.y << " " << b.z
      << " " << b.w;
}

bool IsFinite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

float AngleDifference(float a, float b) {
  float d = std::fmod(std::abs(a - b), 360.0f);
  // The shorter way around the circle is used, so 359.9999 and 0 differ by 0.0001 and not by
  // nearly a full turn.
  return d > 180.0f ? 360.0f - d : d;
}

TEST(QuaternionTest, AxesAreLeftHanded) {
  ExpectNear(Quaternion::AngleAxis(90.0f, Vector3::Up()) * Vector3::Forward(), Vector3::Right());
  ExpectNear(Quaternion::AngleAxis(90.0f, Vector3::Right()) * Vector3::Forward(), Vector3::Down());
  ExpectNear(Quaternion::AngleAxis(90.0f, Vector3::Forward()) * Vector3::Up(), Vector3::Left());
  ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3::Forward(), Vector3::Right());
  // Negative pitch looks up: forward gains a positive y of sin(10 degrees).
  ExpectNear(Quaternion::Euler(-10.0f, 0.0f, 0.0f) * Vector3::Forward(),
             Vector3(0.0f, std::sin(10.0f * 3.14159265f / 180.0f),
                     std::cos(10.0f * 3.14159265f / 180.0f)));
}

TEST(QuaternionTest, EulerAppliesRollThenPitchThenYaw) {
  // The rightmost factor acts on a vector first, so this product rolls about z, then pitches about
  // x, then yaws about y.
  const Quaternion composed = Quaternion::AngleAxis(30.0f, Vector3::Up()) *
                              Quaternion::AngleAxis(20.0f, Vector3::Right()) *
                              Quaternion::AngleAxis(10.0f, Vector3::Forward());
  ExpectSameRotation(Quaternion::Euler(20.0f, 30.0f, 10.0f), composed, 1e-6f);
}

TEST(QuaternionTest, EulerReadsBackInRange) {
  struct Case {
    Vector3 written;
    Vector3 read;
  };
  // Angles read back from 0 up to but not including 360, so -10 returns as 350 and 735 as 15.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{10, 0, 0}, {10, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, 200, -170}, {330, 200, 190}},
      {{0, 720 + 15, 0}, {0, 15, 0}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-89.5f, 359, 1}, {270.5f, 359, 1}},
      // Pitch past 90 reads back as the equivalent pose with pitch inside [-90, 90].
      {{100, 0, 0}, {80, 180, 180}},
      {{180, 0, 0}, {0, 180, 180}},
  };
  for (const Case& c : cases) {
    const Vector3 read = Quaternion::Euler(c.written).EulerAngles();
    SCOPED_TRACE(testing::Message() << c.written.x << "," << c.written.y << "," << c.written.z);
    EXPECT_LT(AngleDifference(read.x, c.read.x), 1e-3f) << read.x;
    EXPECT_LT(AngleDifference(read.y, c.read.y), 1e-3f) << read.y;
    EXPECT_LT(AngleDifference(read.z, c.read.z), 1e-3f) << read.z;
    for (float angle : {read.x, read.y, read.z}) {
      EXPECT_GE(angle, 0.0f);
      EXPECT_LT(angle, 360.0f);
    }
    // The angles read may differ from those written, but they must describe the same pose.
    ExpectSameRotation(Quaternion::Euler(read), Quaternion::Euler(c.written));
  }
}

TEST(QuaternionTest, EulerRoundTripsAtGimbalEdges) {
  // Straight up or down, roll folds into yaw; the pose itself must survive the round trip.
  for (float pitch : {90.0f, -90.0f, 89.999f, -89.999f}) {
    for (float yaw : {0.0f, 30.0f, 190.0f}) {
      for (float roll : {0.0f, 25.0f, -120.0f}) {
        SCOPED_TRACE(testing::Message() << pitch << "," << yaw << "," << roll);
        const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
        const Vector3 read = q.EulerAngles();
        EXPECT_TRUE(std::isfinite(read.x) && std::isfinite(read.y) && std::isfinite(read.z));
        ExpectSameRotation(Quaternion::Euler(read), q);
        // Directions are compared as well because the dot barely changes for small errors. An
        // error of 1e-3 in a unit vector is only about 0.06 degrees.
        ExpectNear(Quaternion::Euler(read) * Vector3::Forward(), q * Vector3::Forward(), 1e-3f);
        ExpectNear(Quaternion::Euler(read) * Vector3::Up(), q * Vector3::Up(), 1e-3f);
        // Exactly at the pole the read-back is a fixed point. Just off it, yaw and roll may
        // trade float noise between them, but the pose written back stays put.
        const Quaternion rewritten = Quaternion::Euler(read);
        const Vector3 again = rewritten.EulerAngles();
        ExpectSameRotation(Quaternion::Euler(again), rewritten);
        // Exact comparison works here because pitch comes unchanged from the list of literals
        // above.
        if (std::abs(pitch) == 90.0f) {
          EXPECT_LT(AngleDifference(again.x, read.x), 1e-3f);
          EXPECT_LT(AngleDifference(again.y, read.y), 1e-3f);
          EXPECT_EQ(again.z, 0.0f);
        }
      }
    }
  }
  // Straight up reads as pitch 270. With no roll written, the yaw of 40 comes back unchanged and
  // the roll is exactly 0.
  const Vector3 up = Quaternion::Euler(-90.0f, 40.0f, 0.0f).EulerAngles();
  EXPECT_NEAR(up.x, 270.0f, 1e-3f);
  EXPECT_NEAR(up.y, 40.0f, 1e-3f);
  EXPECT_EQ(up.z, 0.0f);
}

TEST(QuaternionTest, RepeatedReadAndWriteDoesNotDrift) {
  // Gameplay code reads angles, adjusts one and writes all three back every frame.
  Random random(5);
  for (int i = 0; i < 500; ++i) {
    Vector3 angles(random.Range(-720.0f, 720.0f), random.Range(-720.0f, 720.0f),
                   random.Range(-720.0f, 720.0f));
    // Every fifth pose is put within about 0.01 degrees of straight up or down, where yaw and roll
    // are hardest to tell apart. The sign alternates, as i = 0 gives 90 and i = 5 gives -90.
    if (i % 5 == 0) {
      angles.x = (i % 2 == 0 ? 90.0f : -90.0f) + random.Range(-0.01f, 0.01f);
    }
    const Quaternion original = Quaternion::Euler(angles);
    Vector3 read = original.EulerAngles();
    // Feeding each result into the next cycle lets small errors add up, so a steady drift would
    // show after 30 rounds even if one round trip looked exact.
    for (int cycle = 0; cycle < 30; ++cycle) {
      read = Quaternion::Euler(read).EulerAngles();
    }
    ASSERT_LT(Quaternion::Angle(Quaternion::Euler(read), original), 2e-3f)
        << angles.x << "," << angles.y << "," << angles.z;
  }
}

TEST(QuaternionTest, TinyNegativeAnglesReadAsZeroNotThreeSixty) {
  // Adding 360 to -1e-7 rounds to exactly 360 in float, which would break the half-open range
  // checked below.
  const Vector3 read = Quaternion::Euler(-1e-7f, -1e-7f, -1e-7f).EulerAngles();
  for (float angle : {read.x, read.y, read.z}) {
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f);
  }
}

TEST(QuaternionTest, InverseUndoesAndAngleMeasures) {
  const Quaternion q = Quaternion::Euler(12.0f, 250.0f, -33.0f);
  ExpectSameRotation(q * q.Inverse(), Quaternion::Identity(), 1e-6f);
  ExpectNear(q.Inverse() * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
  // A zero quaternion has no inverse, as its squared length would be the divisor, so identity is
  // returned.
  EXPECT_EQ(Quaternion(0, 0, 0, 0).Inverse(), Quaternion::Identity());

  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f, 1e-3f);
  // The half angle's cosine differs from 1 by about 4e-9, which float cannot hold. An arccosine of
  // the float dot would therefore return 0 and not 0.01.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0.01f, 0, 0)), 0.01f,
              1e-4f);
}

TEST(QuaternionTest, AngleAxisRoundTrips) {
  float angle = 0.0f;
  Vector3 axis;
  // The axis has length 2 on purpose: AngleAxis must normalize it, and the axis read back has unit
  // length.
  Quaternion::AngleAxis(70.0f, Vector3(0, 2, 0)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-4f);
  ExpectNear(axis, Vector3::Up());

  Quaternion::AngleAxis(-70.0f, Vector3::Up()).ToAngleAxis(angle, axis);
  // A turn of -70 about up equals 70 about down, so the rotations are compared and not the angle
  // and axis themselves.
  ExpectSameRotation(Quaternion::AngleAxis(angle, axis), Quaternion::AngleAxis(-70, Vector3::Up()));

  Quaternion::Identity().ToAngleAxis(angle, axis);
  // A rotation of zero has no axis of its own, so a fixed one, right, is returned with it.
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vector3::Right());
  EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, FromToRotation) {
  // Opposite pairs are the hard case: their cross product is zero, so a perpendicular axis has to
  // be picked another way. Lengths vary as well because only direction should count.
  const Vector3 pairs[][2] = {
      {{0, 0, 1}, {1, 0, 0}},     {{0, 0, 1}, {0, 0, -1}},   {{1, 0, 0}, {-1, 0, 0}},
      {{0, 1, 0}, {0, -3, 0}},    {{1, 2, 3}, {-1, -2, -3}}, {{1, 2, 3}, {1, 2, 3}},
      {{0.3f, -1, 2}, {5, 1, 0}},
  };
  for (const auto& pair : pairs) {
    const Quaternion q = Quaternion::FromToRotation(pair[0], pair[1]);
    EXPECT_TRUE(IsFinite(q));
    ExpectNear(q * pair[0].Normalized(), pair[1].Normalized());
  }
  // A zero vector has no direction to turn from, so the result is no rotation.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(QuaternionTest, LookRotation) {
  const Quaternion q = Quaternion::LookRotation(Vector3(1, 0, 1), Vector3::Up());
  ExpectNear(q * Vector3::Forward(), Vector3(1, 0, 1).Normalized());
  ExpectNear(q * Vector3::Up(), Vector3::Up());
  ExpectNear(q.EulerAngles(), Vector3(0, 45, 0), 1e-3f);

  const Quaternion tilted = Quaternion::LookRotation(Vector3(0, 0, 1), Vector3(1, 1, 0));
  // The up hint leans 45 degrees to the right. Positive roll turns up towards the left, so this is
  // a roll of -45, read back as 315.
  EXPECT_NEAR(tilted.EulerAngles().z, 315.0f, 1e-3f);

  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, LookRotationStraightUpOrDownStaysFinite) {
  for (Vector3 forward : {Vector3::Up(), Vector3::Down(), Vector3(0, 5, 0), Vector3(0, -1e-3f, 0),
                          Vector3(1e-9f, 1, 0)}) {
    // When up is zero or parallel to forward, their cross product gives no sideways axis. Forward
    // must still be met exactly, whatever roll results.
    for (Vector3 up : {Vector3::Up(), Vector3::Down(), Vector3::Zero()}) {
      const Quaternion q = Quaternion::LookRotation(forward, up);
      ASSERT_TRUE(IsFinite(q));
      ExpectNear(q * Vector3::Forward(), forward.Normalized(), 1e-3f);
      // Unit length is checked separately because a finite quaternion of another length would
      // distort later products.
      EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    }
  }
  // Straight up reads as a plain 90 degree climb.
  const Vector3 read = Quaternion::LookRotation(Vector3::Up()).EulerAngles();
  EXPECT_NEAR(read.x, 270.0f, 1e-3f);
}

TEST(QuaternionTest, SlerpEndsAndMiddle) {
  const Quaternion a = Quaternion::Euler(0, 10, 0);
  const Quaternion b = Quaternion::Euler(0, 110, 0);
  // Exact equality is intended: at or beyond either end the input itself is returned, since t is
  // clamped.
  EXPECT_EQ(Quaternion::Slerp(a, b, 0.0f), a);
  EXPECT_EQ(Quaternion::Slerp(a, b, 1.0f), b);
  EXPECT_EQ(Quaternion::Slerp(a, b, -3.0f), a);
  EXPECT_EQ(Quaternion::Slerp(a, b, 7.0f), b);
  // Halfway between yaw 10 and yaw 110 is 60.
  ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 60, 0), 1e-6f);
  ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 1.0f), b, 1e-6f);
  // Takes the short way even when the inputs sit on opposite hemispheres.
  const Quaternion flipped(-b.x, -b.y, -b.z, -b.w);
  ExpectSameRotation(Quaternion::Slerp(a, flipped, 0.5f), Quaternion::Euler(0, 60, 0), 1e-6f);
  // Nearly equal inputs do not divide by a vanishing sine.
  EXPECT_TRUE(IsFinite(Quaternion::Slerp(a, Quaternion::Euler(0, 10.0001f, 0), 0.5f)));
  // Lerp matches Slerp at the midpoint by symmetry. At other values of t the two generally differ,
  // so this check would not carry over.
  ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 60, 0), 1e-6f);
}

TEST(QuaternionTest, RotateTowardsStepsAndArrives) {
  const Quaternion from = Quaternion::Identity();
  const Quaternion to = Quaternion::Euler(0, 90, 0);
  const Quaternion step = Quaternion::RotateTowards(from, to, 30.0f);
  EXPECT_NEAR(Quaternion::Angle(from, step), 30.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(step, to), 60.0f, 1e-3f);
  // A step that covers the whole distance returns the target itself, so callers can test for
  // arrival with equality.
  EXPECT_EQ(Quaternion::RotateTowards(from, to, 90.0f), to);
  // With no distance and no step, a fraction of step over angle would be 0 / 0.
  EXPECT_EQ(Quaternion::RotateTowards(to, to, 0.0f), to);
}

TEST(QuaternionTest, NormalizeGuardsZero) {
  EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
  // Length 2 along w scales to w = 1, which is identity; the in-place form must agree with
  // Normalized.
  Quaternion q(0, 0, 0, 2);
  q.Normalize();
  EXPECT_EQ(q, Quaternion::Identity());
}

}  // namespace
}  // namespace kestrel
