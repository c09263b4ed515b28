// A battle-sized fight, headless on one thread, over map 0 of the shipped content: the player's
// plane flown by the test pilot against seven enemy planes with their own pilots, guns and
// missiles, the wave topped up whenever one falls, for 240 s of game time at 50 frames a second.
// Prints how many simulated seconds pass per wall second, the live rounds, missiles and flares
// (mean and peak over the frames), and then, with 8, 32 and 128 planes in the air, the wall cost
// of one fixed step (every component's step, the flight models and pilots among them, and the
// physics) and of a whole frame of one step.
// Figures only: nothing here passes or fails on time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "enemies/enemy.h"
#include "gameplay/level_record.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "support/pilot/pilot_game.h"
#include "weapons/bullet.h"
#include "weapons/flare.h"
#include "weapons/missile.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBattleSeconds = 240.0;
constexpr int kBattleEnemies = 7;
constexpr int kPlaneCounts[] = {8, 32, 128};
// The planes are spawned, left to settle, then timed.
constexpr double kSettleSeconds = 2.0;
constexpr double kTimedSeconds = 6.0;

template <typename T>
int LiveOf(World& world) {
  int live = 0;
  for (T* component : world.FindComponents<T>()) {
    live += component != nullptr && component->GetObject().ActiveInHierarchy() ? 1 : 0;
  }
  return live;
}

// Spawns survival enemy planes until `wanted` of the wave are alive.
void TopUp(game::MainGameplay& gameplay, int wanted) {
  const game::Level* level = gameplay.level.Get();
  for (int alive = level != nullptr ? level->AliveEnemies() : wanted; alive < wanted; ++alive) {
    gameplay.SpawnEnemyPlane();
  }
}

// This thread's processor time: unlike the wall clock it leaves out the time a shared machine
// gives to others, which on a busy host swings the wall figures by half.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

std::string Profile(const std::string& name) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove(path);
  return path.string();
}

struct Counts {
  long frames = 0;
  double sum = 0.0;
  int peak = 0;
  void Add(int value) {
    ++frames;
    sum += value;
    peak = std::max(peak, value);
  }
  double Mean() const { return frames > 0 ? sum / static_cast<double>(frames) : 0.0; }
};

void Battle() {
  Counts rounds;
  Counts missiles;
  Counts flares;
  testing::PilotGameSetup setup;
  setup.mode = game::Settings::GameModes::Survival;
  setup.seconds = kBattleSeconds;
  setup.play_on = true;
  setup.profile = Profile("kestrel_bench_battle.db");
  // The counting walks the whole world; its own time is left out of the game's.
  double counting = 0.0;
  double counting_cpu = 0.0;
  double fight_cpu_start = -1.0;
  // Loading the scene and the map, up to the first frame of play, is timed apart from the fight.
  const Clock::time_point begun = Clock::now();
  double loading = -1.0;
  setup.each_frame = [&](World& world, game::MainGameplay& gameplay) {
    if (loading < 0.0) {
      loading = std::chrono::duration<double>(Clock::now() - begun).count();
      fight_cpu_start = CpuSeconds();
    }
    TopUp(gameplay, kBattleEnemies);
    const Clock::time_point start = Clock::now();
    const double start_cpu = CpuSeconds();
    rounds.Add(LiveOf<game::Bullet>(world));
    missiles.Add(LiveOf<game::Missile>(world));
    flares.Add(LiveOf<game::Flare>(world));
    counting += std::chrono::duration<double>(Clock::now() - start).count();
    counting_cpu += CpuSeconds() - start_cpu;
  };
  const testing::PilotGameResult result = testing::FlyGame(setup);
  const double fight_cpu = CpuSeconds() - fight_cpu_start - counting_cpu;
  const double wall = result.wall_seconds - counting;
  const double fight = wall - std::max(loading, 0.0);
  std::printf(
      "battle: %.0f s of game time in %.2f s wall (the bench's own counting of %.2f s left "
      "out): %.2f s loading, then the fight at %.0fx real time; %.0fx with the loading "
      "(exit %d)\n",
      result.seconds, wall, counting, loading, fight > 0.0 ? result.seconds / fight : 0.0,
      wall > 0.0 ? result.seconds / wall : 0.0, result.exit_code);
  std::printf("battle: the fight took %.2f s of processor time: %.0fx real time\n", fight_cpu,
              fight_cpu > 0.0 ? result.seconds / fight_cpu : 0.0);
  std::printf(
      "battle: the pilot killed %d, health %.0f, %s; gun frames %lld, missiles %d, "
      "flares %d\n",
      result.kills, result.health, result.ended ? "shot down" : "still flying",
      static_cast<long long>(result.tally.gun_frames), result.tally.missile_presses,
      result.tally.flare_presses);
  std::printf(
      "battle: live rounds mean %.1f peak %d; missiles mean %.1f peak %d; flares mean "
      "%.1f peak %d\n",
      rounds.Mean(), rounds.peak, missiles.Mean(), missiles.peak, flares.Mean(), flares.peak);
}

void StepCost(int planes) {
  testing::PilotGameSetup setup;
  setup.mode = game::Settings::GameModes::Survival;
  setup.seconds = kSettleSeconds + kTimedSeconds;
  setup.play_on = true;
  setup.profile = Profile("kestrel_bench_battle_steps.db");
  double played = 0.0;
  double frames_wall = 0.0;
  double steps_wall = 0.0;
  long frames = 0;
  long steps = 0;
  bool hooked = false;
  Clock::time_point frame_start;
  Clock::time_point step_start;
  setup.each_frame = [&](World& world, game::MainGameplay& gameplay) {
    const Clock::time_point now = Clock::now();
    if (!hooked) {
      // The input phase ends just before the frame's steps; the physics is the first step hook,
      // so a hook added after it closes each step.
      hooked = true;
      world.AddPhaseHook(Phase::kInput, [&] { step_start = Clock::now(); });
      world.AddPhaseHook(Phase::kStep, [&] {
        const Clock::time_point end = Clock::now();
        if (played >= kSettleSeconds) {
          steps_wall += std::chrono::duration<double>(end - step_start).count();
          ++steps;
        }
        step_start = end;
      });
    } else if (played >= kSettleSeconds) {
      frames_wall += std::chrono::duration<double>(now - frame_start).count();
      ++frames;
    }
    played += world.Time().DeltaTime();
    TopUp(gameplay, planes - 1);
    frame_start = Clock::now();
  };
  testing::FlyGame(setup);
  const auto ms = [](double seconds, long count) {
    return count > 0 ? 1000.0 * seconds / static_cast<double>(count) : 0.0;
  };
  std::printf(
      "step cost: %3d planes: %.3f ms a fixed step (flight models, pilots, physics), "
      "%.3f ms a whole frame (%ld steps)\n",
      planes, ms(steps_wall, steps), ms(frames_wall, frames), steps);
}

}  // namespace
}  // namespace kestrel

// With "fight" as its argument only the battle runs, for profiling it alone.
int main(int argc, char** argv) {
  kestrel::Log::SetConsole(false);
  kestrel::Battle();
  if (argc > 1 && std::string(argv[1]) == "fight") {
    return 0;
  }
  for (int planes : kestrel::kPlaneCounts) {
    kestrel::StepCost(planes);
  }
  return 0;
}
