#pragma once
// MainMenu: the controller of the menu scene, on its object named "MainMenu". Each arrival
// rebuilds the menu from the profile (currencies, level, statistics), fades in from black and
// plays the menu music; the controller owns which panel is shown, where the back action leads,
// the battle panel's matchmaking view and the start of a game, which hands the choices to the
// loading scene through Settings and fades to black.
//
// Widgets live in the menu's interface (the UiScreen component `screen`), not among the world's
// objects, so every widget field holds a widget's path or name below the interface's root (see
// aircraft/control_widget.h); each defaults to the field's own name. The map and mission
// choice is implemented in main_menu_maps.cpp.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/map_collection.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_screen_component.h"
#include "platform/ui/widget.h"
#include "ui/menu/custom_panel.h"
#include "ui/menu/options.h"
#include "ui/menu/panel_name.h"

namespace kestrel::game {

class ButtonMap;
class ButtonMission;

class MainMenu : public Component {
 public:
  // The live controller; set at creation, cleared when it is destroyed.
  static inline MainMenu* mainMenu_static = nullptr;

  PanelName currentPanel = PanelName::Panel_Main;
  PanelName lastPanel = PanelName::Panel_Main;
  std::vector<Handle<CustomPanel>> Panels;
  bool finishedPanelSwitch = false;
  Handle<Options> options;
  Handle<UiScreenComponent> screen;
  Handle<AudioSource> menu_theme;
  std::shared_ptr<MapCollection> mapCollection;

  // Widget paths (see above).
  std::string container_notenough_coins = "container_notenough_coins";
  std::string transition = "transition";
  std::string btn_back = "btn_back";
  std::string btn_settings = "btn_settings";
  std::string val_credits = "val_credits";
  std::string val_coins = "val_coins";
  std::string val_aircrafts = "val_aircrafts";
  std::string val_deaths = "val_deaths";
  std::string val_enemies = "val_enemies";
  std::string val_flights = "val_flights";
  std::string val_curr_level = "val_curr_level";
  std::string val_next_level = "val_next_level";
  std::string val_xp_left = "val_xp_left";
  std::string progressLevel = "progressLevel";
  std::string val_fps = "val_fps";

  // Map and mission choice (main_menu_maps.cpp).
  std::vector<Handle<ButtonMap>> buttonMaps;
  std::vector<Handle<ButtonMission>> buttonMissions;
  std::string mission_weather_clear = "mission_weather_clear";
  std::string mission_weather_rain = "mission_weather_rain";
  std::string mission_time_day = "mission_time_day";
  std::string mission_time_sunset = "mission_time_sunset";
  std::string mission_time_night = "mission_time_night";
  std::string btn_mission_start = "btn_mission_start";
  std::string btn_start_mission = "btn_start_mission";
  std::string map_weather_rain = "map_weather_rain";
  std::string map_time_day = "map_time_day";
  std::string map_time_sunset = "map_time_sunset";
  std::string map_time_night = "map_time_night";
  std::string btn_select_map = "btn_select_map";
  std::string btn_start_map = "btn_start_map";
  std::string unlock_reward_map2 = "unlock_reward_map2";
  std::string unlock_reward_map3 = "unlock_reward_map3";
  Color color_unselected_btn{0.55f, 0.62f, 0.70f, 1.0f};
  Color color_selected_btn{1.0f, 0.78f, 0.25f, 1.0f};

  void SelectMap(int mapID);
  void DeselectMaps();
  void SelectMission(int missionID);
  void DeselectMissions();
  void RefreshMaps();
  void SetTimeOfDayMap_Day();
  void SetTimeOfDayMap_Sunset();
  void SetTimeOfDayMap_Night();
  void SetWeatherMap_Rain();
  void CollectMapTiles();

  // Panels and the game's start.
  void SetPanel(PanelName p);
  void Back();
  PanelName CurrentPanel() const { return currentPanel; }
  void FinishedPanelSwitch() { finishedPanelSwitch = true; }
  void InitializeAfterSave();
  void RefreshStats();
  void StartGame();

  // The widget at `path` in the menu's interface; null while the interface is not built or
  // has no such widget.
  Widget* Find(std::string_view path) const;
  // Shows or hides the widget at `path`; a missing widget is skipped.
  void SetShown(std::string_view path, bool shown) const;
  // Makes the widget at `path` the hovered and selected control (key and pad navigation act on
  // it); a missing widget is skipped.
  void Focus(std::string_view path) const;
};

}  // namespace kestrel::game
