#pragma once
// FlyPanel: the show and hide wrapper of one in-flight panel. It shows and hides its content
// root and enables and disables the toolkit panel on its own widget, so a hidden panel neither
// draws nor takes input; `Active` says whether the panel counts as shown.
//
// Animated showing plays the opening on the content root with the toolkit's tweens on the real
// clock (so it also plays in slow motion): a grow and fade in, or for a bottom-slide panel a slide
// up from one panel height below. An animated hide plays the reverse and the panel stays active
// until it has finished; while play is paused it hides at once instead. A plain show or hide
// stops any animation and puts the content root back as laid out.
//
// Copies share one state, so an animation finishing after the owner moved the panel still lands.

#include <memory>

#include "platform/ui/panel.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

struct FlyPanelLooks {
  bool bottom_slide = false;
  // The button that gets the focus when the panel opens as a tutorial pop-up.
  WidgetRef main_button;
  // The widget whose alpha the interface fades (the complete panel's).
  WidgetRef alpha_fade;
};

class FlyPanel {
 public:
  static constexpr float kOpenSeconds = 0.2f;
  static constexpr float kCloseSeconds = 0.15f;
  static constexpr float kSlideSeconds = 0.25f;
  static constexpr float kOpenScale = 0.85f;

  FlyPanel() = default;
  // `own` is the panel's widget, `main_obj` its content root (the same widget when it has no
  // separate one). Either may be null: a missing panel does nothing.
  FlyPanel(Widget* own, Widget* main_obj, bool start_hidden, FlyPanelLooks looks = {});

  void Show(bool animated);
  void Hide(bool animated);
  bool Active() const { return state_ != nullptr && state_->active; }
  bool Bound() const { return state_ != nullptr && state_->main_obj.Get() != nullptr; }
  Widget* MainObject() const { return state_ != nullptr ? state_->main_obj.Get() : nullptr; }
  Widget* MainButton() const {
    return state_ != nullptr ? state_->looks.main_button.Get() : nullptr;
  }
  Widget* AlphaFade() const { return state_ != nullptr ? state_->looks.alpha_fade.Get() : nullptr; }

 private:
  struct State {
    WidgetRef main_obj;
    WidgetRef ui_panel;
    FlyPanelLooks looks;
    Vector2 laid_out_position;
    bool active = false;
  };

  static void SetShown(State& state, bool shown);
  // Stops the content root's animation and puts it back as laid out.
  static void Settle(State& state);

  std::shared_ptr<State> state_;
};

}  // namespace kestrel::game
