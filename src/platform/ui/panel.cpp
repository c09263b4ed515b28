/*
 * Moves a panel towards a spring target by exponential decay on unscaled time and draws its
 * background quad. SpringTo arms the state that Update consumes until the panel arrives.
 */
#include "platform/ui/panel.h"

#include <cmath>

namespace kestrel {

void Panel::SpringTo(Vector2 target, float strength) {
  if (!(strength > 0.0f) || !std::isfinite(target.x) || !std::isfinite(target.y)) {
    springing_ = false;
    return;
  }
  spring_target_ = target;
  spring_strength_ = strength;
  springing_ = true;
}

void Panel::Update(float scaled_dt, float unscaled_dt) {
  Widget::Update(scaled_dt, unscaled_dt);
  if (!springing_) {
    return;
  }
  const float dt = std::isfinite(unscaled_dt) && unscaled_dt > 0.0f ? unscaled_dt : 0.0f;
  // Exponential decay gives two half-steps the same result as one full step; strength 8 over 0.1 s
  // keeps about 45% of the gap.
  const float keep = std::exp(-spring_strength_ * dt);
  const Vector2 position = LocalPosition();
  const Vector2 next = spring_target_ + (position - spring_target_) * keep;
  // The squared 0.01 means within 0.1 units.
  if ((next - spring_target_).SqrMagnitude() < 0.01f) {
    SetLocalPosition(spring_target_);
    // Cleared before the event, so a handler can start a new spring.
    springing_ = false;
    on_spring_finished.Invoke();
    return;
  }
  SetLocalPosition(next);
}

void Panel::Draw(const UiDrawContext& context) const {
  if (background_color.a > 0.0f) {
    context.Quad(LocalRect(), {0.0f, 0.0f, 1.0f, 1.0f}, background_color * GetColor(),
                 kUiWhiteTexture);
  }
}

}  // namespace kestrel
