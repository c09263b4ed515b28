#pragma once
// SafeAreaUIWidget: keeps a widget over the screen's safe area (clear of notches and rounded
// corners). The widget takes the full screen height and exactly the safe area's width, centred
// on the safe area, in interface units; widgets anchored to it follow. It refits at start, when
// enabled, and in any frame in which the screen size or the safe area changed (a rotation that
// moves the notch to the other side, a resize), and each fit re-places the widgets anchored
// under the root. The safe area is the interface root's, which the platform sets (the whole
// window on desktop, where there is none). The fitted widget itself carries no anchors:
// anchoring would undo the fit.

#include <string_view>

#include "platform/ui/affine2d.h"
#include "ui/widgets/screen_widget_component.h"

namespace kestrel::game {

class SafeAreaUIWidget : public ScreenWidgetComponent {
 public:
  SafeAreaUIWidget() = default;
  SafeAreaUIWidget(const SafeAreaUIWidget& other) : ScreenWidgetComponent(other) {}

  void OnEnable() override;
  void OnFrame() override;

  // Fits the widget to the stored screen size and safe area; nothing without a root, a widget
  // or a screen height.
  void UpdateSizeAndPosition();

 protected:
  void OnBound(Widget& target) override;
  std::string_view Tag() const override { return "[SafeAreaUIWidget]"; }

 private:
  void Refresh();

  float screen_width_ = 0.0f;
  float screen_height_ = 0.0f;
  UiRect safe_area_;
};

}  // namespace kestrel::game
