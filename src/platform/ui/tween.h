#pragma once
// Tweens move one property of a widget from a start to an end value over a duration, on the
// game's scaled clock (frozen while the game is paused) or the real one. They play forward or
// in reverse, once, looping or ping-ponging, and fire on_finished when a single play ends.
// A zero or negative duration jumps to the end on the next update.

#include "platform/math/vector.h"
#include "platform/ui/ui_event.h"

namespace kestrel {

class Widget;

enum class TweenStyle { kOnce, kLoop, kPingPong };
enum class TweenEase { kLinear, kEaseIn, kEaseOut, kEaseInOut };

class Tween {
 public:
  Tween(Widget& target, float seconds);
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  float duration;
  float delay = 0.0f;
  bool ignore_time_scale = false;
  TweenStyle style = TweenStyle::kOnce;
  TweenEase ease = TweenEase::kLinear;
  UiEvent<> on_finished;

  // Restarts towards the end (forward) or the start (reverse) from where it is now.
  void PlayForward();
  void PlayReverse();
  // Back to the start of the current direction, applying it, with the delay to run again.
  void ResetToBeginning();
  // Jumps to a factor (0 = start, 1 = end) and applies it.
  void Sample(float factor);
  void Update(float scaled_dt, float unscaled_dt);

  bool Playing() const { return playing_; }
  float Factor() const { return factor_; }
  Widget& Target() const { return *target_; }

 protected:
  virtual void Apply(float eased_factor) = 0;

 private:
  Widget* target_;
  float factor_ = 0.0f;
  float direction_ = 1.0f;
  float delay_left_ = 0.0f;
  bool playing_ = true;
};

class TweenAlpha : public Tween {
 public:
  TweenAlpha(Widget& target, float from_alpha, float to_alpha, float seconds)
      : Tween(target, seconds), from(from_alpha), to(to_alpha) {}
  float from;
  float to;

 protected:
  void Apply(float eased_factor) override;
};

class TweenPosition : public Tween {
 public:
  TweenPosition(Widget& target, Vector2 from_position, Vector2 to_position, float seconds)
      : Tween(target, seconds), from(from_position), to(to_position) {}
  Vector2 from;
  Vector2 to;

 protected:
  void Apply(float eased_factor) override;
};

class TweenScale : public Tween {
 public:
  TweenScale(Widget& target, Vector2 from_scale, Vector2 to_scale, float seconds)
      : Tween(target, seconds), from(from_scale), to(to_scale) {}
  Vector2 from;
  Vector2 to;

 protected:
  void Apply(float eased_factor) override;
};

class TweenColor : public Tween {
 public:
  TweenColor(Widget& target, Color from_color, Color to_color, float seconds)
      : Tween(target, seconds), from(from_color), to(to_color) {}
  Color from;
  Color to;

 protected:
  void Apply(float eased_factor) override;
};

}  // namespace kestrel
