#pragma once
// MainGameplay: the gameplay controller on the object "MainGameplay" of the gameplay scene. At
// creation it starts its set-up routine, which reads the hand-over state (or its own test
// fields), adds the map scene and, in the campaign, the mission and wave scenes, finds their
// records, spawns and initialises the player's plane at the mode's start point and opens play.
// It also loads the next wave, places survival enemies and battle bots, and answers the player's
// plane for what only the controller owns (outcome, map, battle score); it hands the plane its
// links to the camera rig, interface and radio, and hands the plane to the flight controls.
// Once play is open it applies the running mode's rules every frame (the campaign countdown is
// tested before the wave, so a frame that does both is a failure) and ends the game once: a win
// is ranked and paid, a failure fades to the fly-away shot, a battle's end pays the battle; every
// result is written to the profile on the frame it happens.
//
// From the end of set-up until it is disabled it hears the reachability checker: a network
// reported down shows the flight screen's network message and stops play time, and its return
// hides the message and restarts play time unless the player has paused. It names the mission's
// carrier to the plane for the take-off.
//
// Promises: a scene, record or plane template that is missing stops set-up with one error line
// naming it and sends the player back towards the menu; every spawn-point index is range-checked;
// `main` is a weak handle that reads empty once the controller is gone; every call into a
// behaviour that is absent is skipped with a log line.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/control_mapping.h"
#include "aircraft/gameplay_link.h"
#include "aircraft/radio_link.h"
#include "aircraft/tracked_missile.h"
#include "aircraft/vehicle.h"
#include "core/map_collection.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "gameplay/level_record.h"
#include "gameplay/main_gameplay_links.h"
#include "gameplay/map_record.h"
#include "gameplay/mission_record.h"
#include "platform/audio/audio_source.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/device/reachability.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/routine.h"
#include "ui/markers/minimap.h"
#include "ui/widgets/widget_joystick.h"

namespace kestrel::game {

class MainGameplay : public GameplayLink {
 public:
  static constexpr const char* kObjectName = "MainGameplay";
  static constexpr int kMultiplayerBattleDuration = 240;
  // Survival pays this many credits a kill.
  static constexpr int kSurvivalKillReward = 250;
  static constexpr int kMapScenePriority = 100;
  // A tutorial key at or below this replays the tutorial on campaign mission 0.
  static constexpr int kLastTutorialStep = 9;
  static constexpr int kTutorialDone = 12;
  static constexpr int kLastPlane = 14;
  // Scene files carry it, and so do the map scenes' addressable keys.
  static constexpr const char* kSceneFileExtension = ".scene.json";

  // The running controller, set when set-up finishes.
  static inline Handle<MainGameplay> main;
  // The play state under the names content and scripts know it by.
  static inline bool& global_go = PlayState::global_go;
  static inline bool& paused = PlayState::paused;
  static inline bool& controlsAvailable = PlayState::controlsAvailable;
  // The first frame of play parks the plane on its ground start point.
  static inline bool doInitialVehiclePosition = false;

  // Addressable keys and resource paths of the game's content.
  static std::string MapSceneKey(int map);
  static std::string MissionSceneKey(int map, int mission);
  static std::string LevelSceneKey(int map, int mission, int level);
  static std::string TutorialSceneKey(int map, int mission);
  static std::string PlaneTemplatePath(int plane);
  static std::string EnemyPlaneTemplatePath(int plane);
  // With the published id: same side of 4; without it: a bot below 4.
  static bool IsTeamMate(std::optional<int> local_spawn_point_id, int bot_id);

  void OnCreate() override;
  void OnFrame() override;
  // Stops hearing the reachability checker.
  void OnDisable() override;

  // The set-up routine (started at creation).
  Routine Init();
  // Loads wave `l` and arms the wave-clear test.
  Routine LoadLevel(int l);
  // One survival enemy plane into the current wave.
  void SpawnEnemyPlane();
  // A battle bot at spawn point `botID` flying plane `botPlaneId`.
  void SpawnBot(int botID, const std::string& botNickname, int botPlaneId, const std::string& cc);
  // Starts a reachability check that keeps watching, dropping any check already running.
  void CheckInternet();
  // The reachability checker's report: the network message follows it.
  void OnNetStatusChanged(NetworkStatus status);
  // False shows the network message and stops play time; true hides it and restarts play time
  // unless the player has paused.
  void SetNetworkMessage(bool internetWorks);

