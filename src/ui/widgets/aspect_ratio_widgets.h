#pragma once
// Two one-time adjustments for screens close to the 4:3 of tablets (see screen_shape.h), made
// when the widget is first bound: ScaleOnAspectRatio gives its widget the x and y scale
// `scaleFor4by3`; ActivateScrollViewOnAspectRatio enables its scroll view (authored disabled),
// for rows that fit a wide screen but must scroll on a narrower one. On other screens neither
// changes anything.

#include <string_view>

#include "platform/math/vector.h"
#include "ui/widgets/screen_widget_component.h"

namespace kestrel::game {

class ScaleOnAspectRatio : public ScreenWidgetComponent {
 public:
  ScaleOnAspectRatio() = default;
  ScaleOnAspectRatio(const ScaleOnAspectRatio& other)
      : ScreenWidgetComponent(other), scaleFor4by3(other.scaleFor4by3) {}

  Vector2 scaleFor4by3 = Vector2::One();

 protected:
  void OnBound(Widget& target) override;
  std::string_view Tag() const override { return "[ScaleOnAspectRatio]"; }
};

class ActivateScrollViewOnAspectRatio : public ScreenWidgetComponent {
 public:
  ActivateScrollViewOnAspectRatio() = default;
  ActivateScrollViewOnAspectRatio(const ActivateScrollViewOnAspectRatio& other)
      : ScreenWidgetComponent(other) {}

 protected:
  void OnBound(Widget& target) override;
  std::string_view Tag() const override { return "[ActivateScrollViewOnAspectRatio]"; }
};

}  // namespace kestrel::game
