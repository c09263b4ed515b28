/*
 * Shared plumbing between the map and mission tiles and the menu: it finds the menu object by
 * name, resolves empty handles from it, and reaches widgets by path. The lookups report absence
 * with an empty handle or null instead of failing, so components can call them before the menu is
 * complete and try again later.
 */
#include "ui/menu/map_choice_links.h"

#include <utility>

#include "aircraft/control_widget.h"
#include "core/map_collection.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "ui/menu/main_menu.h"

namespace kestrel::game {

Handle<UiScreenComponent> FindMenuScreen(const World& world) {
  if (const Object* menu = world.Find(kMenuObjectName)) {
    return Handle<UiScreenComponent>(menu->GetComponent<UiScreenComponent>());
  }
  return {};
}

Handle<MainMenu> FindMainMenu(const World& world) {
  if (const Object* menu = world.Find(kMenuObjectName)) {
    return Handle<MainMenu>(menu->GetComponent<MainMenu>());
  }
  return {};
}

// A handle that is already set is kept, so a link written in the scene wins over the named object.
void FillMenuHandles(const World& world, Handle<UiScreenComponent>& screen) {
  if (!screen) {
    screen = FindMenuScreen(world);
  }
}

void FillMenuHandles(const World& world, Handle<MainMenu>& menu) {
  if (!menu) {
    menu = FindMainMenu(world);
  }
}

const MissionData* FindMissionRecord(const MapCollection* maps, int map, int mission) {
  // The null test comes first because the size is read through the pointer. With 4 maps, 0 to 3
  // pass and 4 returns null.
  if (maps == nullptr || map < 0 || map >= static_cast<int>(maps->maps.size())) {
    return nullptr;
  }
  const std::vector<MissionData>& missions = maps->maps[static_cast<size_t>(map)].missions;
  if (mission < 0 || mission >= static_cast<int>(missions.size())) {
    return nullptr;
  }
  // Points into the collection's own vector, so it is valid only while that vector is neither
  // resized nor destroyed.
  return &missions[static_cast<size_t>(mission)];
}

void ShowScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path, bool shown) {
  if (Widget* widget = FindScreenWidget(screen, path)) {
    widget->SetActive(shown);
  }
}

void TintScreenWidget(const Handle<UiScreenComponent>& screen, std::string_view path, Color color) {
  if (Widget* widget = FindScreenWidget(screen, path)) {
    widget->SetColor(color);
  }
}

// A miss before the interface is built stays silent, so a caller can try again later. The caller
// owns `warned`, which holds repeated tries to one message.
void BindTileClick(const Handle<UiScreenComponent>& screen, std::string_view path,
                   WidgetListener& listener, bool& warned, std::string_view kind,
                   std::string_view object, std::function<void()> click) {
  if (path.empty()) {
    return;
  }
  if (Widget* found = FindScreenWidget(screen, path)) {
    listener.BindClick(*found, std::move(click));
  } else if (ScreenBuilt(screen) && !warned) {
    warned = true;
    Log::Warning("[{0}] object \"{1}\": no widget \"{2}\" in the menu's interface", kind, object,
                 path);
  }
}

}  // namespace kestrel::game
