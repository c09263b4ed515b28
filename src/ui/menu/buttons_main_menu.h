#pragma once
// Buttons_MainMenu: what the menu's buttons call. Each method is a parameterless forwarder to the
// menu controller, registered on the menu's interface root under its own name ("Btn_Campaign",
// "SelectMap", "StartMap", ...) so that a button's `click` names it. The methods are registered
// the first frame the interface exists. The mode buttons set the game mode and open the garage;
// the garage's confirm button opens the map list, or the battle panel in battle mode.

#include <string>

#include "core/settings.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "ui/menu/main_menu.h"

namespace kestrel::game {

class Buttons_MainMenu : public Component {
 public:
  // Looked up on the object named "MainMenu" when empty.
  Handle<MainMenu> mainMenu;
  // The store page of the maker's other games; a setting of the scene, never in code.
  std::string more_games_url;

  void OnStart() override;
  void OnFrame() override;

  void Btn_Back();
  void Btn_Campaign();
  void Btn_FreeRide();
  void Btn_Survival();
  void Btn_Multiplayer();
  void Btn_Garage();
  void Btn_Settings();
  void Btn_Controls();
  void BtnAbout();
  void BtnStatsProfile();
  void BtnCustomizeMenu();
  void BtnCloseNotEnough();
  void SelectMap();
  void StartMap();
  void Btn_MoreGames();
  void Btn_Achievements();
  void Btn_Leaderboards();
  void Btn_ConfirmPlane();
  void Btn_MP_Play();
  void Btn_MP_RetryConnection();
  void Btn_MP_CreateRoom();
  void Btn_MP_JoinRoom();
  void Btn_MP_ChangeRegionRight();
  void Btn_MP_ChangeRegionLeft();

 private:
  void Register();
  void ModeAndGarage(Settings::GameModes mode);

  bool registered_ = false;
};

}  // namespace kestrel::game
