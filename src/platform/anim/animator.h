#pragma once
// Runs an animator controller on its object: one current state, whose clip plays on game time
// at speed x the state's speed, bool parameters that drive the transitions, and the clip's
// events calling methods by name. Play(state, normalised time) jumps straight to a point of a
// state and poses the object there at once, also at speed 0 (a pose held by hand, such as a
// nozzle opening with the throttle).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace kestrel {

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;  // "controller"
  float speed = 1.0f;                              // "speed"

  // False with a log line for an unknown state or when there is no controller.
  bool Play(std::string_view state, float normalized_time = 0.0f);
  // Unknown parameters are ignored with a log line (reads give false).
  void SetBool(std::string_view parameter, bool value);
  bool GetBool(std::string_view parameter) const;
  void SetSpeed(float new_speed) { speed = new_speed; }
  float Speed() const { return speed; }
  // Empty before the animator has entered a state.
  const std::string& CurrentState() const;
  bool IsInState(std::string_view state) const { return CurrentState() == state; }
  // Time in the state over its clip's length (past 1 once a clip has played through; for a
  // loop, the loops played).
  float NormalizedTime() const;
  // Moves the current state by `seconds` of game time now, as a frame would.
  void Advance(double seconds);

  void OnEnable() override;
  void OnFrame() override;

 private:
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this; }
    std::shared_ptr<AnimatorController> controller;
    std::vector<bool> parameters;
    int state = -1;
    double time = 0.0;
  };
  bool Ready();
  void Enter(int state, double time);
  double StateLengthOf(int state) const;
  void CheckTransitions();

  Runtime runtime_;
};

}  // namespace kestrel
