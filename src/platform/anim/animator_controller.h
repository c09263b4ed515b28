#pragma once
// The states of an animator and how it moves between them, read from a data asset:
//
//   {"kind": "AnimatorController", "default_state": "afloat",
//    "parameters": {"sink": false},
//    "states": [{"name": "afloat", "clip": "anim/ship/afloat"},
//               {"name": "sinking", "clip": "anim/ship/sinking", "speed": 0.5}],
//    "transitions": [{"from": "afloat", "to": "sinking", "when": "sink", "is": true},
//                    {"from": "*", "to": "afloat", "when": "sink", "is": false},
//                    {"from": "sinking", "to": "sunk", "at_end": true}]}
//
// A state plays one clip (a state without a clip just holds the pose). A transition fires when
// its bool parameter has the value asked for, or, with "at_end", once the state's clip has
// played to its end; "*" is any state but the target. Transitions are instant. Unknown states
// and parameters named by transitions are dropped with a warning naming the file and field.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/data_asset.h"

namespace kestrel {

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1.0f;
};

struct AnimatorTransition {
  // -1 for any state.
  int from = -1;
  int to = 0;
  // Index into the parameters, or -1 for an at-end transition.
  int parameter = -1;
  bool value = true;
};

struct AnimatorParameter {
  std::string name;
  bool default_value = false;
};

class AnimatorController : public DataAsset {
 public:
  static constexpr const char* kKind = "AnimatorController";

  const std::vector<AnimatorState>& States() const { return states_; }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  int DefaultState() const { return default_state_; }
  // -1 when there is none of that name.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

  // Built in code (tests, effects made at run time).
  int AddState(AnimatorState state);
  int AddParameter(AnimatorParameter parameter);
  void AddTransition(AnimatorTransition transition) { transitions_.push_back(transition); }
  void SetDefaultState(int state) { default_state_ = state; }

  bool Load(const nlohmann::json& json, DataAssetContext& context) override;

 private:
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<AnimatorParameter> parameters_;
  int default_state_ = 0;
};

}  // namespace kestrel
