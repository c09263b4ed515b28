/*
 * Pins down the pure functions behind the markers, mostly through tables of inputs and expected
 * results: visibility, border clamping, distance and health read-outs, arrow direction and fading,
 * angle filtering and minimap placement. No world or interface is needed, as each function works
 * on its arguments alone. Many tables also hold the edges, such as exact borders, zero divisors
 * and NaN, for which a definite result is expected.
 */
#include "ui/markers/marker_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrel::game {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(MarkerMath, OnScreenOnlyStrictlyInsideAndInFront) {
  struct Case {
    Vector3 viewport;
    bool orthographic;
    bool on_screen;
  };
  // Both viewport axes run from 0 to 1 and the borders themselves count as off screen. Depth must
  // be positive for a perspective camera, while an orthographic one ignores it. NaN has to end up
  // off screen.
  const Case cases[] = {
      {{0.5f, 0.5f, 10.0f}, false, true},
      {{0.001f, 0.999f, 10.0f}, false, true},
      {{0.0f, 0.5f, 10.0f}, false, false},
      {{1.0f, 0.5f, 10.0f}, false, false},
      {{0.5f, 0.0f, 10.0f}, false, false},
      {{0.5f, 1.0f, 10.0f}, false, false},
      // Behind the camera: the mirrored point may fall inside, it is still off screen.
      {{0.5f, 0.5f, -10.0f}, false, false},
      {{0.5f, 0.5f, 0.0f}, false, false},
      {{0.5f, 0.5f, -10.0f}, true, true},
      {{kNaN, 0.5f, 10.0f}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.viewport.x << ", " << c.viewport.y << ", " << c.viewport.z);
    EXPECT_EQ(MarkerOnScreen(c.viewport, c.orthographic), c.on_screen);
  }
}

