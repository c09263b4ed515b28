#pragma once
// Drives a World frame by frame on a hand-advanced clock, so tests can reach any frame exactly.

#include "platform/time/time_source.h"

namespace kestrel {

class World;

class FrameStepper {
 public:
  static constexpr double kDefaultFrame = 1.0 / 60.0;

  explicit FrameStepper(World& world) : world_(&world) {}

  // Runs `frames` frames of `dt` seconds each, advancing the clock before each.
  void Step(int frames = 1, double dt = kDefaultFrame);
  const FakeTimeSource& Clock() const { return clock_; }

 private:
  World* world_;
  FakeTimeSource clock_;
};

}  // namespace kestrel
