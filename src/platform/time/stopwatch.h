#pragma once
// Measures elapsed time over one or more start/stop intervals on a TimeSource (real by default,
// a FakeTimeSource in tests). Starts stopped at zero.

#include <cstdint>

#include "platform/time/time_source.h"

namespace kestrel {

class Stopwatch {
 public:
  // Runs on a real steady clock shared by every default stopwatch.
  Stopwatch();
  // `source` must outlive the stopwatch.
  explicit Stopwatch(const TimeSource& source);

  // Starting a running stopwatch, or stopping a stopped one, changes nothing.
  void Start();
  void Stop();
  // Stops and clears.
  void Reset();
  // Clears and starts.
  void Restart();

  bool IsRunning() const { return running_; }
  double ElapsedSeconds() const;
  // Rounded to the nearest millisecond.
  std::int64_t ElapsedMilliseconds() const;

 private:
  const TimeSource* source_;
  double banked_ = 0.0;
  double started_at_ = 0.0;
  bool running_ = false;
};

}  // namespace kestrel
