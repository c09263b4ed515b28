/*
 * Pins the vector conventions that other math code can build on: the normalization threshold, the
 * handedness of the axes, clamping and the sign of angles. Exact comparison is used where the
 * result has to be a precise value, such as a zero vector or a reached target, and a tolerance
 * where roots or trigonometry leave rounding errors.
 */
#include "platform/math/vector.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Compares by component, so a failure shows which axis is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(VectorTest, NormalizedIsZeroAtOrBelowThreshold) {
  EXPECT_EQ(Vector3(0, 0, 0).Normalized(), Vector3::Zero());
  // A length of 1e-5 still counts as zero; 2e-5 is the first tested length that yields a
  // direction.
  EXPECT_EQ(Vector3(1e-5f, 0, 0).Normalized(), Vector3::Zero());
  EXPECT_EQ(Vector3(2e-5f, 0, 0).Normalized(), Vector3::Right());
  EXPECT_EQ(Vector2(0, 1e-6f).Normalized(), Vector2::Zero());
  EXPECT_EQ(Vector4(0, 0, 0, 1e-6f).Normalized(), Vector4::Zero());
  ExpectNear(Vector3(3, 0, 4).Normalized(), Vector3(0.6f, 0, 0.8f));
}

TEST(VectorTest, CrossIsLeftHanded) {
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
}

TEST(VectorTest, ClampLengthAndLerp) {
  // Length 10 is cut to 5, which halves the components; a vector already at the limit keeps its
  // exact values.
  ExpectNear(Vector3::ClampLength(Vector3(0, 6, 8), 5.0f), Vector3(0, 3, 4));
  EXPECT_EQ(Vector3::ClampLength(Vector3(0, 3, 4), 5.0f), Vector3(0, 3, 4));
  EXPECT_EQ(Vector3::ClampLength(Vector3(0, 3, 4), -1.0f), Vector3::Zero());
  // Lerp limits the factor 2 to 1 and stops at the end point, while LerpUnclamped goes on to twice
  // the distance.
  EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), Vector3(2, 4, 6), 2.0f), Vector3(2, 4, 6));
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::Zero(), Vector3(2, 4, 6), 2.0f), Vector3(4, 8, 12));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
  EXPECT_EQ(Color::Lerp(Color::Black(), Color(2, 2, 2, 1), 0.5f), Color(1, 1, 1, 1));
}

TEST(VectorTest, MoveTowardsStopsAtTarget) {
  EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 10), 3.0f), Vector3(0, 0, 3));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 1), 3.0f), Vector3(0, 0, 1));
  // Start and target coincide, so the distance is zero and cannot be used as a divisor.
  EXPECT_EQ(Vector3::MoveTowards(Vector3::One(), Vector3::One(), 0.0f), Vector3::One());
}

TEST(VectorTest, AnglesBetweenVectors) {
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f, 1e-4f);
  EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
  // The squared length would be 1e60, beyond the range of a float, so the angle cannot be computed
  // from float squares.
  EXPECT_NEAR(Vector3::Angle(Vector3(1e30f, 0, 0), Vector3(0, 1e30f, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f,
              1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f,
              1e-4f);
  EXPECT_EQ(Vector3::SignedAngle(Vector3::Zero(), Vector3::Left(), Vector3::Up()), 0.0f);
  EXPECT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Forward(), Vector3::Up()), 0.0f);
  // Undecidable sign reads positive.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Back(), Vector3::Up()), 180.0f,
              1e-4f);
}

TEST(VectorTest, RotateTowardsKeepsLengthWithZeroLengthStep) {
  // The turn is limited to 45 degrees and the length change to 0, so the result keeps length 2
  // although the target has length 5.
  const Vector3 turned =
      Vector3::RotateTowards(Vector3(0, 0, 2), Vector3(5, 0, 0), 3.14159265f / 4.0f, 0.0f);
  EXPECT_NEAR(turned.Length(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(turned, Vector3::Forward()), 45.0f, 1e-3f);
  EXPECT_GT(turned.x, 0.0f);

  // 10 radians exceed the 90 degrees between the vectors, so the direction arrives, while the
  // length moves only 1, from 2 to 3.
  const Vector3 arrived = Vector3::RotateTowards(Vector3(0, 0, 2), Vector3(5, 0, 0), 10.0f, 1.0f);
  ExpectNear(arrived, Vector3(3, 0, 0));

  // Opposite vectors define no single plane of rotation, so only the angle is checked, not the
  // side to which the vector turns.
  const Vector3 opposite =
      Vector3::RotateTowards(Vector3::Forward(), Vector3::Back(), 3.14159265f / 2.0f, 0.0f);
  EXPECT_NEAR(Vector3::Angle(opposite, Vector3::Forward()), 90.0f, 1e-3f);
}

}  // namespace
}  // namespace kestrel
