#pragma once
// The time, in seconds, that every deadline, rate limit and keepalive of the room client and
// server is measured on. Real runs use the steady clock; tests hand one ManualClock to both sides
// and advance it, so a timeout is crossed at once while the sockets and traffic stay real.
// Network time is only ever compared with itself, so its origin means nothing.

#include <atomic>
#include <chrono>

namespace kestrel::net {

class NetClock {
 public:
  virtual ~NetClock() = default;
  virtual double Now() const = 0;
};

class SteadyClock final : public NetClock {
 public:
  static const SteadyClock& Instance() {
    static const SteadyClock clock;
    return clock;
  }
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// Stands still until advanced. May be read from any thread while one thread advances it (an
// embedded server reads it on its own thread).
class ManualClock final : public NetClock {
 public:
  explicit ManualClock(double start = 1000.0) : now_(start) {}
  double Now() const override { return now_.load(std::memory_order_acquire); }
  // Negative or non-finite steps are ignored: time never runs backwards.
  void Advance(double seconds) {
    if (seconds > 0.0 && seconds < 1e9) {
      now_.store(now_.load(std::memory_order_relaxed) + seconds, std::memory_order_release);
    }
  }

 private:
  std::atomic<double> now_;
};

}  // namespace kestrel::net
