#pragma once
// Plays one of a list of keyframe clips on its object (and descendants), on game time unless
// told to use real time, so clips freeze while the game is paused at time scale 0. Playing a
// clip poses the object at the clip's start at once and stops any other clip. A clip that plays
// once stops at its end, leaving the end pose; its events (end events included) call methods by
// name on the object's components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/component.h"

namespace kestrel {

class ClipPlayer : public Component {
 public:
  std::vector<std::shared_ptr<AnimationClip>> clips;  // "clips"
  // The clip Play() plays; empty means the first clip.
  std::string default_clip;     // "default_clip"
  bool play_on_enable = false;  // "play_on_enable"
  bool unscaled_time = false;   // "unscaled_time"

  // False (with a log line for an unknown name) when nothing could be played; also false on an
  // inactive object, which cannot play.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool IsPlaying() const { return state_.playing; }
  bool IsPlaying(std::string_view name) const;
  // Seconds into the current clip, unwrapped.
  double Time() const { return state_.time; }
  const AnimationClip* Current() const { return state_.clip.get(); }
  const AnimationClip* Find(std::string_view name) const;
  // Moves the current clip by `seconds` now, as a frame would.
  void Advance(double seconds);

  void OnEnable() override;
  void OnFrame() override;

 private:
  struct State {
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
    std::shared_ptr<AnimationClip> clip;
    double time = 0.0;
    bool playing = false;
    unsigned serial = 0;
  };
  bool Start(const std::shared_ptr<AnimationClip>& clip);

  State state_;
};

}  // namespace kestrel
