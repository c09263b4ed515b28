/*
 * Plays a fade to black, a hold and a fade back as a small state machine moved on by one Step call
 * per frame. Both fades share FadeStep and its counter, while the hold alone depends on game time.
 */
#include "ui/flight/result_fade.h"

#include <algorithm>
#include <cmath>

namespace kestrel::game {

namespace {

// Steps are counted, not summed, so twenty steps of 0.05 land exactly on 1.
constexpr double kReachSlack = 1e-9;

}  // namespace

ResultFade::ResultFade(float duration, std::function<void()> behind_cover)
    : phase_(Phase::kIn),
      duration_(std::isfinite(duration) && duration > 0.0f ? duration : 0.0),
      behind_cover_(std::move(behind_cover)) {}

bool ResultFade::FadeStep(float& alpha) {
  const double t = steps_ * kStep;
  if (t + kReachSlack >= duration_) {
    // The counter returns to 0 so that the fade out can start from the same first step.
    alpha = 1.0f;
    steps_ = 0;
    return true;
  }
  alpha = static_cast<float>(std::clamp(t / duration_, 0.0, 1.0));
  ++steps_;
  return false;
}

std::optional<float> ResultFade::Step(float game_dt) {
  float alpha = 1.0f;
  switch (phase_) {
    case Phase::kIn:
      if (FadeStep(alpha)) {
        phase_ = Phase::kHold;
      }
      return alpha;
    case Phase::kHold:
      // With game time stopped nothing is added, so the screen stays black until play goes on.
      if (std::isfinite(game_dt) && game_dt > 0.0f) {
        held_ += game_dt;
      }
      if (held_ + kReachSlack < kHoldSeconds) {
        return 1.0f;
      }
      // The phase moves on before the work runs, so later steps cannot run it again. The
      // fall-through then shows the first fade-out step, which for a positive duration is still
      // fully black.
      phase_ = Phase::kOut;
      if (behind_cover_) {
        behind_cover_();
      }
      [[fallthrough]];
    case Phase::kOut: {
      const bool done = FadeStep(alpha);
      if (done) {
        phase_ = Phase::kDone;
        return 0.0f;
      }
      return 1.0f - alpha;
    }
    case Phase::kDone:
      break;
  }
  return std::nullopt;
}

}  // namespace kestrel::game
