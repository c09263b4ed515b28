/*
 * Runs BeginFrame before Pump in the input phase, since the other order would wipe fresh events.
 * The world, input and source are borrowed and must outlive this object.
 */
#include "platform/input/input_system.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_source.h"

namespace kestrel {

InputSystem::InputSystem(World& world, Input& input, InputSource& source)
    : world_(world), input_(input), previous_(Input::Current()) {
  hook_ = world_.AddPhaseHook(Phase::kInput, [&input, &source] {
    input.BeginFrame();
    source.Pump(input);
  });
  Input::SetCurrent(&input_);
}

InputSystem::~InputSystem() {
  world_.RemovePhaseHook(hook_);
  // If something else has since become current, it is left in place.
  if (Input::Current() == &input_) {
    Input::SetCurrent(previous_);
  }
}

}  // namespace kestrel
