// The ends of a game: a campaign win with its rank and rewards, a failure in any mode but
// battles, a battle's end with its pay, the battle's start, and the score and rewards of kills.
// Every result is written through Settings, so the frame's commit carries it to the profile.

#include "core/settings.h"
#include "gameplay/main_gameplay.h"
#include "gameplay/mission_outcome.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::game {

namespace {

constexpr int kBattleBaseCredits = 1000;
constexpr int kBattleCreditsPerKill = 300;
constexpr float kFadeSeconds = 1.0f;
constexpr Vector3 kFailVehiclePosition{0.0f, 500.0f, 0.0f};

struct MissionsAchievement {
  int count_at_least;
  int id;
  const char* line;
};
// Three separate tests: forty missions raise all three.
constexpr MissionsAchievement kMissionsAchievements[] = {
    {40, 9, "Unlock Achievement all Missions"},
    {5, 1, "Unlock Achievement 5 Missions"},
    {1, 0, "Unlock Achievement First Mission"},
};

std::string Text(int value) {
  return std::to_string(value);
}

}  // namespace

// Takes the steps both outcomes share, then saves after either one, even when MissionFailed
// returns early for want of an interface. Nothing here tests whether the game is already over, and
// a second win would be paid again, so callers must call once; WaveProgression clears its flag
// beforehand for that.
void MainGameplay::JobComplete(bool win) {
  time_win_or_fail = static_cast<float>(GetWorld().Time().UnscaledTime());
  win_or_fail = true;
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->MainPanelsVisibility(false);
  }
  if (Vehicle* vehicle = CurrentVehicle()) {
    vehicle->StopAllSounds();
  }
  if (win) {
    MissionWon();
  } else {
    MissionFailed();
  }
  SaveGame();
}

void MainGameplay::MissionWon() {
  if (RadioLink* radio = radioVoice.Get()) {
    radio->PlayMissionComplete();
  }
  if (AudioSource* song = victorySong.Get()) {
    song->Play();
  }
  const int map_key = Settings::GetMap();
  // The status goes to the mission after the one just won, the stars below to the won mission
  // itself: winning mission 3 writes status 1 for mission 4 and stars for mission 3.
  Settings::SetMissionStatus(map_key, Settings::mission + 1, 1);
  GameplayInterface* ui = uIManager.Get();
  if (ui != nullptr) {
    ui->ShowJobCompletePanel();
  }
  const Mission fallback;
  const Mission* record = mission.Get();
  if (record == nullptr) {
    Log::Warning("[MainGameplay] the won game has no mission record: default ranks and credits");
    record = &fallback;
  }
  const Vehicle* vehicle = CurrentVehicle();
  const VehicleWeapons* weapons = vehicle != nullptr ? vehicle->weaponController.Get() : nullptr;
  // A plane or weapon controller that is gone counts as zero health, so a rank is still worked
  // out.
  const float health = weapons != nullptr ? weapons->Health() : 0.0f;
  const int rank =
      MissionRank(secondsLeft, record->secondsleft_rank2, record->secondsleft_rank1, health);
  const MissionReward reward = RewardForRank(rank, *record, Settings::mission);
  finalCredits = reward.credits;
  Settings::SetMissionStars(map_key, Settings::mission, reward.stars);
  if (ui != nullptr) {
    // All three widgets are set, so one left on earlier is hidden: rank 1 turns rank0 and rank2
    // off and rank1 on.
    for (int shown = 0; shown <= 2; ++shown) {
      ui->SetShown("rank" + Text(shown), shown == reward.rank);
    }
    ui->AwardExperience(reward.experience);
    ui->SetText("val_mission", Text(Settings::mission + 1));
    ui->SetText("val_total_credits", "+" + Text(reward.credits));
    ui->SetText("val_total_coins", Text(reward.coins));
    ui->SetText("val_total_points", Text(currPoints));
    ui->SetText("val_destroyed_enemies", Text(destroyedEnemies));
  }
  // Paid outside the interface test, so the player gets the money even when no panel can show it.
  Settings::SetMoney(Settings::GetMoney() + reward.credits);
  Settings::SetGold(Settings::GetGold() + reward.coins);
  const int missions_complete = Settings::GetTotalMissionsComplete();
  // A total of 5 raises ids 1 and 0 but not 9. Earlier unlocks are not remembered here, so a later
  // win raises the same ids again.
  for (const MissionsAchievement& achievement : kMissionsAchievements) {
    if (missions_complete >= achievement.count_at_least) {
      Log::Info("[MainGameplay] {0}", achievement.line);
      UnlockAchievement(achievement.id);
    }
  }
}

void MainGameplay::MissionFailed() {
  Log::Info("[MainGameplay] Mission Failed");
  SwitchOffWave();
  GameplayInterface* ui = uIManager.Get();
  if (ui != nullptr) {
    ui->FocusWidget("btn_restart");
  }
  Settings::SetTotalDeaths(Settings::GetTotalDeaths() + 1);
  // The shot uses a copy, leaving the flown plane where it is. `failVehicle` must be set before
  // the fade starts, because the callback below captures its handle by value.
  if (const Vehicle* vehicle = CurrentVehicle()) {
    Object* copy =
        GetWorld().Instantiate(&vehicle->GetObject(), kFailVehiclePosition, Quaternion::Identity());
    Vehicle* wreck = copy != nullptr ? copy->GetComponent<Vehicle>() : nullptr;
    failVehicle = wreck;
    if (wreck != nullptr) {
      wreck->FailVehicle();
    }
  }
  if (ui == nullptr) {
    Log::Warning("[MainGameplay] interface not available: no failure panel");
    return;
  }
  ui->SetShown("black_transition", true);
  // The callback holds weak handles and reads them when the fade calls it: without a camera rig
  // nothing happens, and a wreck gone by then reaches FailCamera as null.
  ui->FadeInAndOutFail(kFadeSeconds, [rig = cameraController, wreck = failVehicle] {
    if (GameplayCameraRig* camera = rig.Get()) {
      Vehicle* copy = wreck.Get();
      camera->FailCamera(copy != nullptr ? &copy->GetObject() : nullptr);
    }
  });
}

