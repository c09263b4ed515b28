/*
 * Drives the menu scene from arrival until a game is started. OnCreate resets the shared Settings
 * and gathers components, FillWidgets writes the arrival's widget state once the interface exists,
 * and the first OnLateFrame starts the fade and gives the opening focus. From then on OnFrame
 * polls input and refreshes the read-outs, while panel changes go through SetPanel, which shows
 * the new panel, runs its hooks and hides the others. StartGame leaves its choice in Settings and
 * starts two routines, one of which loads the loading scene when its fade ends. Widgets are looked
 * up by path at each use, so an interface that is not built yet just skips the write.
 */
#include "ui/menu/main_menu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "aircraft/control_widget.h"
#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/device/reachability.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/text/number_format.h"
#include "platform/time/game_time.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_root.h"
#include "ui/menu/button_mission.h"

namespace kestrel::game {

namespace {

constexpr int kPlaneSlots = 15;
constexpr int kFirstUnlockedMaps = 6;
constexpr int kReviewEvery = 4;
constexpr double kMusicAfter = 1.2;
constexpr float kFadeFromBlack = 2.5f;
constexpr float kFadeToBlack = 1.0f;
// Shorter than kFadeToBlack, so the sound has normally faded out before the end of the black fade
// loads the next scene.
constexpr float kVolumeFade = 0.8f;
constexpr float kFpsSmoothing = 0.1f;
constexpr float kGlowMaxSize = 400.0f;
constexpr std::string_view kDefaultNickname = "Nickname";

// A preference store must be current before this is called, since the pointer is dereferenced
// directly.
PreferenceStore& Store() {
  return *Prefs::Current();
}

// The smoothed frame time as a read-out: a paused frame (no time) must not become infinity.
int FramesPerSecond(float smoothed_dt) {
  // Written as a negated test so that NaN also reads as 0, along with zero and negative times.
  if (!(smoothed_dt > 0.0f)) {
    return 0;
  }
  // Rounds up: a smoothed time of 0.016 s is 62.5 frames per second and reads 63.
  const double fps = std::ceil(1.0 / static_cast<double>(smoothed_dt));
  // A tiny but positive time can give a rate beyond int, and converting that would be undefined
  // behaviour.
  if (!std::isfinite(fps) || fps > static_cast<double>(std::numeric_limits<int>::max())) {
    return 0;
  }
  return static_cast<int>(fps);
}

// Escape or any pad's B this frame.
bool BackPressed(const Input& input) {
  if (input.GetKeyDown(Key::kEscape)) {
    return true;
  }
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    if (input.GetGamepadButtonDown(pad, GamepadButton::kB)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// 1234567 becomes "1,234,567".
std::string GroupedNumber(std::int64_t value) {
  // "#" shows no zero digit, so zero alone is spelled out.
  return value == 0 ? "0" : FormatNumber(value, "#,###");
}

UiRoot* MainMenu::Root() const {
  if (!ScreenBuilt(screen)) {
    return nullptr;
  }
  return screen->Screen()->Root();
}

void MainMenu::SetText(std::string_view path, std::string_view text) const {
  // The cast gives null both for a missing widget and for one that is not a Label, so either is
  // skipped.
  if (auto* label = dynamic_cast<Label*>(Find(path))) {
    label->SetPlainText(text);
  }
}

void MainMenu::OnCreate() {
  mainMenu_static = this;
  if (Settings::GetDeviceRange() > 0) {
    if (SceneManager* scenes = SceneManager::Current()) {
      scenes->Load("MainMenuHigh", SceneLoadMode::kAdditive);
    }
  }
  if (Settings::GetFirstTime() == 0) {
    Settings::SetFirstTime(1);
  }
  Settings::isMainMenu = true;
  fade_to_transparent = true;
  // The fades add up DeltaTime, so the clock is put back to normal speed before they start.
  GetWorld().Time().SetTimeScale(1.0);
  // StartGame fades the listener to silence on the way out, so the player's stored volume has to
  // be restored on each arrival.
  AudioListener::SetVolume(Settings::GetVolume());
  AudioListener::SetPaused(false);

  Settings::gameMode = Settings::GameModes::Campaign;
  Settings::SetPurchasedVehicle(0, 1);
  Settings::isRaining = false;

  if (!screen) {
    screen = GetObject().GetComponent<UiScreenComponent>();
  }
  CollectPanels();
  if (!options) {
    options = GetWorld().FindComponent<Options>();
  }
  if (!menu_theme) {
    menu_theme = GetObject().GetComponent<AudioSource>();
  }
  CollectMapTiles();

  // The review prompt comes on every 4th arrival until the player has rated.
  const int arrivals = Settings::GetPlayTimes() + 1;
  Settings::SetPlayTimes(arrivals);
  // The lower bound keeps out zero and negative counts, whose remainder can be 0 as well. Arrivals
  // 4, 8 and 12 pass.
  if (arrivals >= 1 && arrivals % kReviewEvery == 0 && Settings::GetGameRated() == 0) {
    // The review prompt arrives with the platform services; until then only the ask is logged.
    Log::Info("[Menu] asking for a review on arrival {0}", arrivals);
  }

  RefreshStats();
  RefreshMaps();
  CheckInternet();
  if (Input* input = Input::Current()) {
    input->EnableGyro(true);
  }
  if (Settings::showMainMenuAd == 1) {
    // The advert wrapper arrives with the platform services; until then only the ask is logged.
    Log::Info("[Menu] interstitial asked on return from a game");
  }
  FillWidgets();
}

// Called from both OnCreate and OnStart. The second call searches again only if the first found no
// panels, so a list that is already filled is kept as it is.
void MainMenu::CollectPanels() {
  if (!Panels.empty()) {
    return;
  }
  for (CustomPanel* panel : GetWorld().FindComponents<CustomPanel>()) {
    Panels.emplace_back(panel);
  }
}

std::string MainMenu::Text(std::string_view key) const {
  if (UiRoot* root = Root(); root != nullptr && root->GetLocalization() != nullptr) {
    return root->GetLocalization()->Get(key);
  }
  // Without an interface or a localization the key itself is returned, so a label shows a readable
  // name rather than nothing.
  return std::string(key);
}

// Tried from OnCreate, OnStart, OnFrame and OnLateFrame because the interface may be built at any
// of these points. The flag lets the first successful try win, so later calls cannot show the
// overlay again or overwrite a nickname being typed.
void MainMenu::FillWidgets() {
  if (widgets_filled_ || !ScreenBuilt(screen)) {
    return;
  }
  widgets_filled_ = true;
  SetShown(transition, true);
  for (const std::string* path :
       {&mission_time_day, &mission_time_night, &mission_time_sunset, &mission_weather_clear,
        &mission_weather_rain, &btn_mission_start}) {
    SetShown(*path, false);
  }
  SetText(val_mp_deaths, std::to_string(Settings::GetTotalDeathsMP()));
  SetText(val_mp_kills, std::to_string(Settings::GetTotalKillsMP()));
  SetText(val_mp_level, std::to_string(Settings::LevelForXP(Settings::GetXP())));
  if (auto* input = dynamic_cast<TextInput*>(Find(input_mp_nickname))) {
    input->SetValue(Settings::GetNickname());
  }
  RefreshStats();
}

void MainMenu::OnStart() {
  CollectPanels();
  Settings::SetMap(0);
  Settings::mission = 0;
  FillWidgets();
  RefreshStats();
  if (Settings::GetNickname() == kDefaultNickname) {
    // Both ends are included, so the number has four digits. The name is stored at once, which
    // means a later arrival no longer matches the placeholder and keeps it.
    std::uniform_int_distribution<int> number(1000, 9998);
    Settings::SetNickname("Player_" + std::to_string(number(random_)));
    // The input shows the name the battles will use, not the placeholder.
    if (auto* input = dynamic_cast<TextInput*>(Find(input_mp_nickname))) {
      input->SetValue(Settings::GetNickname());
    }
  }
}

void MainMenu::OnDestroy() {
  // A newer menu may have registered itself before this one is destroyed, and its pointer must
  // survive.
  if (mainMenu_static == this) {
    mainMenu_static = nullptr;
  }
}

void MainMenu::InitializeAfterSave() {
  // The flag is written only after the missions are unlocked, and a profile that already has it
  // skips the block. Mission 0 of maps 0 to 5 gets status 1.
  if (Store().GetInt(ProfileKeys::kSaveExists.name, ProfileKeys::kSaveExists.default_value) == 0) {
    for (int map = 0; map < kFirstUnlockedMaps; ++map) {
      Settings::SetMissionStatus(map, 0, 1);
    }
    Store().SetInt(ProfileKeys::kSaveExists.name, 1);
  }
  if (options) {
    options->Init();
  }
  RefreshStats();
}

void MainMenu::OnLateFrame() {
  // fade_to_transparent is set in OnCreate and cleared below, so the rest of this method runs once
  // per arrival.
  if (!fade_to_transparent) {
    return;
  }
  FillWidgets();
  fade_to_transparent = false;
  StartRoutine(FadeOuter(transition, kFadeFromBlack));
  if (Settings::loadUpgradesPage) {
    // The upgrade page itself opens with the garage; the panel it sits on is opened here.
    SetPanel(PanelName::Panel_GarageCustomization);
  } else {
    // The opening panel is shown without a switch, so nothing else gives a key or pad player
    // a focus to start from.
    FocusMainButtons(false);
  }
  // Cleared after use, so the next arrival opens on the main panel unless the upgrade page is
  // asked for again.
  Settings::loadUpgradesPage = false;
}

void MainMenu::RefreshStats() {
  SetText(val_coins, GroupedNumber(Settings::GetGold()));
  SetText(val_credits, GroupedNumber(Settings::GetMoney()));
  // A negative XP would give a negative remainder and push the bar below zero.
  const int xp = std::max(0, Settings::GetXP());
  // If kXpPerLevel were 1000, 2350 XP would read "LVL 3", "LVL 4" and "-650 XP", with the bar at
  // 0.35. Exactly on a boundary the bar is empty and a full level is left.
  const int into_level = xp % Settings::kXpPerLevel;
  SetText(val_curr_level, "LVL " + std::to_string(xp / Settings::kXpPerLevel + 1));
  SetText(val_next_level, "LVL " + std::to_string(xp / Settings::kXpPerLevel + 2));
  SetText(val_xp_left, "-" + std::to_string(Settings::kXpPerLevel - into_level) + " XP");
  if (auto* bar = dynamic_cast<ProgressBar*>(Find(progressLevel))) {
    bar->SetValue(static_cast<float>(into_level) / static_cast<float>(Settings::kXpPerLevel));
  }
}

void MainMenu::SetPanel(PanelName p) {
  // Asking for the current panel changes nothing, which also makes Back harmless on the main
  // panel.
  if (p == currentPanel) {
    return;
  }
  if (Settings::gameMode == Settings::GameModes::Multiplayer &&
      currentPanel == PanelName::Panel_Multiplayer) {
    // The room manager arrives with the battles; leaving its panel then cancels matchmaking
    // and leaves the room.
    Log::Info("[Menu] leaving the battle panel: matchmaking cancelled");
  }
  // Both fields are updated before any panel is shown or hidden, so code run by those calls
  // already sees the new state.
  lastPanel = currentPanel;
  currentPanel = p;
  for (const Handle<CustomPanel>& panel : Panels) {
    if (panel && panel->panel_name == p) {
      panel->Show(true);
      if (!panel->main_button.empty()) {
        Focus(panel->main_button);
      }
    }
  }
  OpenHooks(p);
  CloseOthers(p);
}

void MainMenu::OpenHooks(PanelName p) {
  switch (p) {
    case PanelName::Panel_Multiplayer:
      // State 0 puts the panel back into its idle look and stops the timer, so a search view left
      // over from an earlier visit does not reappear.
      ButtonMpPlay(0);
      break;
    case PanelName::Panel_Garage:
      // The showroom arrives with the garage; its stand-in names the chosen plane.
      SetText(val_plane_name,
              Text("menu_plane") + " " + std::to_string(Settings::GetVehicle() + 1));
      break;
    case PanelName::Panel_Map: {
      // The weather and time pickers are for free choice of a map, so campaign hides them. The
      // parent is switched rather than the widget, which takes everything under it along.
      const bool pickers = Settings::gameMode != Settings::GameModes::Campaign;
      for (const std::string* path :
           {&map_weather_rain, &map_time_day, &map_time_sunset, &map_time_night}) {
        if (Widget* widget = Find(*path); widget != nullptr && widget->Parent() != nullptr) {
          widget->Parent()->SetActive(pickers);
        }
      }
      break;
    }
    case PanelName::Panel_Stats: {
      int owned = 0;
      for (int plane = 0; plane < kPlaneSlots; ++plane) {
        if (Settings::GetPurchasedVehicle(plane) == 1) {
          ++owned;
        }
      }
      SetText(val_aircrafts, std::to_string(owned));
      SetText(val_deaths, std::to_string(Settings::GetTotalDeaths()));
      SetText(val_enemies, std::to_string(Settings::GetDestroyedEnemies()));
      SetText(val_flights, std::to_string(Settings::GetTotalFlights()));
      break;
    }
    case PanelName::Panel_Level:
      for (const Handle<ButtonMission>& tile : buttonMissions) {
        if (tile) {
          tile->CheckStatus();
        }
      }
      break;
    default:
      break;
  }
}

// Hidden panels with no show pending are left alone, so Hide is not called on them again.
void MainMenu::CloseOthers(PanelName p) {
  for (const Handle<CustomPanel>& panel : Panels) {
    // A panel still waiting out its show delay is hidden too, or a quick second switch would
    // leave two panels on screen.
    if (panel && panel->panel_name != p && (panel->is_active || panel->ShowPending())) {
      panel->Hide(true);
    }
  }
}

// The way back is fixed per panel and does not use lastPanel. From the level panel, three calls
// lead to the map, the garage and then the main panel. Leaving the map or level panel also drops
// the map and mission choice.
void MainMenu::Back() {
  switch (currentPanel) {
    case PanelName::Panel_Map:
      SetPanel(PanelName::Panel_Garage);
      DeselectMaps();
      DeselectMissions();
      break;
    case PanelName::Panel_Level:
      SetPanel(PanelName::Panel_Map);
      DeselectMaps();
      DeselectMissions();
      break;
    case PanelName::Panel_GarageCustomization:
      SetPanel(PanelName::Panel_Garage);
      break;
    default:
      SetPanel(PanelName::Panel_Main);
      break;
  }
}

void MainMenu::FocusMainButtons(bool only_when_active) {
  for (const Handle<CustomPanel>& panel : Panels) {
    if (!panel || panel->panel_name != currentPanel || panel->main_button.empty()) {
      continue;
    }
    Widget* button = Find(panel->main_button);
    // With only_when_active the button must be visible. The request flag is cleared only when
    // focus is really given, so OnFrame tries again on later frames while the button is still
    // hidden.
    if (button != nullptr && (!only_when_active || button->Shown())) {
      Focus(panel->main_button);
      finishedPanelSwitch = false;
    }
  }
}

void MainMenu::OnFrame() {
  FillWidgets();
  GameTime& time = GetWorld().Time();
  // Also starts the theme again whenever it has stopped playing, not only on arrival.
  if (menu_theme && time.Time() > kMusicAfter && !menu_theme->IsPlaying()) {
    menu_theme->Play();
  }
  const bool on_main = currentPanel == PanelName::Panel_Main;
  // Settings belongs to the main panel and the back button to the others. Each is written only
  // when its state differs from the wanted one.
  if (Widget* settings = Find(btn_settings);
      settings != nullptr && settings->ActiveSelf() != on_main) {
    settings->SetActive(on_main);
  }
  if (Widget* back = Find(btn_back); back != nullptr && back->ActiveSelf() == on_main) {
    back->SetActive(!on_main);
  }
  // Escape and the pad's B come from the engine's input, so they still act while a transition
  // blocks the interface.
  if (const Input* input = Input::Current(); input != nullptr && !on_main && BackPressed(*input)) {
    Back();
  }
  const float dt = static_cast<float>(time.DeltaTime());
  // One infinite or NaN frame time would stay in the running average for good, so it is left out.
  if (std::isfinite(dt)) {
    // Each frame moves the average a tenth of the way: from 0.020 s, a 0.010 s frame gives 0.019
    // s, shown as 53.
    fpsDeltaTime += (dt - fpsDeltaTime) * kFpsSmoothing;
  }
  SetText(val_fps, std::to_string(FramesPerSecond(fpsDeltaTime)));
  RefreshStats();
  if (finishedPanelSwitch) {
    FocusMainButtons(true);
  }
  if (mpTimerActive) {
    mpElapsedTimer += dt;
    // Whole seconds, rounded down: 7.9 shows as "7s".
    SetText(txt_mp_elapsed_time,
            std::to_string(static_cast<int>(std::floor(mpElapsedTimer))) + "s");
  }
  // No room manager yet: the player is never connected, so the retry face shows.
  SetShown(btn_mp_play, false);
  SetShown(btn_mp_retry, true);
}

void MainMenu::StartGame() {
  if (starting_) {
    return;
  }
  // Nothing in this controller clears the flag, so repeated presses during the fade neither count
  // another flight nor start a second load.
  starting_ = true;
  Settings::SetTotalFlights(Settings::GetTotalFlights() + 1);
  SetShown(transition, true);
  // LoadGameplay::NextScene reads this value to choose gameplay over the menu, so it must be set
  // before the loading scene starts.
  Settings::loadGame = 1;
  StartRoutine(FadeIn(transition, kFadeToBlack, true));
  StartRoutine(VolumeFader(false, kVolumeFade));
}

Routine MainMenu::FadeIn(std::string widget, float durationInSeconds, bool load_level) {
  float elapsed = 0.0f;
  while (elapsed < durationInSeconds) {
    // The widget is looked up again on each pass because a pointer kept across co_await could
    // outlive it. The timing and the load do not depend on it being found.
    if (Widget* overlay = Find(widget)) {
      overlay->SetAlpha(std::clamp(elapsed / durationInSeconds, 0.0f, 1.0f));
    }
    co_await NextFrame{};
    elapsed += static_cast<float>(GetWorld().Time().DeltaTime());
  }
  if (Widget* overlay = Find(widget)) {
    // The loop ends before the ratio reaches 1, so full black is set here before the scene is
    // changed.
    overlay->SetAlpha(1.0f);
  }
  if (load_level) {
    if (SceneManager* scenes = SceneManager::Current()) {
      scenes->Load("LoadGameplay");
    } else {
      Log::Warning("[Menu] no scene manager to load LoadGameplay");
    }
  }
}

Routine MainMenu::FadeOuter(std::string widget, float durationInSeconds) {
  Widget* overlay = Find(widget);
  // Starts from the overlay's present alpha to avoid a jump. From 1.0 over 2.5 s, the alpha is 0.6
  // after one second.
  const float start = overlay != nullptr ? overlay->Alpha() : 1.0f;
  float elapsed = 0.0f;
  while (elapsed < durationInSeconds) {
    if (Widget* w = Find(widget)) {
      w->SetAlpha(start * (1.0f - elapsed / durationInSeconds));
    }
    co_await NextFrame{};
    elapsed =
        std::min(durationInSeconds, elapsed + static_cast<float>(GetWorld().Time().DeltaTime()));
  }
  if (Widget* w = Find(widget)) {
    w->SetAlpha(0.0f);
  }
}

Routine MainMenu::VolumeFader(bool on, float durationInSeconds) {
  // Fades from the current volume rather than from full: 0.5 going to 0 over 0.8 s is at 0.25
  // halfway.
  const float from = AudioListener::Volume();
  const float to = on ? 1.0f : 0.0f;
  float elapsed = 0.0f;
  while (elapsed < durationInSeconds) {
    AudioListener::SetVolume(from + (to - from) * (elapsed / durationInSeconds));
    co_await NextFrame{};
    elapsed += static_cast<float>(GetWorld().Time().DeltaTime());
  }
  AudioListener::SetVolume(to);
}

// Switches the battle panel between idle (0) and searching (any other value). The two groups of
// widgets are shown in opposition, and the elapsed time restarts in both cases.
void MainMenu::ButtonMpPlay(int state) {
  const bool searching = state != 0;
  SetShown(txt_mp_play, !searching);
  SetShown(bg_mp_play, !searching);
  for (const std::string* path :
       {&bg_mp_waiting, &btn_fake_cancel, &txt_mp_waiting, &txt_mp_elapsed_time,
        &txt_mp_estimated_time, &container_mp_searching}) {
    SetShown(*path, searching);
  }
  mpElapsedTimer = 0.0f;
  mpTimerActive = searching;
  if (!searching) {
    return;
  }
  // Draws 10, 11 or 12 seconds. The estimate is only displayed, and the timer in OnFrame counts on
  // past it.
  std::uniform_int_distribution<int> seconds(10, 12);
  mpEstimatedTime = seconds(random_);
  SetText(txt_mp_estimated_time, Text("estimated") + std::to_string(mpEstimatedTime) + "s");
  SetText(txt_mp_elapsed_time, "0s");
}

void MainMenu::InitMultiplayer() {
  // The room manager arrives with the battles; until then the panel opens unconnected.
  SetPanel(PanelName::Panel_Multiplayer);
}

void MainMenu::ChangeNickname() {
  // The typed name reaches the room manager once battles exist; the profile keeps it now.
  if (auto* input = dynamic_cast<TextInput*>(Find(input_mp_nickname))) {
    Settings::SetNickname(input->Value());
  }
}

void MainMenu::ShowContainerNotEnough() {
  SetShown(container_notenough_coins, true);
}

void MainMenu::HideContainerNotEnough() {
  SetShown(container_notenough_coins, false);
}

void MainMenu::UIGlowSize(float x, float y) {
  ParticleSystem* glow = ui_glow_particles.Get();
  // Non-finite sizes are dropped before they reach the particle settings, since clamp would pass
  // NaN through.
  if (glow == nullptr || !std::isfinite(x) || !std::isfinite(y)) {
    return;
  }
  glow->settings.shape_scale = Vector3{0.0f, 0.75f * x, 0.75f * y};
  // The particle size is twice y, capped at 400: y = 50 gives 100, and from y = 200 upwards it no
  // longer grows. The emitter shape has no such cap.
  const float size = std::clamp(y * 100.0f / 50.0f, 0.0f, kGlowMaxSize);
  glow->settings.start_size = Vector2{size, size};
}

void MainMenu::CheckInternet() {
  Reachability::Current().Check(false, true);
}

}  // namespace kestrel::game
