// The gameplay controller's per-frame rules of every mode: the start of play, the campaign
// countdown, the tutorial steps, survival waves, the battle clock and the achievements raised
// while flying. Wave progression and the carrier parking sit with the rest of the controller.

#include <cmath>
#include <cstdio>

#include "core/settings.h"
#include "gameplay/main_gameplay.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/random.h"

namespace kestrel::game {

namespace {

// One-time warnings of what the rules ask of behaviours that may be missing; the bits above the
// ones the rest of the controller uses.
enum RulesLogBit : unsigned {
  kLogNoAchievements = 1u << 9,
};

constexpr float kStartOfPlayDelay = 1.0f;
constexpr float kTutorialStepSeconds = 3.0f;
constexpr float kTutorialThrottleUp = 0.5f;
constexpr float kTutorialThrottleDown = 0.05f;
constexpr float kTutorialStickInput = 0.001f;
constexpr float kTutorialRudderInput = 0.1f;
constexpr float kTutorialEnemyDistance = 1500.0f;
constexpr int kFirstActionStep = 2;
constexpr int kMissileStep = 8;
constexpr int kGunStep = 9;
constexpr int kZoomStep = 10;
constexpr float kSpeedAchievementAbove = 2500.0f;
constexpr int kSpeedAchievement = 2;
constexpr int kSurvivalWaveMin = 2;
// Exclusive: a survival wave is 2 or 3 planes.
constexpr int kSurvivalWaveMaxExclusive = 4;

struct SurvivalAchievement {
  int kills_above;
  int id;
};
// The highest reached is the one raised.
constexpr SurvivalAchievement kSurvivalAchievements[] = {{50, 8}, {25, 7}, {10, 6}};

}  // namespace

// Rounds up, so 59.2 seconds reads 01:00 and 00:00 appears only when no time is left. Negative and
// non-finite times also read 00:00. Minutes do not roll into hours: 3600 seconds reads 60:00.
std::string MainGameplay::FormatTime(float time) {
  const float safe = std::isfinite(time) && time > 0.0f ? time : 0.0f;
  const int seconds = static_cast<int>(std::ceil(safe));
  char text[16];
  std::snprintf(text, sizeof(text), "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

void MainGameplay::OnFrame() {
  // Once the game is won or lost, none of the rules below run again, so no clock or achievement
  // moves after the end.
  if (!global_go || win_or_fail) {
    return;
  }
  if (doInitialVehiclePosition) {
    ParkOnSpawnPoint();
    doInitialVehiclePosition = false;
  }
  // Latched before TutorialSteps, so zoom used in this frame can satisfy the zoom step in the same
  // frame.
  if (const GameplayCameraRig* rig = cameraController.Get(); rig != nullptr && rig->ZoomUsed()) {
    tutorialZoom = true;
  }
  StartOfPlay();
  // The countdown is tested before the wave: a frame that runs out of time and clears the last
  // wave is a failure, and the game ends once.
  if (CampaignCountdown()) {
    return;
  }
  WaveProgression();
  // WaveProgression can end the game itself; the remaining rules must not act on a finished one.
  if (win_or_fail) {
    return;
  }
  TutorialSteps();
  SurvivalWaves();
  BattleClock();
  RaiseAchievements();
}

// Runs its body once, on the first frame more than a second after initial_last_update. doneOnce is
// set before the radio checks, so a wave without radio text still gets its sound switched on and
// is not looked at again.
void MainGameplay::StartOfPlay() {
  if (doneOnce) {
    return;
  }
  const float now = static_cast<float>(GetWorld().Time().Time());
  if (now - initial_last_update <= kStartOfPlayDelay) {
    return;
  }
  doneOnce = true;
  AudioListener::SetPaused(false);
  AudioListener::SetVolume(1.0f);
  const Level* wave = level.Get();
  if (wave == nullptr || wave->radioText.empty()) {
    return;
  }
  // Map 2, mission 3, wave 1 gives the key "m2m3l1".
  const std::string key = "m" + std::to_string(Settings::GetMap()) + "m" +
                          std::to_string(Settings::mission) + "l" + std::to_string(level_id);
  if (RadioLink* radio = radioVoice.Get()) {
    radio->PlayText(key);
  } else {
    Log::Warning("[MainGameplay] radio not available: the wave's subtitle {0} is not shown", key);
  }
}

// True only on the frame the time runs out, which tells OnFrame to stop there. The time is set
// back to zero before JobComplete, so it is never left negative. The clock stands still during the
// tutorial and in the other modes.
bool MainGameplay::CampaignCountdown() {
  if (Settings::gameMode != Settings::GameModes::Campaign || isTutorial) {
    return false;
  }
  totalTimeLeft -= static_cast<float>(GetWorld().Time().DeltaTime());
  if (totalTimeLeft <= 0.0f) {
    totalTimeLeft = 0.0f;
    JobComplete(false);
    return true;
  }
  return false;
}

// Tests one step's action for the current frame only; TutorialSteps does the remembering. Stick
// and rudder count in either direction. The weapon steps compare with the counts TutorialSteps
// took when the step began, and without a plane only the target and zoom steps can pass.
bool MainGameplay::TutorialActionDone(int step) {
  const Vehicle* vehicle = CurrentVehicle();
  const FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
  const VehicleWeapons* weapons = vehicle != nullptr ? vehicle->weaponController.Get() : nullptr;
  switch (step) {
    case 2:
      return flight != nullptr && flight->throttle >= kTutorialThrottleUp;
    case 3:
      return flight != nullptr && flight->throttle <= kTutorialThrottleDown;
    case 4:
      return flight != nullptr && std::fabs(flight->rollInput) >= kTutorialStickInput;
    case 5:
      return flight != nullptr && std::fabs(flight->pitchInput) >= kTutorialStickInput;
    case 6:
      return flight != nullptr && std::fabs(flight->yawInput) >= kTutorialRudderInput;
    case 7: {
      const Level* wave = level.Get();
      const Object* enemy =
          wave != nullptr && !wave->enemies.empty() ? wave->enemies.front().Get() : nullptr;
      // A target already shot down cannot be approached any more: that counts as done.
      if (enemy == nullptr) {
        return true;
      }
      return vehicle != nullptr &&
             Vector3::Distance(vehicle->GetObject().GetTransform().Position(),
                               enemy->GetTransform().Position()) < kTutorialEnemyDistance;
    }
    case kMissileStep:
      return weapons != nullptr && weapons->Loadout().tot_missiles < missiles_start_tut;
    case kGunStep:
      return weapons != nullptr && weapons->MachineGunRounds() < bullets_start_tut;
    case kZoomStep:
      return tutorialZoom;
    default:
      return false;
  }
}

void MainGameplay::TutorialSteps() {
  if (!isTutorial) {
    return;
  }
  const int step = Settings::GetTutorial();
  if (step < kFirstActionStep || step > kZoomStep) {
    return;
  }
  const float now = static_cast<float>(GetWorld().Time().Time());
  // Zero marks a step that has not begun. Its first frame stamps the start time and takes the
  // ammunition baselines, which must happen before the action test below compares against them.
  if (time_tutorial == 0.0f) {
    time_tutorial = now;
    const Vehicle* vehicle = CurrentVehicle();
    if (const VehicleWeapons* weapons =
            vehicle != nullptr ? vehicle->weaponController.Get() : nullptr) {
      missiles_start_tut = weapons->Loadout().tot_missiles;
      bullets_start_tut = weapons->MachineGunRounds();
    }
  }
  // The action is latched, so it need not be held: throttle raised after one second and then
  // lowered still completes the step, once more than three seconds have passed.
  if (TutorialActionDone(step)) {
    canFinishTutorial = true;
  }
  if (now - time_tutorial <= kTutorialStepSeconds || !canFinishTutorial) {
    return;
  }
  // Back to zero so that the next step takes its own start time and baselines.
  time_tutorial = 0.0f;
  canFinishTutorial = false;
  Settings::SetTutorial(step + 1);
  Vehicle* vehicle = CurrentVehicle();
  // Ending step 6 wakes the target whose distance step 7 measures. Without a target, step 7 counts
  // as done at once, so the tutorial still moves on.
  if (step == 6) {
    Level* wave = level.Get();
    Object* enemy =
        wave != nullptr && !wave->enemies.empty() ? wave->enemies.front().Get() : nullptr;
    if (enemy != nullptr) {
      enemy->SetActive(true);
    } else {
      Log::Warning("[MainGameplay] the tutorial wave has no first target to switch on");
    }
  }
  GameplayInterface* ui = uIManager.Get();
  if ((step == kMissileStep || step == kGunStep) && ui != nullptr) {
    ui->FocusWidget("");
  }
  // Firing is this step's own action, so the gun may still be running when the step ends.
  if (step == kGunStep && vehicle != nullptr) {
    if (VehicleWeapons* weapons = vehicle->weaponController.Get()) {
      weapons->FireMachineGun(false);
    }
  }
  if (ui != nullptr) {
    // The pop-up shown is the next step's. Ending step 10 shows number 11 with false as the second
    // argument; 11 is also stored, and the range check above then leaves it alone.
    ui->ShowTutorial(step + 1, step != kZoomStep);
    ui->MainPanelsVisibility(false);
  }
}

void MainGameplay::SurvivalWaves() {
  if (Settings::gameMode != Settings::GameModes::Survival) {
    return;
  }
  Level* wave = level.Get();
  // The controller gets an empty wave of its own when none is set, and later frames reuse it
  // through the handle.
  if (wave == nullptr) {
    wave = GetObject().AddComponent<Level>();
    level = wave;
  }
  if (wave->AliveEnemies() > 0) {
    return;
  }
  // Progress is saved at each wave change, before the old wave's list is emptied for the new
  // planes.
  SaveGame();
  wave->enemies.clear();
  const int planes = Random::Default().Range(kSurvivalWaveMin, kSurvivalWaveMaxExclusive);
  for (int i = 0; i < planes; ++i) {
    SpawnEnemyPlane();
  }
}

// A timer at zero or below means no battle clock is running. The overshoot of the last frame is
// cut to exactly zero, so the text ends on 00:00 and the equality test below holds.
void MainGameplay::BattleClock() {
  if (multiplayerBattleTimer <= 0.0f) {
    return;
  }
  multiplayerBattleTimer -= static_cast<float>(GetWorld().Time().DeltaTime());
  if (multiplayerBattleTimer < 0.0f) {
    multiplayerBattleTimer = 0.0f;
  }
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->SetText("val_mp_timer", FormatTime(multiplayerBattleTimer));
  }
  if (multiplayerBattleTimer == 0.0f) {
    // Moved off zero before the battle is ended, so the clock is already stopped when
    // JobCompleteMultiplayer runs and the end is not reached twice.
    multiplayerBattleTimer = -1.0f;
    JobCompleteMultiplayer();
  }
}

// The conditions are tested each frame, so an id is raised again for as long as its condition
// holds.
void MainGameplay::RaiseAchievements() {
  const Vehicle* vehicle = CurrentVehicle();
  const FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
  if (flight != nullptr && flight->Speed() > kSpeedAchievementAbove) {
    UnlockAchievement(kSpeedAchievement);
  }
  if (Settings::gameMode != Settings::GameModes::Survival) {
    return;
  }
  // Rows must stay in descending order, as the first match wins. 30 kills raise 7 and not 6;
  // exactly 25 raise 6, because the limits are exclusive.
  for (const SurvivalAchievement& achievement : kSurvivalAchievements) {
    if (survivalEvenemiesKilled > achievement.kills_above) {
      UnlockAchievement(achievement.id);
      return;
    }
  }
}

void MainGameplay::UnlockAchievement(int id) {
  Object* wrapper = achievementsWrapper.Get();
  GameplayAchievements* achievements =
      wrapper != nullptr ? wrapper->GetComponent<GameplayAchievements>() : nullptr;
  if (achievements == nullptr) {
    LogMissing(kLogNoAchievements,
               "achievement service not available: achievements are not raised");
    return;
  }
  achievements->UnlockAchievement(id);
}

}  // namespace kestrel::game
