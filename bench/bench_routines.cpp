// Cost of the routine scheduler: resuming many routines that each wait one frame, and starting
// routines that run to their first wait.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/time/game_time.h"
#include "platform/time/routine.h"
#include "platform/time/routine_scheduler.h"

namespace kestrel {
namespace {

Routine EveryFrame(std::int64_t& counter) {
  for (;;) {
    ++counter;
    co_await NextFrame{};
  }
}

Routine WaitsSeconds(std::int64_t& counter) {
  for (;;) {
    ++counter;
    co_await WaitSeconds{0.02};
  }
}

// One ResumeFrame over N routines that are all due.
void BM_ResumeNextFrame(benchmark::State& state) {
  GameTime time;
  RoutineScheduler scheduler(time);
  std::int64_t counter = 0;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    scheduler.Start(EveryFrame(counter));
  }
  for (auto _ : state) {
    time.BeginFrame(0.02);
    scheduler.ResumeFrame();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeNextFrame)->Arg(1'000)->Arg(10'000);

// The same with scaled-time waits that come due every frame.
void BM_ResumeWaitSeconds(benchmark::State& state) {
  GameTime time;
  RoutineScheduler scheduler(time);
  std::int64_t counter = 0;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    scheduler.Start(WaitsSeconds(counter));
  }
  for (auto _ : state) {
    time.BeginFrame(0.02);
    scheduler.ResumeFrame();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeWaitSeconds)->Arg(1'000)->Arg(10'000);

// A frame in which none of N routines is due (all wait scaled time while paused).
void BM_ResumeNothingDue(benchmark::State& state) {
  GameTime time;
  RoutineScheduler scheduler(time);
  std::int64_t counter = 0;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    scheduler.Start(WaitsSeconds(counter));
  }
  time.SetTimeScale(0.0);
  for (auto _ : state) {
    time.BeginFrame(0.02);
    scheduler.ResumeFrame();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeNothingDue)->Arg(10'000);

// Start N routines (each runs to its first wait), then stop them all.
void BM_StartThenStopAll(benchmark::State& state) {
  GameTime time;
  RoutineScheduler scheduler(time);
  std::int64_t counter = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      scheduler.Start(EveryFrame(counter));
    }
    scheduler.StopAll();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StartThenStopAll)->Arg(1'000)->Arg(10'000);

// Stopping routines one by one by handle, oldest first.
void BM_StopEachByHandle(benchmark::State& state) {
  GameTime time;
  RoutineScheduler scheduler(time);
  std::int64_t counter = 0;
  std::vector<RoutineHandle> handles(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (RoutineHandle& handle : handles) {
      handle = scheduler.Start(EveryFrame(counter));
    }
    state.ResumeTiming();
    for (const RoutineHandle handle : handles) {
      scheduler.Stop(handle);
    }
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StopEachByHandle)->Arg(10'000);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
