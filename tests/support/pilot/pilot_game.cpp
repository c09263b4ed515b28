/*
 * Flies one game by handing a set of hooks to the program's run loop and turning what they gather
 * into a result. The hooks share the locals of FlyGame by reference: one puts the setup into the
 * gameplay controller, one wires the pilot up as the source of input, one runs after each frame to
 * watch progress and decide whether to go on, and the last reads the outcome from the controller,
 * the profile and the pilot's tally. The outcome is then optionally saved as JSON.
 */
#include "support/pilot/pilot_game.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "aircraft/vehicle.h"
#include "aircraft/weapons_link.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "core/profile_keys.h"
#include "gameplay/level_record.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/math/random.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::testing {

namespace {

using nlohmann::json;

const char* ModeName(game::Settings::GameModes mode) {
  switch (mode) {
    case game::Settings::GameModes::Campaign:
      return "campaign";
    case game::Settings::GameModes::Survival:
      return "survival";
    default:
      return "other";
  }
}

// What the run sees of the game each frame.
struct Watch {
  // Rounds, missiles and flare sets the plane carries.
  struct Stores {
    int rounds = 0;
    int missiles = 0;
    int flares = 0;
  };
  bool loadout_taken = false;
  Stores start;
  Stores now;
  // A starting value meant to match no real level id, so that the first level loaded counts as a
  // wave.
  int last_level_id = -100;
  ObjectHandle wave_leader;
  int survival_waves = 0;
  int campaign_waves = 0;
};

// Updates both wave counters whatever the mode; the finish hook picks the one that fits. A new
// level id is recorded only once its level object exists, so a wave whose level arrives some
// frames later is still counted, and counted once.
void Observe(const game::MainGameplay& gameplay, Watch& watch) {
  if (gameplay.level_id != watch.last_level_id && gameplay.level.Get() != nullptr) {
    watch.last_level_id = gameplay.level_id;
    ++watch.campaign_waves;
  }
  // A survival wave is a fresh list: its first entry is a target not seen first before.
  if (const game::Level* level = gameplay.level.Get();
      level != nullptr && !level->enemies.empty()) {
    if (!(level->enemies.front() == watch.wave_leader)) {
      watch.wave_leader = level->enemies.front();
      ++watch.survival_waves;
    }
  }
  const game::Vehicle* vehicle = gameplay.CurrentVehicle();
  const game::VehicleWeapons* weapons =
      vehicle != nullptr ? vehicle->weaponController.Get() : nullptr;
  // With no vehicle or weapons the last reading stays in place, so the stores can still be worked
  // out after the plane is gone.
  if (weapons != nullptr) {
    watch.now = {weapons->MachineGunRounds(), weapons->Loadout().tot_missiles,
                 weapons->FlaresLeft()};
    if (!watch.loadout_taken) {
      watch.loadout_taken = true;
      watch.start = watch.now;
    }
  }
}

// Each inner pair starts with a string, which makes nlohmann::json build an object from the list.
// Its default object sorts keys by name, so the order here is not the order in the written report.
json ReportOf(const PilotGameSetup& setup, const PilotGameResult& result) {
  return {
      {"map", setup.map},
      {"mission", setup.mission},
      {"mode", ModeName(setup.mode)},
      {"won", result.won},
      {"ended", result.ended},
      {"seconds", result.seconds},
      {"kills", result.kills},
      {"waves", result.waves},
      {"stars", result.stars},
      {"health", result.health},
      {"rounds", result.rounds},
      {"missiles", result.missiles},
      {"flares", result.flares},
      {"gun_frames", result.tally.gun_frames},
      {"missile_presses", result.tally.missile_presses},
      {"flare_presses", result.tally.flare_presses},
      {"lowest_clearance", result.tally.lowest_clearance},
      {"closest_approach", result.tally.closest_approach},
      {"wall_seconds", result.wall_seconds},
      {"exit_code", result.exit_code},
  };
}

}  // namespace

