#pragma once
// A bar filled from the left by a value kept in 0..1, with its own foreground and background
// tints (the widget colour multiplies both).

#include <string>

#include "platform/ui/widget.h"

namespace kestrel {

class ProgressBar : public Widget {
 public:
  explicit ProgressBar(std::string name = {}) : Widget(std::move(name)) {}

  float Value() const { return value_; }
  // Clamped to 0..1; NaN reads as 0.
  void SetValue(float value);

  Color foreground_color{0.35f, 0.85f, 0.35f, 1.0f};
  Color background_color{0.15f, 0.15f, 0.15f, 1.0f};

  void Draw(const UiDrawContext& context) const override;

 private:
  float value_ = 0.0f;
};

}  // namespace kestrel
