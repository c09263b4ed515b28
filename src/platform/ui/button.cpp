/*
 * Hover, press and interactable changes are stored as flags, which ApplyState turns into one tint,
 * while a click is passed by name to the root.
 */
#include "platform/ui/button.h"

#include "platform/ui/ui_root.h"

namespace kestrel {

Button::Button(std::string name) : Sprite(std::move(name)) {
  SetHitArea(true);
  SetNavigable(true);
  ApplyState();
}

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  ApplyState();
}

void Button::ApplyState() {
  // The order sets priority: pressed wins over hovered, and disabled over both. The flags survive
  // disabling, so re-enabling shows the current state.
  if (!interactable_) {
    SetColor(disabled_color);
  } else if (pressed_) {
    SetColor(pressed_color);
  } else if (hovered_) {
    SetColor(hover_color);
  } else {
    SetColor(default_color);
  }
}

void Button::OnClick() {
  if (!click_method_.empty()) {
    if (const UiRoot* root = Root()) {
      root->InvokeMethod(click_method_);
    }
  }
}

void Button::OnPress(bool pressed) {
  pressed_ = pressed;
  ApplyState();
}

void Button::OnHover(bool hovered) {
  hovered_ = hovered;
  ApplyState();
}

}  // namespace kestrel
