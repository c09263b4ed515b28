/*
 * Advances the fake clock first, then runs a world frame with the time the clock moved.
 */
#include "platform/core/frame_stepper.h"

#include "platform/core/world.h"

namespace kestrel {

void FrameStepper::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) {
    const double before = clock_.Now();
    clock_.Advance(dt);
    world_->RunFrame(clock_.Now() - before);
  }
}

}  // namespace kestrel
