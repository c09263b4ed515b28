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
  const Widget* shown = FindScreenWidget(screen, panel);
  const bool now_shown = shown != nullptr && shown->Shown();
  if (now_shown && !panel_shown_ && Settings::gameMode != Settings::GameModes::Campaign) {
    if (const MainMenu* menu = mainMenu.Get()) {
      TintMapPickers(*menu);
    }
  }
  panel_shown_ = now_shown;
}

void MapChoiceMethods::Register() {
  const UiScreenComponent* owner = screen.Get();
  UiRoot* root = owner != nullptr && owner->Screen() != nullptr ? owner->Screen()->Root() : nullptr;
  if (root == nullptr || !mainMenu) {
    return;
  }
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
