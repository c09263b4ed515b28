/*
 * Real time is the difference of two integer steady-clock readings scaled to seconds; fake time is
 * the sum of its accepted steps.
 */
#include "platform/time/time_source.h"

#include <chrono>
#include <cmath>

namespace kestrel {

namespace {

long long SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

RealTimeSource::RealTimeSource() : origin_ns_(SteadyNanoseconds()) {}

double RealTimeSource::Now() const {
  // Subtracting as integers first keeps nanoseconds that a large raw count would lose as a double.
  return static_cast<double>(SteadyNanoseconds() - origin_ns_) * 1e-9;
}

void FakeTimeSource::Advance(double seconds) {
  if (seconds > 0.0 && std::isfinite(seconds)) {
    now_ += seconds;
  }
}

}  // namespace kestrel
