/*
 * Turns animator data into three lists that refer to each other by index: states, parameters and
 * transitions. Load empties the lists, then reads parameters, states, the default state and
 * transitions in that order, because a transition's names are resolved through FindState and
 * FindParameter against what is already stored. Most bad entries are dropped with a warning, and
 * loading fails only when no state can be used.
 */
#include "platform/anim/animator_controller.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/scene/resources.h"

namespace kestrel {

// Scans in order and returns the first match, so a name added twice from code resolves to the
// earlier state.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i) {
    if (parameters_[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The returned index is what transitions and the default state store, so it stays valid only while
// states are appended and not removed or reordered.
int AnimatorController::AddState(AnimatorState state) {
  states_.push_back(std::move(state));
  return static_cast<int>(states_.size()) - 1;
}

int AnimatorController::AddParameter(AnimatorParameter parameter) {
  parameters_.push_back(std::move(parameter));
  return static_cast<int>(parameters_.size()) - 1;
}

// Everything held before is cleared first, so a false return does not bring the earlier contents
// back, and parameters already read stay in the list.
bool AnimatorController::Load(const nlohmann::json& json, DataAssetContext& context) {
  states_.clear();
  transitions_.clear();
  parameters_.clear();
  default_state_ = 0;
  if (json.contains("parameters")) {
    if (!json["parameters"].is_object()) {
      context.Warning("parameters", "expected an object of name: true/false");
    } else {
      for (const auto& [name, value] : json["parameters"].items()) {
        if (!value.is_boolean()) {
          context.Warning("parameters." + name, "expected true or false; skipped");
          continue;
        }
        AddParameter({name, value.get<bool>()});
      }
    }
  }
  if (!json.contains("states") || !json["states"].is_array() || json["states"].empty()) {
    context.Error("states", "expected a non-empty array of states");
    return false;
  }
  const auto& states = json["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    const std::string where = "states[" + std::to_string(i) + "]";
    const auto& entry = states[i];
    // A skipped entry takes no index: if states[0] is dropped, states[1] is stored as state 0.
    // Warnings keep the position in the JSON.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      context.Warning(where + ".name", "expected a state name; state skipped");
      continue;
    }
    AnimatorState state;
    state.name = entry["name"].get<std::string>();
    // Names must stay unique here, since transitions find their states by name. The first one
    // wins.
    if (FindState(state.name) >= 0) {
      context.Warning(where + ".name", "a second state \"" + state.name + "\"; skipped");
      continue;
    }
    if (entry.contains("clip")) {
      if (!entry["clip"].is_string()) {
        context.Warning(where + ".clip", "expected a clip path");
      } else {
        const std::string path = entry["clip"].get<std::string>();
        state.clip = Resources::Load<AnimationClip>(path);
        // The state is kept without its clip, so transitions that name it still resolve.
        if (!state.clip) {
          context.Warning(where + ".clip", "clip \"" + path + "\" could not be loaded");
        }
      }
    }
    if (entry.contains("speed")) {
      const auto& speed = entry["speed"];
      // Only finiteness is checked, so zero and negative speeds are stored as given.
      if (speed.is_number() && std::isfinite(speed.get<double>())) {
        state.speed = static_cast<float>(speed.get<double>());
      } else {
        context.Warning(where + ".speed", "expected a number; using 1");
      }
    }
    AddState(std::move(state));
  }
  if (states_.empty()) {
    context.Error("states", "no usable state");
    return false;
  }
  if (json.contains("default_state")) {
    // A value that is not a string takes the same path as an unknown name: -1, a warning, and
    // default_state_ left at 0.
    const int found = json["default_state"].is_string()
                          ? FindState(json["default_state"].get<std::string>())
                          : -1;
    if (found < 0) {
      context.Warning("default_state", "not a state of this controller; using the first");
    } else {
      default_state_ = found;
    }
  }
  if (json.contains("transitions") && json["transitions"].is_array()) {
    const auto& transitions = json["transitions"];
    for (size_t i = 0; i < transitions.size(); ++i) {
      const std::string where = "transitions[" + std::to_string(i) + "]";
      const auto& entry = transitions[i];
      auto state_of = [&](const char* key) {
        return entry.is_object() && entry.contains(key) && entry[key].is_string()
                   ? FindState(entry[key].get<std::string>())
                   : -1;
      };
      AnimatorTransition transition;
      // Both "*" and an unresolved name give -1, so this flag tells them apart. With afloat as
      // state 0 and parameter sink as 0, from "*" to "afloat" when sink is false is stored as from
      // -1, to 0, parameter 0, value false.
      const bool any = entry.is_object() && entry.contains("from") && entry["from"] == "*";
      transition.from = any ? -1 : state_of("from");
      transition.to = state_of("to");
      if ((!any && transition.from < 0) || transition.to < 0) {
        context.Warning(where, "\"from\" and \"to\" must name states; skipped");
        continue;
      }
      // The entry is known to be an object by now, as others were skipped above. An at-end
      // transition keeps parameter at -1, and its "when" and "is" are not read.
      const bool at_end = entry.contains("at_end") && entry["at_end"] == true;
      if (!at_end) {
        transition.parameter = entry.contains("when") && entry["when"].is_string()
                                   ? FindParameter(entry["when"].get<std::string>())
                                   : -1;
        if (transition.parameter < 0) {
          context.Warning(where + ".when", "expected a declared parameter; skipped");
          continue;
        }
        // Without "is", the transition keeps its default and waits for true.
        if (entry.contains("is")) {
          if (!entry["is"].is_boolean()) {
            context.Warning(where + ".is", "expected true or false; skipped");
            continue;
          }
          transition.value = entry["is"].get<bool>();
        }
      }
      AddTransition(transition);
    }
  } else if (json.contains("transitions")) {
    context.Warning("transitions", "expected an array");
  }
  return true;
}

}  // namespace kestrel
