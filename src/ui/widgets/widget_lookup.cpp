/*
 * Resolves widget names in a screen's built tree; BuiltRoot folds a missing screen and an unbuilt
 * interface into one null, on which FindScreenWidget and ScreenBuilt both rest.
 */
#include "ui/widgets/widget_lookup.h"

namespace kestrel::game {

namespace {

Widget* BuiltRoot(const Handle<UiScreenComponent>& screen) {
  const UiScreenComponent* owner = screen.Get();
  if (owner == nullptr || owner->Screen() == nullptr) {
    return nullptr;
  }
  return owner->Screen()->Root();
}

}  // namespace

Widget* FindWidgetByPath(Widget& root, std::string_view path) {
  if (path.empty()) {
    return nullptr;
  }
  // The exact path goes first, so a match there wins over a deeper widget of the same name.
  if (Widget* found = root.FindChild(path)) {
    return found;
  }
  return root.FindDescendant(path);
}

Widget* FindScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path) {
  Widget* root = BuiltRoot(screen);
  return root != nullptr ? FindWidgetByPath(*root, path) : nullptr;
}

bool ScreenBuilt(const Handle<UiScreenComponent>& screen) {
  return BuiltRoot(screen) != nullptr;
}

}  // namespace kestrel::game
