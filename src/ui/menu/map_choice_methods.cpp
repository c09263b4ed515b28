/*
 * Joins the interface's named methods to the menu controller and prepares the map panel whenever
 * it opens. OnFrame drives both: it retries Register until the root and controller exist, and it
 * compares the panel's visibility with the previous frame to call OnPanelShown once per opening.
 */
#include "ui/menu/map_choice_methods.h"

#include "aircraft/control_widget.h"
#include "core/settings.h"
#include "platform/core/object.h"
#include "platform/ui/ui_root.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/map_choice_links.h"

namespace kestrel::game {

void MapChoiceMethods::OnStart() {
  FillMenuHandles(GetWorld(), screen);
  FillMenuHandles(GetWorld(), mainMenu);
  Register();
}

void MapChoiceMethods::OnFrame() {
  // The interface and the controller may both come after this component's start.
  FillMenuHandles(GetWorld(), mainMenu);
  if (!registered_) {
    Register();
  }
  // A missing panel counts as hidden, so its first appearance in a later-built interface still
  // registers as an opening.
  const Widget* shown = FindScreenWidget(screen, panel);
  const bool now_shown = shown != nullptr && shown->Shown();
  if (now_shown && !panel_shown_) {
    OnPanelShown();
  }
  panel_shown_ = now_shown;
}

void MapChoiceMethods::OnPanelShown() {
  const bool campaign = Settings::gameMode == Settings::GameModes::Campaign;
  if (!campaign) {
    if (const MainMenu* menu = mainMenu.Get()) {
      TintMapPickers(*menu);
    }
  }
  // Taken before the loop below overwrites the links; afterwards the campaign's target could be
  // mistaken for the original. A missing tile stores an empty reference so that indices stay in
  // step with map_tiles.
  if (authored_down_.empty()) {
    for (const std::string& path : map_tiles) {
      Widget* tile = FindScreenWidget(screen, path);
      authored_down_.push_back(tile != nullptr ? tile->Navigation().down : WidgetRef());
    }
  }
  // If the campaign's button is missing, the tiles fall back to their authored links.
  Widget* mission_list = FindScreenWidget(screen, campaign_down);
  for (size_t i = 0; i < map_tiles.size() && i < authored_down_.size(); ++i) {
    if (Widget* tile = FindScreenWidget(screen, map_tiles[i])) {
      tile->Navigation().down =
          campaign && mission_list != nullptr ? mission_list->Ref() : authored_down_[i];
    }
  }
}

void MapChoiceMethods::Register() {
  const UiScreenComponent* owner = screen.Get();
  UiRoot* root = owner != nullptr && owner->Screen() != nullptr ? owner->Screen()->Root() : nullptr;
  if (root == nullptr || !mainMenu) {
    return;
  }
  // The callbacks hold a handle to the controller instead of this component, so they do not depend
  // on this component's lifetime and do nothing once the controller is gone.
  const Handle<MainMenu> menu = mainMenu;
  auto forward = [menu](void (MainMenu::*method)()) {
    return [menu, method] {
      if (MainMenu* live = menu.Get()) {
        (live->*method)();
      }
    };
  };
  root->RegisterMethod("SetTimeOfDayMap_Day", forward(&MainMenu::SetTimeOfDayMap_Day));
  root->RegisterMethod("SetTimeOfDayMap_Sunset", forward(&MainMenu::SetTimeOfDayMap_Sunset));
  root->RegisterMethod("SetTimeOfDayMap_Night", forward(&MainMenu::SetTimeOfDayMap_Night));
  root->RegisterMethod("SetWeatherMap_Rain", forward(&MainMenu::SetWeatherMap_Rain));
  registered_ = true;
}

}  // namespace kestrel::game
