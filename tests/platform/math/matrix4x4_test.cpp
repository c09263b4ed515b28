/*
 * Checks a transform matrix built from translation, rotation and scale: the order in which the
 * parts apply, inversion, and products, where the right-hand matrix acts first. Points take the
 * translation and vectors do not.
 */
#include "platform/math/matrix4x4.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Matrix4x4Test, TrsScalesRotatesThenTranslates) {
  const Matrix4x4 m =
      Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
  // Forward scales to (0, 0, 2), the yaw turns it to (2, 0, 0), and the translation makes it (12,
  // 0, 0).
  ExpectNear(m.MultiplyPoint(Vector3::Forward()), Vector3(12, 0, 0));
  ExpectNear(m.MultiplyPoint3x4(Vector3::Forward()), Vector3(12, 0, 0));
  ExpectNear(m.MultiplyVector(Vector3::Forward()), Vector3(2, 0, 0));
}

TEST(Matrix4x4Test, InverseAndProduct) {
  const Matrix4x4 m =
      Matrix4x4::TRS(Vector3(1, -2, 3), Quaternion::Euler(20, 30, 40), Vector3(1, 2, 0.5f));
  const Matrix4x4 product = m * m.Inverse();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
    }
  }
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(Vector3(4, 5, 6))), Vector3(4, 5, 6));

  const Matrix4x4 parent = Matrix4x4::TRS(Vector3(0, 5, 0), Quaternion::Identity(), Vector3::One());
  // The child moves the origin to (1, -2, 3), then the parent adds 5 to y.
  ExpectNear((parent * m).MultiplyPoint(Vector3::Zero()), Vector3(1, 3, 3));
}

TEST(Matrix4x4Test, SingularInvertsToZero) {
  // A zero scale on y flattens space, which cannot be undone.
  const Matrix4x4 flat = Matrix4x4::TRS(Vector3::One(), Quaternion::Identity(), Vector3(1, 0, 1));
  EXPECT_EQ(flat.Inverse(), Matrix4x4::Zero());
  // A zero matrix gives w = 0, so the perspective divide has to be skipped.
  ExpectNear(Matrix4x4::Zero().MultiplyPoint(Vector3::One()), Vector3::Zero());
}

}  // namespace
}  // namespace kestrel
