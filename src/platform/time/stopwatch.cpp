/*
 * Elapsed time is a banked total plus, while running, the span since the last start. Stopping
 * folds that span into the bank, so later starts add to it.
 */
#include "platform/time/stopwatch.h"

#include <algorithm>
#include <cmath>

namespace kestrel {

namespace {

const TimeSource& SharedRealTime() {
  static const RealTimeSource source;
  return source;
}

}  // namespace

Stopwatch::Stopwatch() : source_(&SharedRealTime()) {}

Stopwatch::Stopwatch(const TimeSource& source) : source_(&source) {}

void Stopwatch::Start() {
  if (running_) {
    return;
  }
  started_at_ = source_->Now();
  running_ = true;
}

void Stopwatch::Stop() {
  if (!running_) {
    return;
  }
  // Must come before running_ is cleared, because ElapsedSeconds counts the open interval only
  // while running: 2.0 banked, started at 10.0, now 13.5 banks 5.5.
  banked_ = ElapsedSeconds();
  running_ = false;
}

void Stopwatch::Reset() {
  banked_ = 0.0;
  running_ = false;
}

void Stopwatch::Restart() {
  Reset();
  Start();
}

double Stopwatch::ElapsedSeconds() const {
  if (!running_) {
    return banked_;
  }
  return banked_ + std::max(0.0, source_->Now() - started_at_);
}

std::int64_t Stopwatch::ElapsedMilliseconds() const {
  const double ms = ElapsedSeconds() * 1000.0;
  // Clamped before converting: a float-to-integer conversion out of range is undefined.
  constexpr double kMaxMs = 9.0e18;
  return ms < kMaxMs ? std::llround(ms) : static_cast<std::int64_t>(kMaxMs);
}

}  // namespace kestrel
