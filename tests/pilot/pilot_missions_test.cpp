#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/profile_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "support/pilot/pilot_game.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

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
    EXPECT_GT(result.tally.gun_frames + result.tally.missile_presses, 0) << name;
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

// The mission's record as the shipped scene file has it.
json MissionRecord(int map, int mission) {
  const fs::path path =
      fs::path(KESTREL_ASSET_DIR) / "scenes" / "missions" /
      ("Map" + std::to_string(map) + "Mission" + std::to_string(mission) + ".scene.json");
  const json scene = json::parse(std::ifstream(path));
  for (const json& object : scene.at("objects")) {
    for (const json& component : object.value("components", json::array())) {
      if (component.value("kind", "") == "Mission") {
        return component.at("fields");
      }
    }
  }
  ADD_FAILURE() << path << " has no mission record";
  return json::object();
}

// Targets listed by the waves of a mission, from the shipped wave scenes.
int WaveTargets(int map, int mission, int waves) {
  int targets = 0;
  for (int wave = 0; wave < waves; ++wave) {
    const fs::path path = fs::path(KESTREL_ASSET_DIR) / "scenes" / "waves" /
                          ("Map" + std::to_string(map) + "Mission" + std::to_string(mission) +
                           "Level" + std::to_string(wave) + ".scene.json");
    const json scene = json::parse(std::ifstream(path));
    for (const json& object : scene.at("objects")) {
      for (const json& component : object.value("components", json::array())) {
        if (component.value("kind", "") == "Level") {
          targets +=
              static_cast<int>(component.at("fields").value("enemies", json::array()).size());
        }
      }
    }
  }
  return targets;
}

struct MissionCase {
  int map;
  int mission;
  // Catapult launches the start asks for: 1 on a carrier, 0 in the air.
  int launches;
};

// A mission won from start to end on the shipped content: every target of every wave destroyed,
// the game won once, and the rank's stars, credits and coins in the profile file when it is
// opened again (the missions' time limit is well above their thresholds, so the rank is 2 at 80
// health or more and 1 below).
void ExpectWon(const MissionCase& c) {
  const std::string m = std::to_string(c.map);
  const std::string name = "win_map" + m + "_mission" + std::to_string(c.mission);
  PilotGameSetup setup = GameIn(name);
  setup.map = c.map;
  setup.mission = c.mission;
  setup.seconds = 900.0;
  const PilotGameResult result = FlyGame(setup);
  ASSERT_EQ(result.exit_code, 0) << name;
  ASSERT_TRUE(result.won) << name << " after " << result.seconds << " s, " << result.kills
                          << " kills, health " << result.health;
  const json record = MissionRecord(c.map, c.mission);
  const int waves = record.value("lastLevel_id", 0) + 1;
  EXPECT_EQ(result.waves, waves) << name;
  EXPECT_EQ(result.kills, WaveTargets(c.map, c.mission, waves)) << name;
  EXPECT_EQ(result.tally.launches, c.launches) << name;
  EXPECT_GT(result.tally.lowest_clearance, 30.0f) << name;

  const int rank = result.health >= 80.0f ? 2 : 1;
  std::unique_ptr<PreferenceStore> profile = OpenSqlitePreferenceStore(setup.profile);
  ASSERT_NE(profile, nullptr) << setup.profile;
  EXPECT_EQ(profile->GetInt("missionstatus" + m + std::to_string(c.mission + 1)), 1) << name;
  EXPECT_EQ(profile->GetInt("missionstars" + m + std::to_string(c.mission), -1), rank) << name;
  EXPECT_EQ(profile->GetInt("money", -1),
            game::ProfileKeys::kMoney.default_value +
                record.value("rank_" + std::to_string(rank) + "_credits", -1))
      << name;
  EXPECT_EQ(profile->GetInt("gold", -1), c.mission + (rank == 2 ? 5 : 2)) << name;
  EXPECT_EQ(profile->GetInt("totaldeaths"), 0) << name;

  // The report CI keeps says the same.
  const json report = json::parse(std::ifstream(setup.report), nullptr, false);
  ASSERT_TRUE(report.is_object()) << setup.report;
  EXPECT_EQ(report.value("map", -1), c.map) << name;
  EXPECT_EQ(report.value("mission", -1), c.mission) << name;
  EXPECT_EQ(report.value("won", false), true) << name;
  EXPECT_EQ(report.value("kills", -1), result.kills) << name;
  EXPECT_EQ(report.value("stars", -1), rank) << name;
  EXPECT_DOUBLE_EQ(report.value("seconds", 0.0), result.seconds) << name;
  EXPECT_GT(report.value("wall_seconds", 0.0), 0.0) << name;
}

TEST(PilotMissionsTest, WinsMissionZeroOfEveryCampaignMapAndTheProfileKeepsTheRewards) {
  for (int map = 0; map < 4; ++map) {
    ExpectWon({map, 0, 0});
  }
}

// A carrier mission that starts with the catapult launch, and the last mission of map 0 with its
// four waves.
TEST(PilotMissionsTest, WinsACarrierStartAndTheLastMissionOfTheFirstMap) {
  for (const MissionCase& c : {MissionCase{0, 2, 1}, MissionCase{0, 9, 0}}) {
    ExpectWon(c);
  }
}

// Five minutes of survival: the pilot stays up, each wave it clears is followed by a new one,
// and every kill is paid and counted in the profile.
TEST(PilotMissionsTest, SurvivalRunsFiveMinutesWithTheWavesRefilling) {
  PilotGameSetup setup = GameIn("survival_map0");
  setup.mode = game::Settings::GameModes::Survival;
  setup.seconds = 300.0;
  const PilotGameResult result = FlyGame(setup);
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_FALSE(result.ended) << "shot down after " << result.seconds << " s";
  EXPECT_DOUBLE_EQ(result.seconds, 300.0);
  EXPECT_GE(result.waves, 2);
  EXPECT_GE(result.kills, 2);

  std::unique_ptr<PreferenceStore> profile = OpenSqlitePreferenceStore(setup.profile);
  ASSERT_NE(profile, nullptr) << setup.profile;
  EXPECT_EQ(profile->GetInt("bestsurvivalscore", -1), result.kills);
  EXPECT_EQ(profile->GetInt("money", -1),
            game::ProfileKeys::kMoney.default_value + 250 * result.kills);
}

}  // namespace
}  // namespace kestrel::testing
