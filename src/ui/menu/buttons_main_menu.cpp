/*
 * Connects named interface methods to the menu controller. At start the component looks for its
 * controller if the scene gave none, then tries to register its handlers on the controller's
 * interface root, repeating the attempt each frame until that root exists. From then on a click
 * reaches a handler by name, and the handler passes it on to MainMenu, mostly as a panel change.
 * Settings::gameMode is the state that links separate clicks: the mode buttons write it before the
 * garage opens, and the confirm button reads it to pick the next step.
 */
#include "ui/menu/buttons_main_menu.h"

#include <utility>

#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/device/url_opener.h"
#include "platform/ui/ui_root.h"

namespace kestrel::game {

// An authored mainMenu handle wins; the lookup by object name runs only when it is empty.
// Registration may find no interface root yet, in which case OnFrame tries again.
void Buttons_MainMenu::OnStart() {
  if (!mainMenu) {
    if (Object* menu = GetWorld().Find("MainMenu")) {
      mainMenu = menu->GetComponent<MainMenu>();
    }
  }
  Register();
}

void Buttons_MainMenu::OnFrame() {
  if (!registered_) {
    Register();
  }
}

// Needs both a live controller and its root, and returns without a trace when either is absent, so
// calling it every frame is cheap and quiet.
void Buttons_MainMenu::Register() {
  MainMenu* menu = mainMenu.Get();
  UiRoot* root = menu != nullptr ? menu->Root() : nullptr;
  if (root == nullptr) {
    return;
  }
  // Set only once a root is in hand, since this flag is what stops OnFrame from trying again and
  // registering the whole table every frame.
  registered_ = true;
  using Method = void (Buttons_MainMenu::*)();
  // A handler can be reached by name only through its row here, so a new button method needs a row
  // as well as a declaration. The string is what a button's click must match, character for
  // character.
  const std::pair<const char*, Method> methods[] = {
      {"Btn_Back", &Buttons_MainMenu::Btn_Back},
      {"Btn_Campaign", &Buttons_MainMenu::Btn_Campaign},
      {"Btn_FreeRide", &Buttons_MainMenu::Btn_FreeRide},
      {"Btn_Survival", &Buttons_MainMenu::Btn_Survival},
      {"Btn_Multiplayer", &Buttons_MainMenu::Btn_Multiplayer},
      {"Btn_Garage", &Buttons_MainMenu::Btn_Garage},
      {"Btn_Settings", &Buttons_MainMenu::Btn_Settings},
      {"Btn_Controls", &Buttons_MainMenu::Btn_Controls},
      {"BtnAbout", &Buttons_MainMenu::BtnAbout},
      {"BtnStatsProfile", &Buttons_MainMenu::BtnStatsProfile},
      {"BtnCustomizeMenu", &Buttons_MainMenu::BtnCustomizeMenu},
      {"BtnCloseNotEnough", &Buttons_MainMenu::BtnCloseNotEnough},
      {"SelectMap", &Buttons_MainMenu::SelectMap},
      {"StartMap", &Buttons_MainMenu::StartMap},
      {"Btn_MoreGames", &Buttons_MainMenu::Btn_MoreGames},
      {"Btn_Achievements", &Buttons_MainMenu::Btn_Achievements},
      {"Btn_Leaderboards", &Buttons_MainMenu::Btn_Leaderboards},
      {"Btn_ConfirmPlane", &Buttons_MainMenu::Btn_ConfirmPlane},
      {"Btn_MP_Play", &Buttons_MainMenu::Btn_MP_Play},
      {"Btn_MP_RetryConnection", &Buttons_MainMenu::Btn_MP_RetryConnection},
      {"Btn_MP_CreateRoom", &Buttons_MainMenu::Btn_MP_CreateRoom},
      {"Btn_MP_JoinRoom", &Buttons_MainMenu::Btn_MP_JoinRoom},
      {"Btn_MP_ChangeRegionRight", &Buttons_MainMenu::Btn_MP_ChangeRegionRight},
      {"Btn_MP_ChangeRegionLeft", &Buttons_MainMenu::Btn_MP_ChangeRegionLeft},
  };
  const Handle<Buttons_MainMenu> self(this);
  // The lambda copies the member pointer because the table is local to this call, while the
  // registered methods are run long after it has returned.
  for (const auto& [name, method] : methods) {
    // Through a handle: the root outlives nothing here, but a button pressed after this
    // component went away must do nothing.
    root->RegisterMethod(name, [self, method = method] {
      if (Buttons_MainMenu* buttons = self.Get()) {
        (buttons->*method)();
      }
    });
  }
}

// Stores the mode before the panel changes, so whatever the garage does on opening already sees
// the new mode. The mode is stored even if the controller is gone.
void Buttons_MainMenu::ModeAndGarage(Settings::GameModes mode) {
  Settings::gameMode = mode;
  if (MainMenu* menu = mainMenu.Get()) {
    menu->SetPanel(PanelName::Panel_Garage);
  }
}

void Buttons_MainMenu::Btn_Back() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->Back();
  }
}

