#pragma once
// Wall-clock time in UTC, counted in 100 ns ticks since 0001-01-01 00:00:00 (the usual tick count
// for saved timestamps). Code that needs "now" reads UtcClock::Current(), which tests replace with
// a FakeUtcClock to make day changes and timeouts deterministic.

#include <cstdint>

namespace kestrel {

class UtcClock {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  // Ticks at 1970-01-01 00:00:00 UTC.
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  virtual ~UtcClock() = default;
  virtual std::int64_t NowTicks() const = 0;

  // The clock in use: the real one unless a test installed another. SetCurrent(nullptr) restores
  // the real clock; the installed clock must outlive its installation.
  static const UtcClock& Current();
  static void SetCurrent(const UtcClock* clock);
};

// The system clock.
class RealUtcClock final : public UtcClock {
 public:
  std::int64_t NowTicks() const override;
};

// Stands still until set or advanced; starts at the Unix epoch.
class FakeUtcClock final : public UtcClock {
 public:
  std::int64_t NowTicks() const override { return ticks_; }
  void SetTicks(std::int64_t ticks) { ticks_ = ticks; }
  void AdvanceTicks(std::int64_t ticks) { ticks_ += ticks; }

 private:
  std::int64_t ticks_ = kUnixEpochTicks;
};

}  // namespace kestrel
