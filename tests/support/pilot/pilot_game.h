#pragma once
// One whole game of the shipped content flown by the test pilot: the program's own run loop,
// headless, on the real Gameplay scene (its controller's test fields pick the map, mission, plane
// and mode, with no tutorial), a SQLite profile file and a fixed frame length, so the same setup
// always plays the same game. The game runs until it ends (won or failed) or its game-time budget
// is spent; the result says what happened, and the JSON report of it is written when a report
// path is given:
//   {"map", "mission", "mode", "won", "ended", "seconds" (game time), "kills", "waves", "stars",
//    "health", "rounds", "missiles", "flares", "gun_frames", "missile_presses", "flare_presses",
//    "lowest_clearance", "closest_approach",
//    "wall_seconds", "exit_code"}
// rounds, missiles and flares are what the plane's stores lost.

#include <cstdint>
#include <functional>
#include <string>

#include "core/settings.h"
#include "support/pilot/test_pilot.h"

namespace kestrel::game {
class MainGameplay;
}

namespace kestrel::testing {

struct PilotGameSetup {
  int map = 0;
  int mission = 0;
  int plane = 0;
  game::Settings::GameModes mode = game::Settings::GameModes::Campaign;
  // Game seconds at most; a game that ends earlier stops there unless play_on is set.
  double seconds = 600.0;
  bool play_on = false;
  double frame_rate = 50.0;
  // The process-wide random numbers (survival spawns, enemy pilots) start from this seed.
  std::uint64_t seed = 1;
  std::string profile;
  std::string report;
  // Called after every frame of play with the running controller (a benchmark tops up its
  // enemies and counts what flies here).
  std::function<void(World&, game::MainGameplay&)> each_frame;
};

struct PilotGameResult {
  int exit_code = -1;
  bool ended = false;
  bool won = false;
  double seconds = 0.0;
  int kills = 0;
  // Waves that came (campaign: waves loaded; survival: waves spawned).
  int waves = 0;
  int stars = -1;
  float health = 0.0f;
  // What the plane's stores lost: rounds, missiles and flare sets.
  int rounds = 0;
  int missiles = 0;
  int flares = 0;
  PilotTally tally;
  double wall_seconds = 0.0;
};

PilotGameResult FlyGame(const PilotGameSetup& setup);

}  // namespace kestrel::testing
