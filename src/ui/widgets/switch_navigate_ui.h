#pragma once
// SwitchNavigateUI: the pad's "click the focused control" for a menu or a gameplay scene, and
// the pad flags the garage camera reads (`isXPressed` acts like W, `isYPressed` like S; nothing
// here sets them). OnClick clicks the toolkit's selected widget: in the menu (`mainMenu` set) a
// click and then a release; in the gameplay scene (`main` set) a click, a press and a release,
// since each gameplay control acts on one of those. In the gameplay scene, when nothing
// navigable is selected, the first shown navigable widget under `uiRoot` (the interface root
// when unnamed) takes the focus and the click runs once more; it never searches twice, so a
// focus that does not stick ends in a log line, not a loop. The click is also registered on the
// root as "SwitchNavigateUI.Click" for buttons and key bindings.

#include <string_view>

#include "platform/core/handle.h"
#include "ui/widgets/screen_widget_component.h"

namespace kestrel {
class Object;
}

namespace kestrel::game {

class SwitchNavigateUI : public ScreenWidgetComponent {
 public:
  static constexpr std::string_view kClickMethod = "SwitchNavigateUI.Click";

  SwitchNavigateUI() = default;
  SwitchNavigateUI(const SwitchNavigateUI& other)
      : ScreenWidgetComponent(other), mainMenu(other.mainMenu), main(other.main) {}

  // The object of the menu controller or of the gameplay controller: which scene this sits in.
  Handle<Object> mainMenu;
  Handle<Object> main;
  bool isYPressed = false;
  bool isXPressed = false;

  void OnClick();
  void OnDestroy() override;

 protected:
  void OnBound(Widget& target) override;
  std::string_view Tag() const override { return "[SwitchNavigateUI]"; }
  bool BindsRootWhenUnnamed() const override { return true; }

 private:
  void Click(bool may_search);
  bool FocusFirstNavigable(UiRoot& root);
};

}  // namespace kestrel::game
