/*
 * Checks that CameraMath carries points between world, screen and viewport space and back without
 * drifting. One table of views, covering straight, turned, orthographic and corner cameras, feeds
 * the round-trip and centring tests, while the later tests build a view of their own with numbers
 * that can be worked by hand. Each test hands a CameraView and a pixel size to CameraMath and
 * compares its answers within a tolerance. Screen y grows upwards, and z carries the distance
 * ahead of the camera.
 */
#include "platform/render/camera_view.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance, const char* label) {
  EXPECT_NEAR(a.x, b.x, tolerance) << label;
  EXPECT_NEAR(a.y, b.y, tolerance) << label;
  EXPECT_NEAR(a.z, b.z, tolerance) << label;
}

struct ViewCase {
  const char* name;
  CameraView view;
};

std::vector<ViewCase> Views() {
  std::vector<ViewCase> cases;
  CameraView plain;
  cases.push_back({"perspective", plain});
  CameraView turned;
  turned.position = {10, 50, -20};
  turned.rotation = Quaternion::Euler(20, 135, 10);
  turned.field_of_view = 35;
  cases.push_back({"turned", turned});
  // Starts from the turned view, so the tilted pose is tested together with the orthographic
  // projection.
  CameraView ortho = turned;
  ortho.orthographic = true;
  ortho.orthographic_size = 12;
  cases.push_back({"orthographic", ortho});
  CameraView corner = turned;
  corner.viewport = {0.75f, 0.6f, 0.25f, 0.4f};
  cases.push_back({"corner viewport", corner});
  return cases;
}

TEST(CameraMathTest, WorldToScreenAndBackRoundTrips) {
  const Vector3 points[] = {{0, 0, 10}, {3, -2, 40}, {-50, 20, 300}};
  for (const ViewCase& c : Views()) {
    const CameraMath math(c.view, 1280, 720);
    for (Vector3 local : points) {
      const Vector3 world = c.view.position + c.view.rotation * local;
      const Vector3 screen = math.WorldToScreenPoint(world);
      // Depth is measured along the camera's forward axis, not straight to the point: local (3,
      // -2, 40) must give 40.
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << c.name;
      // The tolerance grows with depth, from 0.02 at 10 to 0.6 at 300, because a small screen
      // error spans more world further out.
      ExpectNear(math.ScreenToWorldPoint(screen), world, 2e-3f * local.z, c.name);
      const Vector3 viewport = math.WorldToViewportPoint(world);
      ExpectNear(math.ViewportToWorldPoint(viewport), world, 2e-3f * local.z, c.name);
      ExpectNear(math.ViewportToScreenPoint(viewport), screen, 1e-2f, c.name);
      // The ray through the screen point passes through the world point.
      const Ray ray = math.ScreenPointToRay(screen.XY());
      const Vector3 to = world - ray.origin;
      // Taking away the part of the offset along the unit direction leaves the point's
      // perpendicular distance from the ray.
      const Vector3 off = to - ray.direction * Vector3::Dot(to, ray.direction);
      EXPECT_LT(off.Length(), 2e-3f * local.z) << c.name;
    }
  }
}

TEST(CameraMathTest, ForwardPointLandsInTheViewportCentre) {
  for (const ViewCase& c : Views()) {
    const CameraMath math(c.view, 1280, 720);
    const Vector3 ahead = c.view.position + c.view.rotation * Vector3(0, 0, 25);
    const Vector3 v = math.WorldToViewportPoint(ahead);
    EXPECT_NEAR(v.x, 0.5f, 1e-4f) << c.name;
    EXPECT_NEAR(v.y, 0.5f, 1e-4f) << c.name;
    const Vector3 s = math.WorldToScreenPoint(ahead);
    // For the corner viewport the centre is 1280 * (0.75 + 0.125) = 1120 across and 720 * (0.6 +
    // 0.2) = 576 up.
    EXPECT_NEAR(s.x, 1280 * (c.view.viewport.x + c.view.viewport.width * 0.5f), 0.05f) << c.name;
    EXPECT_NEAR(s.y, 720 * (c.view.viewport.y + c.view.viewport.height * 0.5f), 0.05f) << c.name;
  }
}

TEST(CameraMathTest, VerticalFieldOfViewSpansTheImageHeight) {
  CameraView view;
  view.field_of_view = 90;
  const CameraMath math(view, 200, 100);
  // At 90 degrees the top edge is as far up as the point is ahead.
  EXPECT_NEAR(math.WorldToScreenPoint({0, 10, 10}).y, 100.0f, 1e-3f);
  // The image is twice as wide as high, so the right edge lies 20 across at depth 10.
  EXPECT_NEAR(math.WorldToScreenPoint({20, 0, 10}).x, 200.0f, 1e-3f);
}

TEST(CameraMathTest, DegenerateSettingsStayFinite) {
  CameraView view;
  view.near_clip = 0;
  view.far_clip = -5;
  view.field_of_view = 0;
  view.viewport = {2, -1, 0, 0};
  const CameraMath math(view, 0, 0);
  const Vector3 s = math.WorldToScreenPoint({1, 2, 3});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
  const Ray ray = math.ScreenPointToRay({0, 0});
  EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace kestrel