  // --- the rules that end a game (mission_rules.cpp, job_complete.cpp) ----------------------
  // Ends a battle and pays it.
  void JobCompleteMultiplayer();
  // Every player is ready: the battle clock starts at 240 s.
  void StartMultiplayerBattle();
  // A kill outside battles: radio lines, survival kill count and reward.
  void TargetEliminated();
  // The score of a kill outside battles; one more enemy destroyed.
  void AddPoints(int m_points);
  // The double-reward video was watched: the mission's credits are paid a second time.
  void AddDoubleReward();
  // Commits the profile now.
  void SaveGame();
  // Raises achievement `id` through the achievement wrapper; nothing without one.
  void UnlockAchievement(int id);
  // The battle clock: seconds rounded up, as minutes and seconds ("04:00" for 240).
  static std::string FormatTime(float time);

  // The plane being flown, or null.
  Vehicle* CurrentVehicle() const;

  // --- the in-flight commands and the ways out of play (main_gameplay_commands.cpp) --------
  // Every exit fades to black by fixed steps of 0.05 a frame (so also while paused) and loads
  // "LoadGameplay" alone with the hand-over state set; a second exit while one fades is ignored.
  static constexpr float kExitFadeStep = 0.05f;
  void Pause(bool on);
  void Restart();
  void RestartFailed();
  void NextMission();
  void MainMenu();
  void MainMenuUpgrades();
  void ContinueFail();
  void BackContinueFail();
  void DoubleReward();
  void ContinueRewarded();
  void ContinueCoins();
  void ContinueLastCheckpoint();
  bool ExitFading() const { return exit_fading_; }

  // --- what the player's plane asks of the controller -------------------------------------
  bool SpawnFromAir() const override;
  bool WinOrFail() const override;
  void JobComplete(bool win) override;
  int MapId() const override;
  Object* RespawnPoint(int spawn_point_id) override;
  void AddMultiplayerDeath() override;
  void AddPointsToTeam() override;
  std::vector<Handle<TrackedMissile>> EnemyMissiles() const override;
  // The carrier the mission record names.
  AircraftCarrier* MissionCarrier() const override;

  // Fields in the order content lists them.
  bool test_mode = false;
  int test_vehicle = 0;
  int test_map = 0;
  int test_mission = 0;
  int test_level = 0;
  bool skip_tut = false;
  Settings::GameModes test_gameMode = Settings::GameModes::Campaign;
  Settings::TimeOfDay test_timeOfDay = Settings::TimeOfDay::Day;
  bool test_raining = false;
  int test_controls = 0;
  int test_controls_mobile = 0;
  bool win_or_fail = false;
  Handle<GameplayCinematic> cinematicIntro;
  Handle<Camera> mainCamera;
  Handle<GameplayCameraRig> cameraController;
  Handle<GameplayInterface> uIManager;
  // The graphics manager's map collection is the one used; without a graphics manager, this one.
  Handle<GameplayGraphics> graphicsManager;
  std::shared_ptr<MapCollection> mapCollection;
  // From the scene; when it names none, the first one found at set-up.
  Handle<Minimap> minimap;
  Handle<NintendoController> nintendoController;
  Handle<GameplayRoomManager> multiplayer;
  ObjectHandle achievementsWrapper;
  float initial_last_update = 0.0f;
  bool doneOnce = false;
  ObjectHandle spawnPoint;
  bool spawnFromAir = false;
  Handle<AudioSource> victorySong;
  Handle<RadioLink> radioVoice;
  float time_win_or_fail = 0.0f;
  Handle<WidgetJoystick> widgetJoystick;
  int finalCredits = 0;
  Handle<Map> map;
  Handle<Mission> mission;
  Handle<Level> level;
  int map_id = 0;
  int mission_id = 0;
  int level_id = 0;
  int currPoints = 0;
  int lastPoints = 0;
  int destroyedEnemies = 0;
  int secondsLeft = 1800;
  float totalTimeLeft = 0.0f;
  // The first one found at set-up.
  Handle<GameplayMeshDeformation> meshDeformation;
  std::vector<Handle<Vehicle>> vehicles;
  Handle<Vehicle> failVehicle;
  int currVehicle = 0;
  // Each missile adds itself while it homes on the player; one that is gone reads empty.
  std::vector<Handle<TrackedMissile>> enemy_missiles;
  bool checkForRemainingEnemies = false;
  int survivalEvenemiesKilled = 0;
  Handle<AudioSource> audio_target_locked;
  ObjectHandle explosiondecal0;
  bool isTutorial = false;
  float time_tutorial = 0.0f;
  bool canFinishTutorial = false;
  int missiles_start_tut = 0;
  int bullets_start_tut = 0;
  bool tutorialZoom = false;
  float multiplayerBattleTimer = -1.0f;
  int total_mp_kills = 0;
  int total_mp_deaths = 0;

