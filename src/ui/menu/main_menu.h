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
//
// Arrival order: OnCreate applies the profile rules (mode reset, first plane owned, arrival
// count for the review prompt, interstitial on return), OnStart selects map 0 and names a new
// pilot, the interface's widgets are filled the first frame they exist, InitializeAfterSave
// (run by NintendoManager) makes the first missions playable once per profile, and the first
// late frame starts the fade from black. Pieces the menu talks to that arrive later (room
// manager, adverts, review prompt, garage) are skipped while missing.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/map_collection.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/time/routine.h"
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
  Handle<ParticleSystem> ui_glow_particles;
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
  // The garage's stand-in shows the chosen plane's name here.
  std::string val_plane_name = "val_plane_name";
  float fpsDeltaTime = 0.0f;
  bool fade_to_transparent = false;

  // Battle panel (wired to the room manager by the battle issue).
  std::string btn_mp_play = "btn_mp_play";
  std::string btn_mp_retry = "btn_mp_retry";
  std::string txt_mp_play = "txt_mp_play";
  std::string bg_mp_play = "bg_mp_play";
  std::string bg_mp_waiting = "bg_mp_waiting";
  std::string btn_fake_cancel = "btn_fake_cancel";
  std::string txt_mp_waiting = "txt_mp_waiting";
  std::string txt_mp_elapsed_time = "txt_mp_elapsed_time";
  std::string txt_mp_estimated_time = "txt_mp_estimated_time";
  std::string container_mp_searching = "container_mp_searching";
  std::string input_mp_nickname = "input_mp_nickname";
  std::string val_mp_kills = "val_mp_kills";
  std::string val_mp_deaths = "val_mp_deaths";
  std::string val_mp_level = "val_mp_level";
  std::string val_server_region = "val_server_region";
  std::string countryFlag = "countryFlag";
  float mpElapsedTimer = 0.0f;
  bool mpTimerActive = false;
  int mpEstimatedTime = 10;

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
  // Fills empty buttonMaps / buttonMissions from the scene's tiles, in id order.
  void CollectMapTiles();

  // Panels and the game's start.
  void SetPanel(PanelName p);
  void Back();
  PanelName CurrentPanel() const { return currentPanel; }
  void FinishedPanelSwitch() { finishedPanelSwitch = true; }
  void InitializeAfterSave();
  void RefreshStats();
  void StartGame();
  // A start is fading to the loading scene; further starts are ignored.
  bool Starting() const { return starting_; }
  void ButtonMpPlay(int state);
  void InitMultiplayer();
  void ChangeNickname();
  void ShowContainerNotEnough();
  void HideContainerNotEnough();
  void UIGlowSize(float x, float y);
  void CheckInternet();

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;
  void OnDestroy() override;

  // The menu's interface root; null while it is not built.
  UiRoot* Root() const;

  // The widget at `path` in the menu's interface; null while the interface is not built or
  // has no such widget.
  Widget* Find(std::string_view path) const;
  // Shows or hides the widget at `path`; a missing widget is skipped.
  void SetShown(std::string_view path, bool shown) const;
  // Makes the widget at `path` the hovered and selected control (key and pad navigation act on
  // it); a missing widget is skipped.
  void Focus(std::string_view path) const;

 private:
  // The arrival's widget rules, run the first frame the interface exists.
  void FillWidgets();
  void CollectPanels();
  std::string Text(std::string_view key) const;
  void SetText(std::string_view path, std::string_view text) const;
  void CloseOthers(PanelName p);
  void OpenHooks(PanelName p);
  void FocusMainButtons(bool only_when_active);
  Routine FadeIn(std::string widget, float durationInSeconds, bool load_level);
  Routine FadeOuter(std::string widget, float durationInSeconds);
  Routine VolumeFader(bool on, float durationInSeconds);

  bool widgets_filled_ = false;
  bool starting_ = false;
  std::mt19937 random_{std::random_device{}()};
};

// "#,###": groups of three digits split by ",", and "0" for zero.
std::string GroupedNumber(std::int64_t value);

}  // namespace kestrel::game
