// Stand-in for the map and mission choice, which arrives in its own change and replaces this
// file: the menu builds and runs without map tiles until then.
#include "ui/menu/main_menu.h"

namespace kestrel::game {

void MainMenu::SelectMap(int /*mapID*/) {}
void MainMenu::DeselectMaps() {}
void MainMenu::SelectMission(int /*missionID*/) {}
void MainMenu::DeselectMissions() {}
void MainMenu::RefreshMaps() {}
void MainMenu::SetTimeOfDayMap_Day() {}
void MainMenu::SetTimeOfDayMap_Sunset() {}
void MainMenu::SetTimeOfDayMap_Night() {}
void MainMenu::SetWeatherMap_Rain() {}
void MainMenu::CollectMapTiles() {}

}  // namespace kestrel::game
