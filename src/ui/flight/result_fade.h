#pragma once
// ResultFade: the fade through black around a result screen. Fading in, each frame first shows
// alpha = clamp(t / d, 0, 1) and then advances t by a fixed 0.05, whatever the clock says, so a
// long frame never skips part of the fade; the frame on which t reaches d shows 1. Then 0.5 s of
// game time pass with the screen black, the work behind the cover runs once, and the same steps
// fade back out to 0. A duration that is not positive (or not a number) fades in one frame.

#include <functional>
#include <optional>

namespace kestrel::game {

class ResultFade {
 public:
  static constexpr double kStep = 0.05;
  static constexpr double kHoldSeconds = 0.5;

  ResultFade() = default;
  ResultFade(float duration, std::function<void()> behind_cover);

  // One frame after a game-time step of `game_dt`: the alpha to show now, or empty when the
  // fade is over (or never started).
  std::optional<float> Step(float game_dt);
  bool Running() const { return phase_ != Phase::kDone; }

 private:
  enum class Phase { kIn, kHold, kOut, kDone };

  // The alpha of this frame's fading step, then advances it; true once it reached the end.
  bool FadeStep(float& alpha);

  Phase phase_ = Phase::kDone;
  double duration_ = 0.0;
  int steps_ = 0;
  double held_ = 0.0;
  std::function<void()> behind_cover_;
};

}  // namespace kestrel::game
