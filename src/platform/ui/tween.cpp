/*
 * Moves a factor between 0 and 1 and hands its eased value to a subclass's Apply, which writes one
 * property of the target widget. While playing, Update picks a clock, uses up any remaining delay,
 * then moves the factor through Sample, where clamping and easing happen. The stored factor stays
 * linear, so reversing midway continues from the same point.
 */
#include "platform/ui/tween.h"

#include <cmath>

#include "platform/math/scalar.h"
#include "platform/ui/widget.h"

namespace kestrel {
namespace {

float Ease(TweenEase ease, float t) {
  switch (ease) {
    case TweenEase::kEaseIn:
      return t * t;
    case TweenEase::kEaseOut:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case TweenEase::kEaseInOut:
      return t * t * (3.0f - 2.0f * t);
    case TweenEase::kLinear:
      break;
  }
  return t;
}

float SafeDelta(float dt) {
  return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

}  // namespace

Tween::Tween(Widget& target, float seconds) : duration(seconds), target_(&target) {}

void Tween::PlayForward() {
  direction_ = 1.0f;
  playing_ = true;
}

void Tween::PlayReverse() {
  direction_ = -1.0f;
  playing_ = true;
}

// Loads delay into delay_left_, which starts at zero, so a delay assigned after construction
// counts only once this has run. Whether the tween is playing stays as it was.
void Tween::ResetToBeginning() {
  delay_left_ = delay;
  Sample(direction_ > 0.0f ? 0.0f : 1.0f);
}

void Tween::Sample(float factor) {
  factor_ = Clamp01(std::isfinite(factor) ? factor : 0.0f);
  Apply(Ease(ease, factor_));
}

void Tween::Update(float scaled_dt, float unscaled_dt) {
  if (!playing_) {
    return;
  }
  float dt = SafeDelta(ignore_time_scale ? unscaled_dt : scaled_dt);
  if (delay_left_ > 0.0f) {
    const float used = std::fmin(delay_left_, dt);
    delay_left_ -= used;
    // Time left after the delay still moves the tween: 0.1 s of delay against a 0.25 s frame
    // leaves 0.15 s.
    dt -= used;
    if (delay_left_ > 0.0f) {
      return;
    }
  }
  const float step = duration > 0.0f ? dt / duration : 1.0f;
  float next = factor_ + direction_ * step;
  bool finished = false;
  if ((direction_ > 0.0f && next >= 1.0f) || (direction_ < 0.0f && next <= 0.0f)) {
    switch (style) {
      case TweenStyle::kOnce:
        next = Clamp01(next);
        finished = true;
        break;
      case TweenStyle::kLoop:
        // Keeps the overshoot: 1.25 going forward wraps to 0.25, and -0.25 in reverse wraps to
        // 0.75.
        next -= std::floor(next);
        break;
      case TweenStyle::kPingPong:
        next = next > 1.0f ? 2.0f - next : -next;
        direction_ = -direction_;
        next = Clamp01(next);
        break;
    }
  }
  Sample(next);
  if (finished) {
    // Cleared before the listeners run, so one that calls PlayReverse keeps the tween going.
    playing_ = false;
    on_finished.Invoke();
  }
}

void TweenAlpha::Apply(float t) {
  Target().SetAlpha(LerpUnclamped(from, to, t));
}

void TweenPosition::Apply(float t) {
  Target().SetLocalPosition(Vector2::LerpUnclamped(from, to, t));
}

void TweenScale::Apply(float t) {
  Target().SetScale(Vector2::LerpUnclamped(from, to, t));
}

void TweenColor::Apply(float t) {
  Target().SetColor(Color::LerpUnclamped(from, to, t));
}

}  // namespace kestrel
