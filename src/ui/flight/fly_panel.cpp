/*
 * Shows and hides one panel by switching its content root and toolkit panel together, with
 * optional opening and closing tweens. Show and Hide first call Settle, so each starts from the
 * laid-out position, full scale and full alpha whatever animation was under way. The state sits
 * behind a shared pointer, which the closing tween's callback observes to finish the hiding later.
 */
#include "ui/flight/fly_panel.h"

#include "core/play_state.h"
#include "platform/ui/tween.h"

namespace kestrel::game {

FlyPanel::FlyPanel(Widget* own, Widget* main_obj, bool start_hidden, FlyPanelLooks looks)
    : state_(std::make_shared<State>()) {
  // Without a separate content root the panel's own widget plays both parts.
  state_->main_obj = WidgetRef(main_obj != nullptr ? main_obj : own);
  if (own != nullptr && dynamic_cast<Panel*>(own) != nullptr) {
    state_->ui_panel = WidgetRef(own);
  }
  state_->looks = std::move(looks);
  // The position is recorded once, here, and each later slide and Settle returns to it. The widget
  // must therefore be at its resting place when the panel is built.
  if (Widget* content = state_->main_obj.Get()) {
    state_->laid_out_position = content->LocalPosition();
  }
  state_->active = !start_hidden;
  SetShown(*state_, !start_hidden);
}

void FlyPanel::Show(bool animated) {
  if (state_ == nullptr) {
    return;
  }
  Settle(*state_);
  SetShown(*state_, true);
  state_->active = true;
  Widget* content = state_->main_obj.Get();
  if (!animated || content == nullptr) {
    return;
  }
  if (state_->looks.bottom_slide) {
    const Vector2 to = state_->laid_out_position;
    // One content height lower: a panel 300 high resting at y = 40 starts from y = -260.
    const Vector2 from{to.x, to.y - content->Size().y};
    content->AddTween<TweenPosition>(from, to, kSlideSeconds).ignore_time_scale = true;
    // The start value is also set directly, so the panel does not stand at its resting place
    // before the tween's first step.
    content->SetLocalPosition(from);
    return;
  }
  const Vector2 small{kOpenScale, kOpenScale};
  content->AddTween<TweenScale>(small, Vector2::One(), kOpenSeconds).ignore_time_scale = true;
  content->AddTween<TweenAlpha>(0.0f, 1.0f, kOpenSeconds).ignore_time_scale = true;
  content->SetScale(small);
  content->SetAlpha(0.0f);
}

void FlyPanel::Hide(bool animated) {
  if (state_ == nullptr) {
    return;
  }
  Widget* content = state_->main_obj.Get();
  if (!animated || content == nullptr) {
    Settle(*state_);
    SetShown(*state_, false);
    state_->active = false;
    return;
  }
  if (PlayState::paused) {
    // Paused, nothing would play the closing: the panel goes at once and its toolkit panel stays
    // enabled.
    Settle(*state_);
    content->SetActive(false);
    state_->active = false;
    return;
  }
  Settle(*state_);
  Tween* closing = nullptr;
  if (state_->looks.bottom_slide) {
    const Vector2 from = state_->laid_out_position;
    const Vector2 to{from.x, from.y - content->Size().y};
    closing = &content->AddTween<TweenPosition>(from, to, kSlideSeconds);
  } else {
    content->AddTween<TweenScale>(Vector2::One(), Vector2{kOpenScale, kOpenScale}, kCloseSeconds)
        .ignore_time_scale = true;
    // Scale and alpha close over the same time, and the alpha tween alone carries the finishing
    // callback, so the hiding runs once.
    closing = &content->AddTween<TweenAlpha>(1.0f, 0.0f, kCloseSeconds);
  }
  closing->ignore_time_scale = true;
  // The weak reference lets the callback do nothing once the last FlyPanel sharing this state is
  // gone.
  closing->on_finished.Add([weak = std::weak_ptr<State>(state_)] {
    if (std::shared_ptr<State> state = weak.lock()) {
      Settle(*state);
      SetShown(*state, false);
      state->active = false;
    }
  });
}

void FlyPanel::Settle(State& state) {
  if (Widget* content = state.main_obj.Get()) {
    // Tweens go first, otherwise a running one could overwrite the values restored below.
    content->RemoveTweens();
    content->SetScale(Vector2::One());
    content->SetAlpha(1.0f);
    content->SetLocalPosition(state.laid_out_position);
  }
}

void FlyPanel::SetShown(State& state, bool shown) {
  if (Panel* panel = state.ui_panel.As<Panel>()) {
    panel->SetEnabled(shown);
  }
  if (Widget* content = state.main_obj.Get()) {
    content->SetActive(shown);
  }
}

}  // namespace kestrel::game
