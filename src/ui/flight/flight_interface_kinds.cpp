#include "ui/flight/flight_interface_kinds.h"

#include "platform/core/component_kind.h"
#include "ui/flight/ui_manager.h"
#include "ui/flight/weapons_screen.h"

namespace kestrel::game {

void RegisterFlightInterfaceKinds() {
  ComponentKinds::Register<FlightFigures>("FlightFigures");
  ComponentKinds::Register<BattleScores>("BattleScores");
  ComponentKinds::Register<UIManager>("UIManager")
      .Field("flight", &UIManager::flight)
      .Field("weapons", &UIManager::weapons)
      .Field("figures", &UIManager::figures)
      .Field("battle", &UIManager::battle)
      .Field("joystick", &UIManager::joystick)
      .Field("screen", &UIManager::screen)
      .Field("uiHUD_gameobject", &UIManager::uiHUD_gameobject)
      .Field("kmh", &UIManager::kmh)
      .Field("loading_picture", &UIManager::loading_picture);
  ComponentKinds::Register<WeaponsScreen>("WeaponsScreen")
      .Field("manager", &WeaponsScreen::manager);
}

}  // namespace kestrel::game
