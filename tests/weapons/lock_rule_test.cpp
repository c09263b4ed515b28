/*
 * Checks the rules for picking a lock-on target and for a gun's overheating. The lock tests share
 * one view of crosshair, plane and range, and vary the subjects set against it, first one at a
 * time through the pass test and then as a list through the search. The heat tests keep the heat
 * and the overheated flag in local variables, which GunHeat::Step updates frame by frame.
 */
#include "weapons/lock_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "weapons/gun_heat.h"

namespace kestrel::game {
namespace {

LockView View() {
  LockView view;
  view.crosshair = {10.0f, -5.0f};
  view.ui_radius = 360.0f;
  view.plane_position = {0.0f, 100.0f, 0.0f};
  view.plane_forward = {0.0f, 0.0f, 1.0f};
  view.range = 1500.0f;
  return view;
}

// Builds a subject that is present, marked and straight ahead at the plane's height, so each test
// spoils just the property it is about.
LockSubject Ahead(Vector2 marker, float metres = 1000.0f) {
  LockSubject subject;
  subject.present = true;
  subject.has_marker = true;
  subject.marker = marker;
  subject.position = {0.0f, 100.0f, metres};
  return subject;
}

TEST(LockRuleTest, EachTestAloneKeepsATargetOut) {
  struct Case {
    const char* name;
    LockSubject subject;
    bool qualifies;
  };
  LockSubject behind = Ahead({10.0f, -5.0f});
  behind.position = {0.0f, 100.0f, -500.0f};
  LockSubject beside = Ahead({10.0f, -5.0f});
  beside.position = {800.0f, 100.0f, 0.0f};
  LockSubject on_plane = Ahead({10.0f, -5.0f});
  on_plane.position = {0.0f, 100.0f, 0.0f};
  // Both limits are exclusive: a marker at x 370 is exactly 360 from the crosshair's 10 and fails,
  // as does a target at exactly 1500. A target at right angles to the nose fails like one behind,
  // and one at the plane's own position, which has no direction, fails too.
  const Case cases[] = {
      {"inside everything", Ahead({200.0f, 100.0f}), true},
      {"marker just inside", Ahead({369.9f, -5.0f}), true},
      {"marker on the radius", Ahead({370.0f, -5.0f}), false},
      {"marker far in y only", Ahead({10.0f, 400.0f}), false},
      {"beyond the range", Ahead({10.0f, -5.0f}, 1500.0f), false},
      {"just within the range", Ahead({10.0f, -5.0f}, 1499.0f), true},
      {"behind", behind, false},
      {"square to the nose", beside, false},
      {"at the plane itself", on_plane, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PassesLockTests(View(), c.subject.marker, c.subject.position), c.qualifies) << c.name;
  }
}

TEST(LockRuleTest, TheSearchTakesTheMarkerNearestTheCrosshairAndTheEarlierOnATie) {
  LockSubject team_mate = Ahead({10.0f, -5.0f});
  team_mate.team_mate = true;
  LockSubject unmarked = Ahead({10.0f, -4.0f});
  unmarked.has_marker = false;
  LockSubject gone = Ahead({10.0f, -5.0f});
  gone.present = false;
  // Indices 1, 2, 3 and 6 are nearer the crosshair than the winner, so dropping any one exclusion
  // would change the pick. The returned index counts the skipped entries as well.
  const std::vector<LockSubject> subjects = {Ahead({200.0f, -5.0f}),
                                             team_mate,
                                             unmarked,
                                             gone,
                                             Ahead({60.0f, -5.0f}),
                                             Ahead({-40.0f, -5.0f}),
                                             Ahead({10.0f, -5.0f}, 2000.0f)};
  const std::optional<LockCandidate> pick = NearestCandidate(View(), subjects);
  ASSERT_TRUE(pick.has_value());
  EXPECT_EQ(pick->index, 4) << "50 units away, level with index 5 and earlier";
  EXPECT_FLOAT_EQ(pick->marker_distance, 50.0f);

  EXPECT_FALSE(NearestCandidate(View(), std::vector<LockSubject>{team_mate, unmarked, gone}));
  EXPECT_FALSE(NearestCandidate(View(), std::vector<LockSubject>{}));
}

TEST(GunHeatTest, TheGunOverheatsAt4Point9AndMayFireAgainOnceDownTo2) {
  // Frames of 1/64 s add up without rounding.
  constexpr float kDt = 1.0f / 64.0f;
  float heat = 0.0f;
  bool heated = false;
  // Starts at 1 because the call that ends the loop is a frame too. 313 frames give 4.890625 s,
  // still short of 4.9, and 314 give 4.90625 s.
  int frames = 1;
  while (!GunHeat::Step(heat, heated, 5.0f, kDt, true)) {
    EXPECT_FALSE(heated);
    ++frames;
    ASSERT_LT(frames, 1000);
  }
  EXPECT_EQ(frames, 314) << "the first frame at or past 4.9 s";
  EXPECT_TRUE(heated);
  EXPECT_NEAR(GunHeat::Health(heat, 5.0f), 1.0f - 4.90625f / 5.0f, 1e-6f);
  // Still held: every further frame reports the overheat again.
  float held = heat;
  // Stepping copies leaves the real heat at 4.90625 for the cooling count below.
  bool still = heated;
  EXPECT_TRUE(GunHeat::Step(held, still, 5.0f, kDt, true));
  int cooling = 0;
  while (heated) {
    EXPECT_FALSE(GunHeat::Step(heat, heated, 5.0f, kDt, false));
    ++cooling;
    ASSERT_LT(cooling, 1000);
  }
  // Cooling runs at the same rate as heating: 2 s is 128 frames, and 314 - 128 = 186.
  EXPECT_EQ(cooling, 186) << "from 4.90625 s down to 2 s";
  EXPECT_FLOAT_EQ(heat, 2.0f);
}

TEST(GunHeatTest, TheGunsHealthIsFullWhenColdAndNeverLeavesZeroToOne) {
  struct Case {
    float heat;
    float heatup;
    float health;
  };
  // Health is 1 - heat / heatup held within 0 to 1: -0.05 of 5 would give 1.01 and 7 of 5 would
  // give -0.4. With a zero heatup the division has no usable result, so some heat means 0 and none
  // means 1.
  const Case cases[] = {{0.0f, 5.0f, 1.0f}, {2.5f, 5.0f, 0.5f}, {-0.05f, 5.0f, 1.0f},
                        {7.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(GunHeat::Health(c.heat, c.heatup), c.health)
        << "heat " << c.heat << " of " << c.heatup;
  }
}

}  // namespace
}  // namespace kestrel::game
