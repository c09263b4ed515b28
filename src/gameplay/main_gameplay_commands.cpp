// The gameplay controller's in-flight commands: pause, the continue offers, the doubled reward
// and every way out of play.

#include <algorithm>

#include "aircraft/control_mapping.h"
#include "aircraft/flight_controller.h"
#include "core/profile_keys.h"
#include "gameplay/main_gameplay.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/time/game_time.h"
#include "ui/flight/ui_manager.h"

namespace kestrel::game {
namespace {

constexpr const char* kLoadingScene = "LoadGameplay";
constexpr float kExitFadeSeconds = 1.0f;
constexpr int kContinueCost = 10;
constexpr int kLastMission = Settings::kMissionsPerMap - 1;

// Adverts, the store's review prompt and the opening cinematic's skip come with the platform
// services; until they are attached these stand in for them and do nothing: no interstitial is
// ever on screen (so no fade waits) and a rewarded video never completes.
struct ServicesNotAttached {
  static bool InterstitialShowing() { return false; }
  static void ShowInterstitial() {
    Log::Info("[MainGameplay] no advert service: the interstitial is skipped");
  }
  static void RequestRewardedDoubleReward() {
    Log::Info("[MainGameplay] no advert service: the double-reward video is not shown");
  }
  static void RequestRewardedContinue() {
    Log::Info("[MainGameplay] no advert service: the continue video is not shown");
  }
  static void ShowRatePopup() {
    Log::Info("[MainGameplay] no store service: the review prompt is skipped");
  }
};

bool InBattle() {
  return Settings::gameMode == Settings::GameModes::Multiplayer;
}

UIManager* FlightScreenOf(const Handle<GameplayInterface>& link) {
  return dynamic_cast<UIManager*>(link.Get());
}

void ShowObject(const ObjectHandle& object, bool shown) {
  if (Object* target = object.Get()) {
    target->SetActive(shown);
  }
}

}  // namespace

void MainGameplay::Pause(bool on) {
  UIManager* screen = FlightScreenOf(uIManager);
  if (on) {
    if (screen != nullptr) {
      screen->Pause(true);
    }
    // A battle goes on for the others in the room: the panel shows, play does not stop.
    paused = !InBattle();
    Time::Current().SetTimeScale(InBattle() ? 1.0 : 0.0);
    if (!InBattle()) {
      AudioListener::SetPaused(true);
    }
    if (Map* record = map.Get()) {
      ShowObject(record->minimap_pause, true);
    }
    if (Settings::GetControlsMobile() == 1 && screen != nullptr) {
      screen->SetShown("calibratingText2", true);
    }
    return;
  }
  if (screen != nullptr) {
    screen->Pause(false);
  }
  paused = false;
  Time::Current().SetTimeScale(1.0);
  AudioListener::SetPaused(false);
  if (NintendoController* controls = nintendoController.Get()) {
    controls->CalibrateInputAcceleration();
  }
  if (Map* record = map.Get()) {
    ShowObject(record->minimap_pause, false);
  }
  if (screen != nullptr) {
    screen->SetShown("calibratingText2", false);
  }
}

void MainGameplay::Restart() {
  if (exit_fading_) {
    return;
  }
  global_go = false;
  StartRoutine(ExitFade(true));
}

void MainGameplay::RestartFailed() {
  if (exit_fading_) {
    return;
  }
  ServicesNotAttached::ShowInterstitial();
  global_go = false;
  StartRoutine(ExitFade(true));
}

void MainGameplay::NextMission() {
  // The button is hidden on the map's last mission; a call that comes all the same stays put.
  if (exit_fading_ || Settings::mission >= kLastMission) {
    return;
  }
  if (Settings::GetGameRated() == 0) {
    ServicesNotAttached::ShowRatePopup();
  }
  ServicesNotAttached::ShowInterstitial();
  Settings::mission += 1;
  global_go = false;
  StartRoutine(ExitFade(true));
}

void MainGameplay::MainMenu() {
  if (exit_fading_) {
    return;
  }
  global_go = false;
  if (InBattle()) {
    if (GameplayRoomManager* room = multiplayer.Get()) {
      room->LeaveRoom();
      room->Disconnect();
    }
  }
  StartRoutine(ExitFade(false));
}

void MainGameplay::MainMenuUpgrades() {
  if (exit_fading_) {
    return;
  }
  Settings::loadUpgradesPage = true;
  global_go = false;
  StartRoutine(ExitFade(false));
}

void MainGameplay::ContinueFail() {
  if (UIManager* screen = FlightScreenOf(uIManager)) {
    screen->SetShown("container_fail_continue", true);
  }
}

void MainGameplay::BackContinueFail() {
  if (UIManager* screen = FlightScreenOf(uIManager)) {
    screen->SetShown("container_fail_main", true);
    screen->SetShown("container_fail_continue", false);
  }
}

void MainGameplay::DoubleReward() {
  if (UIManager* screen = FlightScreenOf(uIManager)) {
    screen->SetShown("btn_doudblereward", false);
  }
  ServicesNotAttached::RequestRewardedDoubleReward();
}

void MainGameplay::ContinueRewarded() {
  ServicesNotAttached::RequestRewardedContinue();
}

void MainGameplay::ContinueCoins() {
  if (exit_fading_) {
    return;
  }
  const int coins = Settings::GetGold();
  if (coins < kContinueCost) {
    Log::Info("[MainGameplay] not enough money");
    return;
  }
  Settings::SetGold(coins - kContinueCost);
  ContinueLastCheckpoint();
}

void MainGameplay::ContinueLastCheckpoint() {
  if (exit_fading_) {
    return;
  }
  Log::Info("[MainGameplay] ContinueLastCheckpoint");
  // The tutorial wave (-1) has no scene of its own to resume at: the mission resumes at wave 0.
  Settings::last_level = std::max(level_id, 0);
  Settings::restartLastLevel = true;
  global_go = false;
  StartRoutine(ExitFade(true));
}

Routine MainGameplay::ExitFade(bool to_play) {
  if (exit_fading_) {
    co_return;
  }
  exit_fading_ = true;
  if (to_play) {
    co_await WaitWhile{[] { return ServicesNotAttached::InterstitialShowing(); }};
  }
  auto cover_alpha = [this](float alpha) {
    UIManager* screen = FlightScreenOf(uIManager);
    Widget* widget = screen != nullptr ? screen->Find("black_transition") : nullptr;
    if (widget != nullptr) {
      widget->RemoveTweens();
      widget->SetActive(true);
      widget->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
    }
  };
  // Counted in whole steps, so that twenty steps of 0.05 always make the duration.
  const int steps = static_cast<int>(kExitFadeSeconds / kExitFadeStep + 0.5f);
  for (int step = 0; step < steps; ++step) {
    cover_alpha(static_cast<float>(step) * kExitFadeStep / kExitFadeSeconds);
    co_await NextFrame{};
  }
  cover_alpha(1.0f);
  // A pause must not follow the player out of play: the menu would open frozen and silent.
  paused = false;
  Time::Current().SetTimeScale(1.0);
  AudioListener::SetPaused(false);
  Settings::loadGame = to_play ? 1 : 0;
  SceneManager* scenes = SceneManager::Current();
  if (scenes == nullptr || !scenes->Load(kLoadingScene)) {
    Log::Error("[MainGameplay] {0} cannot be loaded; staying in play", kLoadingScene);
    exit_fading_ = false;
  }
}

}  // namespace kestrel::game
