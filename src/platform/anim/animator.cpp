/*
 * Plays one controller state at a time and moves between states by rules. On each frame OnFrame
 * passes the frame time to Advance, which poses the object, fires the clip's events and then lets
 * CheckTransitions choose the next state. The methods share runtime_, and those that change it
 * call Ready first, since it reloads the parameters and drops the state when the controller has
 * been swapped.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {
const std::string kNoState;
// Transitions that keep firing into each other in one frame are cut off here.
constexpr int kMaxTransitionsPerFrame = 8;
}  // namespace

bool Animator::Ready() {
  if (!controller) {
    return false;
  }
  // runtime_ shares ownership of the controller it was filled from, so a new controller cannot
  // reuse the old one's address and pass for it.
  if (runtime_.controller != controller) {
    runtime_.controller = controller;
    runtime_.parameters.clear();
    for (const AnimatorParameter& parameter : controller->Parameters()) {
      runtime_.parameters.push_back(parameter.default_value);
    }
    runtime_.state = -1;
  }
  return true;
}

// Needs a controller and a valid state index. It poses at once but fires no events, so jumping
// into the middle of a clip does not run the earlier ones.
void Animator::Enter(int state, double time) {
  runtime_.state = state;
  runtime_.time = time;
  const AnimatorState& entered = controller->States()[static_cast<size_t>(state)];
  if (entered.clip) {
    entered.clip->Sample(GetObject(), time);
  }
}

double Animator::StateLengthOf(int index) const {
  if (index < 0) {
    return 0.0;
  }
  const AnimatorState& state = controller->States()[static_cast<size_t>(index)];
  return state.clip ? state.clip->Length() : 0.0;
}

bool Animator::Play(std::string_view state, float normalized_time) {
  if (!Ready()) {
    Log::Warning("[Anim] animator on \"{0}\" has no controller to play \"{1}\"", GetObject().Name(),
                 state);
    return false;
  }
  const int index = controller->FindState(state);
  if (index < 0) {
    Log::Warning("[Anim] animator on \"{0}\" has no state \"{1}\"", GetObject().Name(), state);
    return false;
  }
  // In a 2 second clip 0.25 starts at 0.5 seconds; a state without a clip has length 0 and starts
  // at 0.
  const float t = std::isfinite(normalized_time) ? normalized_time : 0.0f;
  Enter(index, static_cast<double>(t) * StateLengthOf(index));
  return true;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  const int index = Ready() ? controller->FindParameter(parameter) : -1;
  if (index < 0) {
    Log::Warning("[Anim] animator on \"{0}\" has no parameter \"{1}\"", GetObject().Name(),
                 parameter);
    return;
  }
  runtime_.parameters[static_cast<size_t>(index)] = value;
}

bool Animator::GetBool(std::string_view parameter) const {
  // A const method cannot call Ready, so until runtime_ matches the controller this answers with
  // the default that Ready would load.
  if (!controller || runtime_.controller != controller) {
    const int index = controller ? controller->FindParameter(parameter) : -1;
    return index >= 0 && controller->Parameters()[static_cast<size_t>(index)].default_value;
  }
  const int index = controller->FindParameter(parameter);
  return index >= 0 && runtime_.parameters[static_cast<size_t>(index)];
}

const std::string& Animator::CurrentState() const {
  if (!controller || runtime_.controller != controller || runtime_.state < 0) {
    return kNoState;
  }
  return controller->States()[static_cast<size_t>(runtime_.state)].name;
}

float Animator::NormalizedTime() const {
  if (CurrentState().empty()) {
    return 0.0f;
  }
  const double length = StateLengthOf(runtime_.state);
  // A state with no clip, or one of zero length, counts as finished, so its end-of-clip
  // transitions are due at once.
  return length > 0.0 ? static_cast<float>(runtime_.time / length) : 1.0f;
}

void Animator::CheckTransitions() {
  for (int hop = 0; hop < kMaxTransitionsPerFrame; ++hop) {
    const AnimatorTransition* taken = nullptr;
    for (const AnimatorTransition& transition : controller->Transitions()) {
      // A negative from matches any state. The first due transition in the controller's order
      // wins.
      if (transition.from >= 0 && transition.from != runtime_.state) {
        continue;
      }
      // Otherwise an any-state transition whose parameter stays set would re-enter its own target
      // on each hop and hold it at time 0.
      if (transition.from < 0 && transition.to == runtime_.state) {
        continue;
      }
      const bool due =
          transition.parameter < 0
              ? NormalizedTime() >= 1.0f
              : runtime_.parameters[static_cast<size_t>(transition.parameter)] == transition.value;
      if (due) {
        taken = &transition;
        break;
      }
    }
    if (taken == nullptr) {
      return;
    }
    Enter(taken->to, 0.0);
  }
}

void Animator::Advance(double seconds) {
  if (!Ready()) {
    return;
  }
  if (runtime_.state < 0) {
    Enter(controller->DefaultState(), 0.0);
  }
  const AnimatorState& state = controller->States()[static_cast<size_t>(runtime_.state)];
  const double step = seconds * static_cast<double>(speed) * state.speed;
  // A zero or negative step leaves the pose alone, yet transitions are still checked below, so
  // parameters work at speed 0.
  if (std::isfinite(step) && step > 0.0) {
    const double from = runtime_.time;
    runtime_.time += step;
    if (state.clip) {
      state.clip->Sample(GetObject(), runtime_.time);
      // Runs after posing, so the called methods see the object in its new pose.
      state.clip->FireEvents(GetObject(), from, runtime_.time);
    }
  }
  CheckTransitions();
}

void Animator::OnEnable() {
  if (Ready() && runtime_.state < 0) {
    Enter(controller->DefaultState(), 0.0);
  }
}

void Animator::OnFrame() {
  Advance(GetWorld().Time().DeltaTime());
}

}  // namespace kestrel
