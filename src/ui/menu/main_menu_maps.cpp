// The menu controller's map and mission choice: the map panel's tiles and pickers, the level
// panel's mission tiles and information icons. Everything chosen goes to the next game through
// Settings ("map", mission, time of day, rain); the widgets only show it.

#include <algorithm>

#include "core/map_collection.h"
#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"
#include "ui/menu/button_map.h"
#include "ui/menu/button_mission.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/map_choice_links.h"
#include "ui/menu/map_choice_methods.h"

namespace kestrel::game {

namespace {

template <typename Tile>
std::vector<Handle<Tile>> SortedTiles(const World& world, int Tile::*number) {
  std::vector<Tile*> found = world.FindComponents<Tile>();
  std::stable_sort(found.begin(), found.end(),
                   [number](const Tile* a, const Tile* b) { return a->*number < b->*number; });
  return std::vector<Handle<Tile>>(found.begin(), found.end());
}

}  // namespace

void MainMenu::CollectMapTiles() {
  if (buttonMaps.empty()) {
    buttonMaps = SortedTiles(GetWorld(), &ButtonMap::mapId);
  }
  if (buttonMissions.empty()) {
    buttonMissions = SortedTiles(GetWorld(), &ButtonMission::missionId);
  }
}

void MainMenu::SelectMap(int mapID) {
  Settings::SetMap(mapID);
  DeselectMaps();
  // The campaign goes on to the mission list; the other modes start from this panel.
  const std::string& shown =
      Settings::gameMode == Settings::GameModes::Campaign ? btn_select_map : btn_start_map;
  SetShown(shown, true);
  Focus(shown);
}

void MainMenu::DeselectMaps() {
  for (const Handle<ButtonMap>& tile : buttonMaps) {
    if (ButtonMap* map = tile.Get()) {
      map->Deselect();
    }
  }
  SetShown(btn_select_map, false);
  SetShown(btn_start_map, false);
}

void MainMenu::SelectMission(int missionID) {
  const int map = Settings::GetMap();
  const MissionData* record = FindMissionRecord(mapCollection.get(), map, missionID);
  if (record == nullptr) {
    Log::Warning(
        "[MainMenu] mission {0} of map {1} is not in the map collection{2}; the click is "
        "ignored",
        missionID, map, mapCollection ? "" : " (no collection)");
    return;
  }
  Settings::mission = missionID;
  SetShown(btn_mission_start, true);
  DeselectMissions();
  Settings::timeOfDay = record->timeOfDay;
  Settings::isRaining = record->isRaining;
  SetShown(mission_time_day, record->timeOfDay == Settings::TimeOfDay::Day);
  SetShown(mission_time_sunset, record->timeOfDay == Settings::TimeOfDay::Sunset);
  SetShown(mission_time_night, record->timeOfDay == Settings::TimeOfDay::Night);
  SetShown(mission_weather_rain, record->isRaining);
  SetShown(mission_weather_clear, !record->isRaining);
  SetShown(btn_start_mission, true);
  Focus(btn_start_mission);
}

void MainMenu::DeselectMissions() {
  for (const Handle<ButtonMission>& tile : buttonMissions) {
    if (ButtonMission* mission = tile.Get()) {
      mission->Deselect();
    }
  }
  SetShown(btn_start_mission, false);
}

void MainMenu::RefreshMaps() {
  // Only ever hides: an overlay shown again would lock a map the player paid for with an advert.
  if (ButtonMap::IsUnlocked(2)) {
    SetShown(unlock_reward_map2, false);
  }
  if (ButtonMap::IsUnlocked(3)) {
    SetShown(unlock_reward_map3, false);
  }
}

namespace {

void TintTimePickers(const MainMenu& menu, Settings::TimeOfDay chosen) {
  auto tint = [&](const std::string& sprite, Settings::TimeOfDay time) {
    if (Widget* widget = menu.Find(sprite)) {
      widget->SetColor(time == chosen ? menu.color_selected_btn : menu.color_unselected_btn);
    }
  };
  tint(menu.map_time_day, Settings::TimeOfDay::Day);
  tint(menu.map_time_sunset, Settings::TimeOfDay::Sunset);
  tint(menu.map_time_night, Settings::TimeOfDay::Night);
}

void TintRainPicker(const MainMenu& menu) {
  if (Widget* widget = menu.Find(menu.map_weather_rain)) {
    widget->SetColor(Settings::isRaining ? menu.color_selected_btn : menu.color_unselected_btn);
  }
}

}  // namespace

void TintMapPickers(const MainMenu& menu) {
  TintTimePickers(menu, Settings::timeOfDay);
  TintRainPicker(menu);
}

void MainMenu::SetTimeOfDayMap_Day() {
  Settings::timeOfDay = Settings::TimeOfDay::Day;
  TintTimePickers(*this, Settings::timeOfDay);
}

void MainMenu::SetTimeOfDayMap_Sunset() {
  Settings::timeOfDay = Settings::TimeOfDay::Sunset;
  TintTimePickers(*this, Settings::timeOfDay);
}

void MainMenu::SetTimeOfDayMap_Night() {
  Settings::timeOfDay = Settings::TimeOfDay::Night;
  TintTimePickers(*this, Settings::timeOfDay);
}

void MainMenu::SetWeatherMap_Rain() {
  Settings::isRaining = !Settings::isRaining;
  TintRainPicker(*this);
}

}  // namespace kestrel::game