 private:
  // Asks for the scene an addressable key names, added beside the others; null (set-up
  // stopped) without a scene manager.
  std::shared_ptr<SceneLoadOperation> RequestScene(const std::string& key, int priority);
  // After the wait: true when it loaded, else set-up is stopped.
  bool SceneArrived(const std::shared_ptr<SceneLoadOperation>& operation, const std::string& key);
  // The record on the object `name`, or null with the set-up stopped.
  template <typename T>
  T* FindRecord(const std::string& name);
  // Set-up steps, in the order the routine takes them.
  void HandOverFromTestFields();
  // The stored key "map", or map 0 (with one log line naming the key) when it names no map.
  int ChosenMap() const;
  // The campaign mission's time of day and rain, from the map collection.
  void MissionLighting();
  void BattleStartPoint(Map& map_record);
  // Mission scene, start point and first wave scene; stops set-up when one is missing.
  Routine LoadCampaign();
  void TutorialStart(std::string& wave_key, std::string& wave_name);
  static AircraftCarrier* CarrierOf(const Mission& mission_record);
  // False (set-up stopped) when the carrier has no deck start.
  bool CarrierStart(Mission& mission_record);
  // A continued mission resumes in the air at the saved wave.
  void ContinueStart(Mission& mission_record);
  bool SpawnPlayerPlane();
  void SurvivalWave();
  void BattleWave();
  // The scene's minimap, flight-control mapper and mesh deformation, when not set.
  void FindSceneParts();
  // The interface, instrument display and camera rig.
  void InitFlightScreen();
  void BattleOpening();
  void CinematicOpening();
  void TutorialOpening();
  void OpenPlay();
  void ParkOnSpawnPoint();
  void WaveProgression();
  // The per-frame rules after the carrier parking, in their order.
  void StartOfPlay();
  // True when the countdown ran out this frame (the game is then over).
  bool CampaignCountdown();
  void TutorialSteps();
  // Whether the current tutorial step's action has happened this frame.
  bool TutorialActionDone(int step);
  void SurvivalWaves();
  void BattleClock();
  void RaiseAchievements();
  // The end of a game outside battles, after the common first step.
  void MissionWon();
  void MissionFailed();
  // A survival kill: the count, the best score and the kill reward.
  void SurvivalKill();
  // Switches off every target of the current wave that still exists.
  void SwitchOffWave();
  // Stops set-up and heads back to the menu.
  void FailSetUp(const std::string& what);
  Object* PlayerPlane() const;
  void LogMissing(unsigned bit, const char* text) const;

  Routine ExitFade(bool to_play);

  bool set_up_failed_ = false;
  bool exit_fading_ = false;
  // The reachability listener while it is added, else 0.
  int net_listener_ = 0;
  bool network_message_shown_ = false;
  mutable unsigned logged_ = 0;
};

}  // namespace kestrel::game