TEST(MarkerMath, OffScreenPointsAreHeldInsideThePadding) {
  struct Case {
    Vector2 viewport;
    Vector2 screen;
    // In the same units as the screen size, so it is divided by each axis separately: 50 is 0.039
    // of a width of 1280 but 0.069 of a height of 720.
    float padding;
    Vector2 placed;
  };
  // Points already inside the padding stay as they are. Values that are not finite go to the low
  // border, including positive infinity, which is not treated as far to the right or top.
  const Case cases[] = {
      {{1.7f, 0.5f}, {1280.0f, 720.0f}, 50.0f, {1.0f - 50.0f / 1280.0f, 0.5f}},
      {{-3.0f, -2.0f}, {1280.0f, 720.0f}, 50.0f, {50.0f / 1280.0f, 50.0f / 720.0f}},
      {{0.5f, 1.0f}, {1024.0f, 768.0f}, 50.0f, {0.5f, 1.0f - 50.0f / 768.0f}},
      {{0.3f, 0.6f}, {1280.0f, 720.0f}, 50.0f, {0.3f, 0.6f}},
      // A padding wider than half the screen pins the point to the centre line.
      {{0.9f, 0.1f}, {60.0f, 60.0f}, 50.0f, {0.5f, 0.5f}},
      {{kNaN, kInf}, {1280.0f, 720.0f}, 50.0f, {50.0f / 1280.0f, 50.0f / 720.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewport.x << ", " << c.viewport.y);
    const Vector2 placed = ClampToBorder(c.viewport, c.screen, c.padding);
    EXPECT_NEAR(placed.x, c.placed.x, 1e-6f);
    EXPECT_NEAR(placed.y, c.placed.y, 1e-6f);
  }
}

TEST(MarkerMath, DistanceTextAndHealthBands) {
  // Metres are cut off, not rounded, and negative or NaN distances read as zero.
  EXPECT_EQ(DistanceText(1234.9f), "1234 m");
  EXPECT_EQ(DistanceText(0.4f), "0 m");
  EXPECT_EQ(DistanceText(kNaN), "0 m");
  EXPECT_EQ(DistanceText(-5.0f), "0 m");
  struct Case {
    float health;
    float init_health;
    float bar;
    MarkerHealthBand band;
  };
  // The bar is health over initial health, held to 0..1. A share of 0.8 is still full and 0.4
  // still medium, while 0.39 is low. An initial health of zero or less gives an empty bar instead
  // of a division.
  const Case cases[] = {
      {100.0f, 100.0f, 1.0f, MarkerHealthBand::kFull},
      {80.0f, 100.0f, 0.8f, MarkerHealthBand::kFull},
      {40.0f, 100.0f, 0.4f, MarkerHealthBand::kMedium},
      {39.0f, 100.0f, 0.39f, MarkerHealthBand::kLow},
      {160.0f, 200.0f, 0.8f, MarkerHealthBand::kFull},
      {30.0f, 0.0f, 0.0f, MarkerHealthBand::kLow},
      {30.0f, -1.0f, 0.0f, MarkerHealthBand::kLow},
      {-20.0f, 100.0f, 0.0f, MarkerHealthBand::kLow},
      {kNaN, 100.0f, 0.0f, MarkerHealthBand::kLow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.health << " of " << c.init_health);
    const float bar = MarkerHealth(c.health, c.init_health);
    EXPECT_NEAR(bar, c.bar, 1e-6f);
    // The band is taken from the computed share, so 160 of 200 must land where 80 of 100 does.
    EXPECT_EQ(MarkerBand(bar), c.band);
  }
}

TEST(MarkerMath, MissileArrowTurnsTowardTheMissileAndFades) {
  struct Case {
    // The missile's position in the plane's frame: x right, y up, z ahead.
    Vector3 local;
    float angle;
  };
  // Zero points up the screen and positive angles turn counter-clockwise, so a missile on the
  // right gives -90. Height is ignored: (100, 50, 100) is still -45.
  const Case cases[] = {
      {{0.0f, 0.0f, 300.0f}, 0.0f},
      {{300.0f, 0.0f, 0.0f}, -90.0f},
      {{-300.0f, 0.0f, 0.0f}, 90.0f},
      {{100.0f, 50.0f, 100.0f}, -45.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.z);
    EXPECT_NEAR(ArrowAngle(c.local), c.angle, 1e-4f);
  }
  // Behind: straight down, whichever way round it is written.
  EXPECT_NEAR(std::fmod(ArrowAngle({0.0f, 0.0f, -300.0f}) + 360.0f, 360.0f), 180.0f, 1e-4f);
  // Fades evenly from 1 at no distance to 0 at 1000 and stays there beyond. A NaN distance leaves
  // the arrow fully visible.
  for (auto [distance, alpha] :
       {std::pair{0.0f, 1.0f}, {500.0f, 0.5f}, {1000.0f, 0.0f}, {1500.0f, 0.0f}, {kNaN, 1.0f}}) {
    SCOPED_TRACE(distance);
    EXPECT_NEAR(ArrowAlpha(distance), alpha, 1e-6f);
  }
}

TEST(MarkerMath, AngleFilterGoesTheShorterWayRound) {
  struct Case {
    float current;
    float target;
    float factor;
    float result;
  };
  // The step is factor times the shorter difference: from 350 to 10 that is 20, a quarter is 5,
  // giving 355. The factor is held to 0..1, so 3 lands on the target and -1 stays put. A NaN
  // current angle counts as 0, so one bad frame cannot stick in the filter.
  const Case cases[] = {
      {0.0f, 40.0f, 0.25f, 10.0f},      {350.0f, 10.0f, 0.25f, 355.0f},
      {170.0f, -170.0f, 0.25f, 175.0f}, {-170.0f, 170.0f, 0.5f, -180.0f},
      {10.0f, 50.0f, 3.0f, 50.0f},      {10.0f, 50.0f, -1.0f, 10.0f},
      {kNaN, 20.0f, 0.5f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
    // Compared without wrapping, so -170 toward 170 by half must give -180, not 180.
    EXPECT_NEAR(FilterAngle(c.current, c.target, c.factor), c.result, 1e-4f);
  }
}

TEST(MarkerMath, SignedAngleTakesItsSignFromTheAxis) {
  const Vector3 up = Vector3::Up();
  const Vector3 forward = Vector3::Forward();
  // A plane banked 30 degrees to the right: its up leans toward +x.
  const float bank = 30.0f * 3.14159265f / 180.0f;
  const Vector3 banked{std::sin(bank), std::cos(bank), 0.0f};
  // The sign follows the turn from the first vector to the second about the axis, so swapping the
  // two flips it.
  EXPECT_NEAR(SignedAngleAbout(banked, up, forward), 30.0f, 1e-3f);
  EXPECT_NEAR(SignedAngleAbout(up, banked, forward), -30.0f, 1e-3f);
  // A zero vector has no direction, and the result must be exactly zero rather than NaN.
  EXPECT_EQ(SignedAngleAbout(Vector3(), up, forward), 0.0f);
  // Opposite vectors have a zero cross product and thus no sign of their own; the positive half
  // turn is expected.
  EXPECT_NEAR(SignedAngleAbout(up, up * -1.0f, forward), 180.0f, 1e-3f);
}

TEST(MarkerMath, MinimapPointsAreHeadingUp) {
  // Map units per metre, so 100 metres become 10.
  const float scale = 0.1f;
  struct Case {
    const char* what;
    float yaw;
    Vector3 world;
    Vector2 point;
  };
  // Placed away from the origin so that a result not taken relative to the plane would fail. One
  // case also sits 300 metres lower, which must make no difference.
  const Vector3 plane{500.0f, 800.0f, -200.0f};
  const Case cases[] = {
      {"north-east, heading north: up-right",
       0.0f,
       plane + Vector3(100.0f, 0.0f, 100.0f),
       {10.0f, 10.0f}},
      {"north, heading east: left", 90.0f, plane + Vector3(0.0f, -300.0f, 100.0f), {-10.0f, 0.0f}},
      {"east, heading east: up", 90.0f, plane + Vector3(100.0f, 0.0f, 0.0f), {0.0f, 10.0f}},
      {"north, heading south: down", 180.0f, plane + Vector3(0.0f, 0.0f, 100.0f), {0.0f, -10.0f}},
      {"west, heading west: up", 270.0f, plane + Vector3(-100.0f, 0.0f, 0.0f), {0.0f, 10.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector2 point = MinimapPoint(plane, c.yaw, c.world, scale);
    EXPECT_NEAR(point.x, c.point.x, 1e-3f);
    EXPECT_NEAR(point.y, c.point.y, 1e-3f);
  }
}

}  // namespace
}  // namespace kestrel::game
