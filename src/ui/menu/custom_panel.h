#pragma once
// CustomPanel: one screen of the main menu, shown and hidden with a slide-and-fade transition.
// Its parts are widgets of the menu's interface, named by path below the interface's root (see
// aircraft/control_widget.h); the panel's own widget is `main_obj`.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/menu/panel_name.h"

namespace kestrel::game {

class CustomPanel : public Component {
 public:
  PanelName panel_name = PanelName::Panel_Main;
  bool is_active = false;
  bool start_active = false;
  // The menu's interface, looked up on the menu's screen object when empty.
  Handle<UiScreenComponent> screen;
  // Widget paths.
  std::string main_obj;
  std::string main_button;
  std::vector<std::string> slide_from_right;
  std::vector<std::string> slide_from_left;
  std::vector<std::string> slide_from_top;
  std::vector<std::string> slide_from_bottom;
  std::vector<std::string> alpha_widgets;
  std::vector<std::string> alpha_panels;

  void Show(bool animated);
  void Hide(bool animated);
  bool TransitionInProgress() const;
};

}  // namespace kestrel::game
