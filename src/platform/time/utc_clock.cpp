#include "platform/time/utc_clock.h"

#include <chrono>

namespace kestrel {

namespace {

const UtcClock* g_current = nullptr;

}  // namespace

std::int64_t RealUtcClock::NowTicks() const {
  // system_clock counts from the Unix epoch (C++20 guarantees it), ignoring leap seconds.
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, UtcClock::kTicksPerSecond>>;
  const auto since_epoch =
      std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return kUnixEpochTicks + since_epoch.count();
}

const UtcClock& UtcClock::Current() {
  if (g_current != nullptr) {
    return *g_current;
  }
  static const RealUtcClock real;
  return real;
}

void UtcClock::SetCurrent(const UtcClock* clock) {
  g_current = clock;
}

}  // namespace kestrel