void Buttons_MainMenu::Btn_Campaign() {
  ModeAndGarage(Settings::GameModes::Campaign);
}
void Buttons_MainMenu::Btn_FreeRide() {
  ModeAndGarage(Settings::GameModes::FreeRide);
}
void Buttons_MainMenu::Btn_Survival() {
  ModeAndGarage(Settings::GameModes::Survival);
}
void Buttons_MainMenu::Btn_Multiplayer() {
  ModeAndGarage(Settings::GameModes::Multiplayer);
}

// Unlike the mode buttons this leaves Settings::gameMode alone, so a later confirm acts on
// whichever mode was set last.
void Buttons_MainMenu::Btn_Garage() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->SetPanel(PanelName::Panel_Garage);
  }
}

void Buttons_MainMenu::Btn_Settings() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->SetPanel(PanelName::Panel_Settings);
  }
}

// Shares the settings panel; there is no separate panel for controls here.
void Buttons_MainMenu::Btn_Controls() {
  Btn_Settings();
}

void Buttons_MainMenu::BtnAbout() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->SetPanel(PanelName::Panel_About);
  }
}

void Buttons_MainMenu::BtnStatsProfile() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->SetPanel(PanelName::Panel_Stats);
  }
}

void Buttons_MainMenu::BtnCustomizeMenu() {
  // The upgrade page inside it opens with the garage.
  if (MainMenu* menu = mainMenu.Get()) {
    menu->SetPanel(PanelName::Panel_GarageCustomization);
  }
}

void Buttons_MainMenu::BtnCloseNotEnough() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->HideContainerNotEnough();
  }
}

void Buttons_MainMenu::SelectMap() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->SetPanel(PanelName::Panel_Level);
  }
}

void Buttons_MainMenu::StartMap() {
  if (MainMenu* menu = mainMenu.Get()) {
    menu->StartGame();
  }
}

void Buttons_MainMenu::Btn_MoreGames() {
  // The opener refuses anything but a web address, with a log line.
  OpenUrl(more_games_url);
}

// Achievements and leaderboards arrive with the platform services: nothing to show yet.
void Buttons_MainMenu::Btn_Achievements() {}
// Still listed in the registration table, so a button naming it finds a method and simply has no
// effect.
void Buttons_MainMenu::Btn_Leaderboards() {}

// Branches on the mode stored by an earlier click. After Btn_Survival, for example, gameMode is
// Survival and the map panel opens; after Btn_Multiplayer the controller's InitMultiplayer runs
// instead and no panel is set from here.
void Buttons_MainMenu::Btn_ConfirmPlane() {
  MainMenu* menu = mainMenu.Get();
  if (menu == nullptr) {
    return;
  }
  if (Settings::gameMode == Settings::GameModes::Multiplayer) {
    menu->InitMultiplayer();
  } else {
    menu->SetPanel(PanelName::Panel_Map);
  }
}

// The room manager arrives with the battles; its buttons do nothing until then.
void Buttons_MainMenu::Btn_MP_Play() {}
void Buttons_MainMenu::Btn_MP_RetryConnection() {}
void Buttons_MainMenu::Btn_MP_CreateRoom() {}
void Buttons_MainMenu::Btn_MP_JoinRoom() {}
void Buttons_MainMenu::Btn_MP_ChangeRegionRight() {}
void Buttons_MainMenu::Btn_MP_ChangeRegionLeft() {}

}  // namespace kestrel::game