// Targets are deactivated, not destroyed, so their handles stay filled and AliveEnemies goes on
// counting them; a switched-off wave does not read as cleared.
void MainGameplay::SwitchOffWave() {
  if (const Level* wave = level.Get()) {
    for (const ObjectHandle& enemy : wave->enemies) {
      if (Object* target = enemy.Get()) {
        target->SetActive(false);
      }
    }
  }
}

// Runs apart from JobComplete and does not call SaveGame, so its results wait for the frame's
// commit. The battle's kills and deaths are not reset here, so a second call would pay and add
// them again.
void MainGameplay::JobCompleteMultiplayer() {
  win_or_fail = true;
  GameplayInterface* ui = uIManager.Get();
  if (ui != nullptr) {
    ui->MainPanelsVisibility(false);
  }
  if (Vehicle* vehicle = CurrentVehicle()) {
    vehicle->StopAllSounds();
  }
  SwitchOffWave();
  Pools& pools = GetWorld().GetPools();
  for (const char* name : {"Arrows", "Weapons", "Explosions"}) {
    if (pools.Exists(name)) {
      pools.Get(name).DespawnAll();
    }
  }
  if (GameplayRoomManager* room = multiplayer.Get()) {
    room->LeaveRoom();
    room->Disconnect();
  }
  if (ui != nullptr) {
    ui->SetShown("black_transition", true);
    ui->FadeInAndOutMultiplayer(kFadeSeconds, [] {});
  }
  if (RadioLink* radio = radioVoice.Get()) {
    radio->PlayMissionComplete();
  }
  if (AudioSource* song = victorySong.Get()) {
    song->Play();
  }
  // The base is paid even without a kill: 0 kills give 1000, 3 kills give 1000 + 3 * 300 = 1900.
  const int credits = kBattleBaseCredits + kBattleCreditsPerKill * total_mp_kills;
  if (ui != nullptr) {
    ui->SetText("val_mp_credits", "+" + Text(credits));
    ui->SetText("val_mp_total_deaths", Text(total_mp_deaths));
    ui->SetText("val_mp_total_kills", Text(total_mp_kills));
  }
  Settings::SetMoney(Settings::GetMoney() + credits);
  Settings::SetTotalDeathsMP(Settings::GetTotalDeathsMP() + total_mp_deaths);
  Settings::SetTotalKillsMP(Settings::GetTotalKillsMP() + total_mp_kills);
}

void MainGameplay::StartMultiplayerBattle() {
  Log::Info("[MainGameplay] StartMultiplayerBattle");
  multiplayerBattleTimer = static_cast<float>(kMultiplayerBattleDuration);
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->SetText("val_mp_timer", FormatTime(multiplayerBattleTimer));
    ui->MainPanelsVisibility(true);
    ui->ShowWaitingForPlayers(false);
    ui->CinematicBars(false);
  }
  if (GameplayCameraRig* rig = cameraController.Get()) {
    rig->IntroCameraMP(false);
  }
}

void MainGameplay::TargetEliminated() {
  RadioLink* radio = radioVoice.Get();
  if (radio != nullptr && Settings::gameMode == Settings::GameModes::Campaign) {
    radio->PlayFirstTargetEliminated();
  }
  // Outside the radio tests, so a survival kill is counted and paid even when there is no radio.
  if (Settings::gameMode == Settings::GameModes::Survival) {
    SurvivalKill();
  }
  if (radio != nullptr) {
    radio->PlayObjectDestroyed();
  }
}

void MainGameplay::SurvivalKill() {
  ++survivalEvenemiesKilled;
  GameplayInterface* ui = uIManager.Get();
  // Equalling the best writes nothing: with a best of 10, the tenth kill leaves it and the
  // eleventh stores 11. The reward below is paid either way.
  if (survivalEvenemiesKilled > Settings::GetBestSurvivalScore()) {
    Settings::SetBestSurvivalScore(survivalEvenemiesKilled);
    if (ui != nullptr) {
      ui->SetText("val_best_score", Text(survivalEvenemiesKilled));
    }
  }
  Settings::SetMoney(Settings::GetMoney() + kSurvivalKillReward);
  if (ui != nullptr) {
    ui->Show250Container();
  }
}

// The enemy count rises by one per call whatever the points, so call it once per kill.
void MainGameplay::AddPoints(int m_points) {
  currPoints += m_points;
  ++destroyedEnemies;
}

// MissionWon has already paid `finalCredits` once, so the text doubles it while the money grows by
// it once more: with 1500, the panel reads +3000 and 1500 is added.
void MainGameplay::AddDoubleReward() {
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->SetText("val_total_credits", "+" + Text(2 * finalCredits));
  }
  Settings::SetMoney(Settings::GetMoney() + finalCredits);
}

void MainGameplay::SaveGame() {
  Prefs::Current()->Save();
}

}  // namespace kestrel::game
