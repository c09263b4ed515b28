#include "ui/menu/menu_kinds.h"

#include "platform/core/component_kind.h"
#include "ui/menu/buttons_main_menu.h"
#include "ui/menu/custom_panel.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/nintendo_manager.h"
#include "ui/menu/save_on_click.h"

namespace kestrel::game {

void RegisterMenuKinds() {
  ComponentKinds::Register<CustomPanel>("CustomPanel")
      .Field("panel_name", &CustomPanel::panel_name)
      .Field("is_active", &CustomPanel::is_active)
      .Field("start_active", &CustomPanel::start_active)
      .Field("screen", &CustomPanel::screen)
      .Field("main_obj", &CustomPanel::main_obj)
      .Field("main_button", &CustomPanel::main_button)
      .Field("slide_from_right", &CustomPanel::slide_from_right)
      .Field("slide_from_left", &CustomPanel::slide_from_left)
      .Field("slide_from_top", &CustomPanel::slide_from_top)
      .Field("slide_from_bottom", &CustomPanel::slide_from_bottom)
      .Field("alpha_widgets", &CustomPanel::alpha_widgets)
      .Field("alpha_panels", &CustomPanel::alpha_panels);
  // Early among the menu's components, so that the controller exists before any start.
  ComponentKinds::Register<MainMenu>("MainMenu")
      .Priority(-10)
      .Field("Panels", &MainMenu::Panels)
      .Field("options", &MainMenu::options)
      .Field("screen", &MainMenu::screen)
      .Field("menu_theme", &MainMenu::menu_theme)
      .Field("ui_glow_particles", &MainMenu::ui_glow_particles)
      .Method("StartGame", &MainMenu::StartGame)
      .Method("Back", &MainMenu::Back)
      .Method("ChangeNickname", &MainMenu::ChangeNickname)
      .Method("FinishedPanelSwitch", &MainMenu::FinishedPanelSwitch)
      .Method("ShowContainerNotEnough", &MainMenu::ShowContainerNotEnough)
      .Method("HideContainerNotEnough", &MainMenu::HideContainerNotEnough);
  ComponentKinds::Register<Buttons_MainMenu>("Buttons_MainMenu")
      .Field("mainMenu", &Buttons_MainMenu::mainMenu)
      .Field("more_games_url", &Buttons_MainMenu::more_games_url);
  ComponentKinds::Register<NintendoManager>("NintendoManager")
      .Field("mainMenu", &NintendoManager::mainMenu)
      .Field("last_save_time", &NintendoManager::last_save_time);
  ComponentKinds::Register<SaveOnClick>("SaveOnClick")
      .Field("screen", &SaveOnClick::screen)
      .Field("widget", &SaveOnClick::widget);
}

}  // namespace kestrel::game