PilotGameResult FlyGame(const PilotGameSetup& setup) {
  PilotGameResult result;
  // Written as a negated comparison so that NaN is refused too. The result then keeps its
  // defaults, with exit code -1 and no report.
  if (!(setup.frame_rate > 0.0) || !(setup.seconds > 0.0)) {
    Log::Error("[PilotGame] a game needs a frame rate and a length above 0");
    return result;
  }
  const auto wall_start = std::chrono::steady_clock::now();
  app::CommandLine options;
  options.headless = true;
  options.scene = "Gameplay";
  options.assets = KESTREL_ASSET_DIR;
  options.profile = setup.profile;

  Input input;
  std::unique_ptr<TestPilot> pilot;
  std::unique_ptr<InputSystem> wired;
  Watch watch;
  // The time limit is counted in frames: 600 seconds at 50 frames a second gives 30000. Frames
  // spent in set-up count toward it.
  const long budget = std::lround(setup.seconds * setup.frame_rate);
  long frames = 0;
  int deaths_before = 0;

  app::RunHooks hooks;
  hooks.fixed_frame_length = 1.0 / setup.frame_rate;
  hooks.scene_built = [&](World& world) {
    game::MainGameplay* gameplay = world.FindComponent<game::MainGameplay>();
    if (gameplay == nullptr) {
      Log::Error("[PilotGame] the Gameplay scene has no gameplay controller");
      return 1;
    }
    Random::Default().SetSeed(setup.seed);
    gameplay->test_mode = true;
    gameplay->skip_tut = true;
    gameplay->test_map = setup.map;
    gameplay->test_mission = setup.mission;
    gameplay->test_vehicle = setup.plane;
    gameplay->test_gameMode = setup.mode;
    // The death count before play is the baseline for the finish hook, since a profile may carry
    // deaths from earlier games.
    if (const PreferenceStore* store = Prefs::Current()) {
      deaths_before = store->GetInt(game::ProfileKeys::kTotalDeaths.name,
                                    game::ProfileKeys::kTotalDeaths.default_value);
    }
    return 0;
  };
  hooks.scene_ready = [&](World& world) {
    pilot = std::make_unique<TestPilot>(world);
    wired = std::make_unique<InputSystem>(world, input, *pilot);
    return 0;
  };
  hooks.after_frame = [&](World& world) {
    ++frames;
    game::MainGameplay* gameplay = game::MainGameplay::main.Get();
    if (gameplay == nullptr) {
      // Set-up has not finished yet.
      return frames < budget;
    }
    Observe(*gameplay, watch);
    // Runs after Observe, so enemies added here are seen by the wave count on the next frame,
    // while an ending caused here is noticed at once below.
    if (setup.each_frame && game::PlayState::Running()) {
      setup.each_frame(world, *gameplay);
    }
    // Only the first ending sets the time; with play_on the later frames leave it alone.
    if (gameplay->win_or_fail && !result.ended) {
      result.ended = true;
      result.seconds = static_cast<double>(frames) / setup.frame_rate;
    }
    return frames < budget && (setup.play_on || !result.ended);
  };
  hooks.finish = [&](World& world, int code) {
    const game::MainGameplay* gameplay = world.FindComponent<game::MainGameplay>();
    if (!result.ended) {
      result.seconds = static_cast<double>(frames) / setup.frame_rate;
    }
    if (gameplay != nullptr) {
      const bool survival = setup.mode == game::Settings::GameModes::Survival;
      result.kills = survival ? gameplay->survivalEvenemiesKilled : gameplay->destroyedEnemies;
      result.waves = survival ? watch.survival_waves : watch.campaign_waves;
      const game::Vehicle* vehicle = gameplay->CurrentVehicle();
      const game::VehicleWeapons* weapons =
          vehicle != nullptr ? vehicle->weaponController.Get() : nullptr;
      result.health = weapons != nullptr ? weapons->Health() : 0.0f;
    }
    if (const PreferenceStore* store = Prefs::Current()) {
      const std::string map = std::to_string(setup.map);
      const int deaths = store->GetInt(game::ProfileKeys::kTotalDeaths.name,
                                       game::ProfileKeys::kTotalDeaths.default_value);
      // A win shows in the profile as the next mission's status being 1, with no death added. Map
      // and mission digits are joined without a separator: map 1, mission 4 reads the key ending
      // in "15". Where that status was already 1, the other two conditions decide.
      result.won = result.ended && deaths == deaths_before &&
                   store->GetInt(std::string(game::ProfileKeys::kMissionStatus.name) + map +
                                 std::to_string(setup.mission + 1)) == 1;
      // Without a stored entry the stars stay at -1, which keeps "none recorded" apart from a
      // stored 0.
      if (store->HasKey(std::string(game::ProfileKeys::kMissionStars.name) + map +
                        std::to_string(setup.mission))) {
        result.stars = store->GetInt(std::string(game::ProfileKeys::kMissionStars.name) + map +
                                     std::to_string(setup.mission));
      }
    }
    // First reading minus last: 400 rounds at the start and 150 at the end report 250. If weapons
    // were never seen, both are zero.
    result.rounds = watch.start.rounds - watch.now.rounds;
    result.missiles = watch.start.missiles - watch.now.missiles;
    result.flares = watch.start.flares - watch.now.flares;
    if (pilot) {
      result.tally = pilot->Tally();
    }
    // The input system was built on this world and the pilot, so it is dropped here while both
    // still exist.
    wired.reset();
    return code;
  };
  result.exit_code = app::RunGame(options, hooks);
  result.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

  if (!setup.report.empty()) {
    // The error code keeps directory creation from throwing, and its value is not checked: a bare
    // file name has an empty parent path, yet can still be opened. A failed open shows up in the
    // stream test below.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(setup.report).parent_path(), error);
    std::ofstream out(setup.report);
    out << ReportOf(setup, result).dump(2) << '\n';
    if (!out) {
      Log::Error("[PilotGame] the report {0} could not be written", setup.report);
    }
  }
  return result;
}

}  // namespace kestrel::testing
