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
// brings it within gun range of the first wave's target on every campaign map.
TEST(PilotFlightTest, FliesAtTheFirstTargetOfEveryCampaignMapWithoutTouchingTheGround) {
  for (int map = 0; map < 4; ++map) {
    PilotGameSetup setup = GameIn("flight_map" + std::to_string(map));
    setup.map = map;
    setup.seconds = 120.0;
    setup.play_on = true;
    const PilotGameResult result = FlyGame(setup);
    ASSERT_EQ(result.exit_code, 0) << "map " << map;
    EXPECT_FALSE(result.ended && !result.won) << "map " << map << ": the game was lost";
    EXPECT_GT(result.tally.lowest_clearance, 30.0f) << "map " << map;
    EXPECT_LT(result.tally.closest_approach, TestPilot::kGunRange) << "map " << map;
    EXPECT_GT(result.tally.gun_frames, 0) << "map " << map;
    EXPECT_TRUE(fs::exists(setup.report)) << setup.report;
  }
}

}  // namespace
}  // namespace kestrel::testing
