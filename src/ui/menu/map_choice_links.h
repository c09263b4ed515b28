#pragma once
// How the map and mission choice reaches the menu: the menu's interface (the UiScreen) and its
// controller (MainMenu) both sit on the scene's object named "MainMenu", so a tile whose handle
// was left empty in the scene finds them there. Widget helpers skip a widget that is missing, so
// a panel file without a part shows less rather than failing.

#include <functional>
#include <string_view>

#include "aircraft/control_widget.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel {
class World;
}

namespace kestrel::game {

class MainMenu;
class MapCollection;
struct MissionData;

inline constexpr std::string_view kMenuObjectName = "MainMenu";

// Empty when the world has no object "MainMenu" or it carries no such component.
Handle<UiScreenComponent> FindMenuScreen(const World& world);
Handle<MainMenu> FindMainMenu(const World& world);

// Fills `screen` and `menu` from the menu object when they are empty.
void FillMenuHandles(const World& world, Handle<UiScreenComponent>& screen);
void FillMenuHandles(const World& world, Handle<MainMenu>& menu);

// The record of `mission` on `map`, or null when the collection is missing or either number lies
// outside it (the collection's own look-up would fall back to another record instead).
const MissionData* FindMissionRecord(const MapCollection* maps, int map, int mission);

// Binds `listener` to the click of the widget at `path` once the menu's interface holds it; when
// the built interface lacks it, logs once (through `warned`) naming the tile's kind and object.
// Nothing for an empty path.
void BindTileClick(const Handle<UiScreenComponent>& screen, std::string_view path,
                   WidgetListener& listener, bool& warned, std::string_view kind,
                   std::string_view object, std::function<void()> click);

void ShowScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path, bool shown);
void TintScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path, Color color);

}  // namespace kestrel::game
