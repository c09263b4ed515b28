#pragma once
// A clickable sprite with four looks: default, hover, pressed and disabled colours, applied to its
// own tint. A disabled button still hears hover and press but refuses clicks, so neither its
// method nor its click listeners run. The click may call a game method registered on the root
// by name.

#include <string>

#include "platform/ui/sprite.h"

namespace kestrel {

class Button : public Sprite {
 public:
  explicit Button(std::string name = {});

  Color default_color = Color::White();
  Color hover_color{0.88f, 0.88f, 0.88f, 1.0f};
  Color pressed_color{0.72f, 0.72f, 0.72f, 1.0f};
  Color disabled_color{0.5f, 0.5f, 0.5f, 1.0f};

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // The root method a click calls; empty for none.
  const std::string& ClickMethod() const { return click_method_; }
  void SetClickMethod(std::string method) { click_method_ = std::move(method); }
  bool Hovered() const { return hovered_; }
  bool Pressed() const { return pressed_; }
  // Writes the colour of the current state to the tint (after changing a look from code).
  void ApplyState();

 protected:
  bool AcceptsClick() const override { return interactable_; }
  void OnClick() override;
  void OnPress(bool pressed) override;
  void OnHover(bool hovered) override;

 private:
  std::string click_method_;
  bool interactable_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace kestrel
