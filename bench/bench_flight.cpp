// A sortie without a screen (a headless world): the first campaign map with its generated terrain,
// the player's plane (a real template flown by its flight model, thumb stick, stick held over into
// a wide turn) and eight enemy planes (real templates, live targets whose bodies are kinematic,
// carried straight on at cruise speed). Measured: one frame that runs exactly one physics step, and
// how many seconds of such a flight pass per wall-clock second with 60 frames a second and a 0.025
// s physics step.

#include <benchmark/benchmark.h>

#include "enemies/enemy.h"
#include "support/sortie.h"

namespace kestrel::game {
namespace {

constexpr double kStep = 0.025;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kFlightSeconds = 60.0;
constexpr int kEnemies = 8;

// The sortie with the stick held over into a wide turn at full throttle.
class Sortie : public kestrel::testing::Sortie {
 public:
  Sortie() : kestrel::testing::Sortie({.step = kStep, .enemies = kEnemies, .headless = true}) {
    if (Ready()) {
      Flight()->throttleInput = 1.0f;
      Flight()->rollInput = 0.5f;
    }
  }
  float Speed() const { return Flight()->Speed(); }
  // Targets that can still be hit.
  int LiveTargets() {
    int live = 0;
    for (const Enemy* enemy : GetWorld().FindComponents<Enemy>()) {
      live += enemy->Dead() ? 0 : 1;
    }
    return live;
  }
};

void BM_SortieStep(benchmark::State& state) {
  Sortie sortie;
  if (!sortie.Ready()) {
    state.SkipWithError("the sortie could not be set up");
    return;
  }
  for (auto _ : state) {
    sortie.RunFrame(kStep);
  }
  state.counters["bodies"] = static_cast<double>(sortie.Bodies());
  state.counters["objects"] = static_cast<double>(sortie.Objects());
  state.counters["displayed_kmh"] = sortie.Speed();
  state.counters["live_targets"] = sortie.LiveTargets();
}
BENCHMARK(BM_SortieStep)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFlight(benchmark::State& state) {
  Sortie sortie;
  if (!sortie.Ready()) {
    state.SkipWithError("the sortie could not be set up");
    return;
  }
  const int frames = static_cast<int>(kFlightSeconds / kFrame + 0.5);
  for (auto _ : state) {
    for (int frame = 0; frame < frames; ++frame) {
      sortie.RunFrame(kFrame);
    }
  }
  state.counters["simulated_s_per_wall_s"] = benchmark::Counter(
      kFlightSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["live_targets"] = sortie.LiveTargets();
}
BENCHMARK(BM_HeadlessFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrel::game

BENCHMARK_MAIN();
