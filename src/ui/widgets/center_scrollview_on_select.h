#pragma once
// CenterScrollviewOnSelect: an item of a clipped scroll list that brings itself near the middle
// of the list when it is hovered (by pointer or by key focus), so key and pad players never
// select an item they cannot see. Hovering in and out both count. The list's moving panel (the
// content of the nearest scroll view above the item) springs, with strength 6, so that the item
// sits at the view's centre along the axes the view can scroll, but only when the item (with the
// grid it sits in) is farther than `distance` from the panel's position, so the first items of a
// list leave it at rest. A `vertical` list aims 50 units lower. With `firstSelected` the item
// centres itself whenever it is enabled: at once, and again 0.1 s of game time later, when the
// list's layout has settled. Without a scroll view above the item nothing moves.

#include <string>
#include <string_view>

#include "ui/widgets/screen_widget_component.h"

namespace kestrel {
class ScrollView;
}

namespace kestrel::game {

class CenterScrollviewOnSelect : public ScreenWidgetComponent {
 public:
  static constexpr float kSpringStrength = 6.0f;
  static constexpr float kVerticalShift = -50.0f;
  static constexpr double kSettleSeconds = 0.1;

  CenterScrollviewOnSelect() = default;
  CenterScrollviewOnSelect(const CenterScrollviewOnSelect& other)
      : ScreenWidgetComponent(other),
        firstSelected(other.firstSelected),
        distance(other.distance),
        grid(other.grid),
        vertical(other.vertical) {}

  bool firstSelected = false;
  float distance = 100.0f;
  // The grid layout the item sits in, by path; none counts as no offset.
  std::string grid;
  bool vertical = false;

  void OnEnable() override;
  // The argument is not looked at: hovering in and out both centre.
  void OnHover(bool selected);
  // Waits kSettleSeconds of game time, then centres.
  void CenterScroolViewCorr();

 protected:
  void OnBound(Widget& target) override;
  std::string_view Tag() const override { return "[CenterScrollviewOnSelect]"; }

 private:
  void CentreFirst();

  bool warned_grid_ = false;
};

}  // namespace kestrel::game
