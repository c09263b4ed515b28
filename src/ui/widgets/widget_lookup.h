#pragma once
// How the game's components find a widget of an interface screen. Widgets live in the screen's
// own tree, not among the world's objects, so a component names its widget by a path of names
// below the interface's root ("Panel_BottomRight/btn_fire") or, when no widget has that path,
// by the first widget anywhere below the root with that name ("btn_fire"). The screen builds
// its interface at its own start, which may come after the component's, so a component asks
// again each frame until it is found and logs a name the built interface lacks once.

#include <string_view>

#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

// The first widget at `path` below `root`, else the first one named so anywhere below it; null
// for an empty path.
Widget* FindWidgetByPath(Widget& root, std::string_view path);

// Null while the screen is missing or has not built its interface, or when nothing has `path`.
Widget* FindScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path);

// True once the screen has built an interface (so a widget that is still missing is missing).
bool ScreenBuilt(const Handle<UiScreenComponent>& screen);

}  // namespace kestrel::game
