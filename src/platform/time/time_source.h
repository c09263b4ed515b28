#pragma once
// A monotonic clock in seconds, behind an interface so that frame loops and stopwatches can run
// on real time in the game and on a hand-advanced clock in tests.

namespace kestrel {

class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Seconds since an arbitrary origin; never goes backwards.
  virtual double Now() const = 0;
};

// The steady system clock, with its origin at construction.
class RealTimeSource final : public TimeSource {
 public:
  RealTimeSource();
  double Now() const override;

 private:
  long long origin_ns_;
};

// Moves only when told to; starts at 0.
class FakeTimeSource final : public TimeSource {
 public:
  double Now() const override { return now_; }
  // Negative, NaN or infinite steps are ignored, so the clock stays monotonic and finite.
  void Advance(double seconds);

 private:
  double now_ = 0.0;
};

}  // namespace kestrel
