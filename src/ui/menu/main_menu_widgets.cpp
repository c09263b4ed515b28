/*
 * Path-based helpers for the menu's widgets: lookups go through Find, and a missing widget turns
 * showing or focusing into no action.
 */
#include "aircraft/control_widget.h"
#include "platform/ui/ui_root.h"
#include "ui/menu/main_menu.h"

namespace kestrel::game {

Widget* MainMenu::Find(std::string_view path) const {
  return FindScreenWidget(screen, path);
}

void MainMenu::SetShown(std::string_view path, bool shown) const {
  if (Widget* widget = Find(path)) {
    widget->SetActive(shown);
  }
}

void MainMenu::Focus(std::string_view path) const {
  Widget* widget = Find(path);
  if (widget == nullptr) {
    return;
  }
  // Focus is held by the root above the widget; without one nothing happens.
  if (auto* root = widget->FindInParents<UiRoot>()) {
    root->SetFocus(widget);
  }
}

}  // namespace kestrel::game
