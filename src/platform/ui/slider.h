#pragma once
// A horizontal value from 0 to 1 that the player sets by pressing or dragging along it. Only the
// player's changes notify: SetValue (from code, or from stored settings as a screen opens) moves
// the slider silently, so filling a settings screen never writes the values back.

#include <string>

#include "platform/ui/widget.h"

namespace kestrel {

class Slider : public Widget {
 public:
  explicit Slider(std::string name = {});

  float Value() const { return value_; }
  // Clamped to 0..1 (NaN reads as 0); never notifies.
  void SetValue(float value);
  // Heard after each change the player makes, with the new value.
  UiEvent<float> on_change;

  Color background_color{0.2f, 0.2f, 0.25f, 1.0f};
  Color fill_color{0.3f, 0.65f, 1.0f, 1.0f};
  Color thumb_color = Color::White();

  void Draw(const UiDrawContext& context) const override;

 protected:
  void OnPress(bool pressed) override;
  void OnDrag(const DragEvent& drag) override;

 private:
  void SetFromPointer(Vector2 interface_point);

  float value_ = 0.0f;
};

}  // namespace kestrel
