#pragma once
// ButtonSelected: one button of a highlight group. Hovering the button (by pointer or by key
// focus) hides the highlight of every other member and shows its own; hovering out hides it. A
// click highlights the button too when `click` is set. While the component is disabled the
// button only lets its highlight go on hover-out. At most one highlight of a group shows after
// any hover or click inside it, provided each member lists all the others.
//
// `selectedBackground` names the highlight widget: below the button first, else below the root.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "ui/widgets/screen_widget_component.h"

namespace kestrel::game {

class ButtonSelected : public ScreenWidgetComponent {
 public:
  ButtonSelected() = default;
  ButtonSelected(const ButtonSelected& other)
      : ScreenWidgetComponent(other),
        click(other.click),
        selectedBackground(other.selectedBackground),
        unselectButtons(other.unselectButtons) {}

  bool click = false;
  std::string selectedBackground;
  std::vector<Handle<ButtonSelected>> unselectButtons;

  void OnHover(bool isOver);
  void OnClick();
  void Unselect();
  bool HighlightShown() const;

 protected:
  void OnBound(Widget& target) override;
  std::string_view Tag() const override { return "[ButtonSelected]"; }

 private:
  void UnselectOthers();
  void ShowHighlight(bool shown);

  WidgetRef background_;
};

}  // namespace kestrel::game
