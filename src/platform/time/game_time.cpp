/*
 * Turns each frame's real duration into clock advances and a number of fixed steps. BeginFrame
 * converts the raw and the scaled duration to nanoseconds, adds them to the running totals, then
 * takes whole steps out of the accumulator and leaves the remainder for the next frame.
 */
#include "platform/time/game_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrel {

namespace {

GameTime* g_current = nullptr;

}  // namespace

std::chrono::nanoseconds GameTime::ToNanoseconds(double seconds) {
  // Negated so that NaN, which fails every comparison, also gives 0.
  if (!(seconds > 0.0)) {
    return std::chrono::nanoseconds{0};
  }
  // Anything beyond a few centuries is "forever"; clamping first keeps the conversion defined.
  constexpr double kMaxSeconds = 9.0e9;
  if (seconds >= kMaxSeconds) {
    return std::chrono::nanoseconds::max();
  }
  return std::chrono::nanoseconds{std::llround(seconds * 1e9)};
}

int GameTime::BeginFrame(double real_dt) {
  if (!(real_dt > 0.0) || !std::isfinite(real_dt)) {
    real_dt = 0.0;
  }
  const double scaled_dt = real_dt * time_scale_;
  const std::chrono::nanoseconds real_ns = ToNanoseconds(real_dt);
  const std::chrono::nanoseconds scaled_ns = ToNanoseconds(scaled_dt);
  const auto saturating_add = [](std::chrono::nanoseconds a, std::chrono::nanoseconds b) {
    // Compares against max - b because a + b itself could overflow; b is never negative here.
    return a > std::chrono::nanoseconds::max() - b ? std::chrono::nanoseconds::max() : a + b;
  };

  ++frame_count_;
  in_step_ = false;
  unscaled_delta_ = real_dt;
  delta_ = scaled_dt;
  unscaled_time_ = saturating_add(unscaled_time_, real_ns);
  time_ = saturating_add(time_, scaled_ns);

  static const std::chrono::nanoseconds kMaxAccumulated = ToNanoseconds(kMaxStepTimePerFrame);
  // Capped before dividing: with a 0.02 s step, a long stall yields 16 steps and leaves 13,333,333
  // ns.
  accumulator_ = std::min(saturating_add(accumulator_, scaled_ns), kMaxAccumulated);
  const auto steps = accumulator_ / fixed_step_ns_;
  accumulator_ -= steps * fixed_step_ns_;
  return static_cast<int>(steps);
}

void GameTime::SetTimeScale(double scale) {
  if (!(scale > 0.0)) {
    scale = 0.0;
  }
  time_scale_ = std::min(scale, kMaxTimeScale);
}

bool GameTime::SetFixedStep(double seconds) {
  if (!(seconds > 0.0) || seconds > kMaxStepTimePerFrame) {
    return false;
  }
  const std::chrono::nanoseconds ns = ToNanoseconds(seconds);
  // A length under half a nanosecond rounds to 0, which BeginFrame would then divide by.
  if (ns.count() <= 0) {
    return false;
  }
  fixed_step_ = seconds;
  fixed_step_ns_ = ns;
  return true;
}

GameTime& Time::Current() {
  if (g_current != nullptr) {
    return *g_current;
  }
  static GameTime fallback;
  return fallback;
}

// Only the pointer is kept, so the caller must clear or replace it before the clock is destroyed.
void Time::SetCurrent(GameTime* time) {
  g_current = time;
}

}  // namespace kestrel
