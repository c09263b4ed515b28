#pragma once
// The game's clocks for one world: scaled and unscaled time since start, their per-frame deltas,
// a frame counter, the time scale and the fixed-step accumulator. Time is accumulated in whole
// nanoseconds so that frame-exact rules ("after 50 frames of 0.02 s, one second has passed") hold
// exactly, however long the game runs. Nothing here reads a real clock: the owner feeds each
// frame's real duration to BeginFrame.

#include <chrono>
#include <cstdint>

namespace kestrel {

class GameTime {
 public:
  static constexpr double kDefaultFixedStep = 0.02;
  // Scaled time that may turn into fixed steps in one frame; the rest of a long frame is dropped
  // so that a stall does not snowball into ever longer frames of catch-up steps.
  static constexpr double kMaxStepTimePerFrame = 1.0 / 3.0;
  static constexpr double kMaxTimeScale = 100.0;

  // Advances the clocks by one frame of `real_dt` seconds (negative, NaN or infinite counts as 0)
  // and returns how many fixed steps to run this frame (0 while the time scale is 0).
  int BeginFrame(double real_dt);

  // Bracket each fixed step: while a step runs, DeltaTime() reads the step length.
  void BeginStep() { in_step_ = true; }
  void EndStep() { in_step_ = false; }
  bool InStep() const { return in_step_; }

  // Scaled seconds since start, as of the current frame.
  double Time() const { return ToSeconds(time_); }
  double UnscaledTime() const { return ToSeconds(unscaled_time_); }
  // Scaled seconds of this frame, or the step length inside a fixed step.
  double DeltaTime() const { return in_step_ ? fixed_step_ : delta_; }
  double UnscaledDeltaTime() const { return unscaled_delta_; }
  // The same clocks in whole nanoseconds, for code that must compare times without rounding.
  std::chrono::nanoseconds TimeNs() const { return time_; }
  std::chrono::nanoseconds UnscaledTimeNs() const { return unscaled_time_; }

  // Frames begun so far; counts at time scale 0 too.
  std::int64_t FrameCount() const { return frame_count_; }

  double TimeScale() const { return time_scale_; }
  // Applies from the next BeginFrame. Negative or NaN reads as 0 (paused); above kMaxTimeScale
  // reads as kMaxTimeScale.
  void SetTimeScale(double scale);

  double FixedStep() const { return fixed_step_; }
  // Takes effect from the next frame; the time already accumulated carries over. Refuses
  // (returns false, keeps the old length) a length that is not a positive finite number or is
  // longer than kMaxStepTimePerFrame, since such a step could never run.
  bool SetFixedStep(double seconds);

  // Seconds as whole nanoseconds, rounded; negative or NaN gives 0, huge values saturate.
  static std::chrono::nanoseconds ToNanoseconds(double seconds);
  static double ToSeconds(std::chrono::nanoseconds ns) {
    return static_cast<double>(ns.count()) * 1e-9;
  }

 private:
  std::chrono::nanoseconds time_{0};
  std::chrono::nanoseconds unscaled_time_{0};
  std::chrono::nanoseconds accumulator_{0};
  std::chrono::nanoseconds fixed_step_ns_ = ToNanoseconds(kDefaultFixedStep);
  double delta_ = 0.0;
  double unscaled_delta_ = 0.0;
  double time_scale_ = 1.0;
  double fixed_step_ = kDefaultFixedStep;
  std::int64_t frame_count_ = 0;
  bool in_step_ = false;
};

// Where game code finds the running world's clocks. The world sets it; when nothing is set (or it
// was cleared with nullptr), Current() returns a default clock that
// nothing drives, so a read never dereferences null.
class Time {
 public:
  static GameTime& Current();
  static void SetCurrent(GameTime* time);
};

}  // namespace kestrel
