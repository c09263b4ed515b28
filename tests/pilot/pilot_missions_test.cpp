#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/pilot/pilot_game.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;

// Reports and profiles go where CI keeps the test output.
PilotGameSetup GameIn(const std::string& name) {
  const fs::path dir = fs::path(KESTREL_TEST_OUTPUT) / "pilot";
  fs::create_directories(dir);
  PilotGameSetup setup;
  setup.profile = (dir / (name + ".db")).string();
  setup.report = (dir / (name + ".json")).string();
  fs::remove(setup.profile);
  return setup;
}

// However it turns and dives on the shipped ground, the pilot keeps its plane in the air and
// brings it within gun range of the first wave's target on every campaign map, also after a
// catapult launch from the carrier's deck.
TEST(PilotFlightTest, FliesAtTheFirstTargetsWithoutTouchingTheGround) {
  struct Case {
    int map;
    int mission;
    int launches;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 2, 1}};
  for (const Case& c : cases) {
    const std::string name =
        "flight_map" + std::to_string(c.map) + "_mission" + std::to_string(c.mission);
    PilotGameSetup setup = GameIn(name);
    setup.map = c.map;
    setup.mission = c.mission;
    setup.seconds = 120.0;
    setup.play_on = true;
    const PilotGameResult result = FlyGame(setup);
    ASSERT_EQ(result.exit_code, 0) << name;
    EXPECT_FALSE(result.ended && !result.won) << name << ": the game was lost";
    EXPECT_EQ(result.tally.launches, c.launches) << name;
    EXPECT_GT(result.tally.lowest_clearance, 30.0f) << name;
    EXPECT_LT(result.tally.closest_approach, TestPilot::kGunRange) << name;
    EXPECT_GT(result.tally.gun_frames, 0) << name;
    EXPECT_TRUE(fs::exists(setup.report)) << setup.report;
  }
}

// The pilot reads only the world and its game clock: the same game flown twice is the same
// flight, frame for frame.
TEST(PilotFlightTest, TheSameGameFlownTwiceIsTheSameFlight) {
  PilotGameResult runs[2];
  for (int run = 0; run < 2; ++run) {
    PilotGameSetup setup = GameIn("twice" + std::to_string(run));
    setup.seconds = 60.0;
    setup.play_on = true;
    runs[run] = FlyGame(setup);
    ASSERT_EQ(runs[run].exit_code, 0);
  }
  EXPECT_EQ(runs[0].tally.gun_frames, runs[1].tally.gun_frames);
  EXPECT_EQ(runs[0].tally.gun_bursts, runs[1].tally.gun_bursts);
  EXPECT_EQ(runs[0].tally.lowest_clearance, runs[1].tally.lowest_clearance);
  EXPECT_EQ(runs[0].tally.closest_approach, runs[1].tally.closest_approach);
}

}  // namespace
}  // namespace kestrel::testing
