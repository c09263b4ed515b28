#pragma once
// A grouping widget: a disabled panel hides itself and its subtree (no drawing, no input) while the
// subtree keeps its state; a clipping panel shows its subtree only inside its rectangle; and a
// panel can spring towards a target position, closing a fraction of the gap each frame by a
// strength (on the real clock, so it also moves while the game is paused).

#include <string>

#include "platform/ui/widget.h"

namespace kestrel {

class Panel : public Widget {
 public:
  explicit Panel(std::string name = {}) : Widget(std::move(name)) {}

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Shows() const override { return enabled_; }

  // Starts (or retargets) the spring; a strength of 0 or less stops it.
  void SpringTo(Vector2 target, float strength);
  void StopSpring() { springing_ = false; }
  bool Springing() const { return springing_; }
  Vector2 SpringTarget() const { return spring_target_; }
  UiEvent<> on_spring_finished;

  Color background_color = Color::Clear();

  void Update(float scaled_dt, float unscaled_dt) override;
  void Draw(const UiDrawContext& context) const override;

 private:
  bool enabled_ = true;
  bool springing_ = false;
  Vector2 spring_target_;
  float spring_strength_ = 0.0f;
};

}  // namespace kestrel
