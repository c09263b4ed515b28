#include "gameplay/main_gameplay.h"

#include "aircraft/carrier.h"
#include "aircraft/control_binding.h"
#include "gameplay/survival_spawner.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel::game {

namespace {

// One-time warnings of the calls the plane may make every frame.
enum LogBit : unsigned {
  kLogTeamPoints = 1u << 0,
};

std::string Text(int value) {
  return std::to_string(value);
}

}  // namespace

std::string MainGameplay::MapSceneKey(int map) {
  return "Assets/Maps/Map" + Text(map) + kSceneFileExtension;
}

std::string MainGameplay::MissionSceneKey(int map, int mission) {
  return "Maps/Missions_Map" + Text(map) + "/Mission" + Text(mission);
}

std::string MainGameplay::LevelSceneKey(int map, int mission, int level) {
  return "Levels/Map" + Text(map) + "/Mission" + Text(mission) + "/Level" + Text(level);
}

std::string MainGameplay::TutorialSceneKey(int map, int mission) {
  return "Levels/Map" + Text(map) + "/Mission" + Text(mission) + "/Level_Tutorial";
}

std::string MainGameplay::PlaneTemplatePath(int plane) {
  return "Planes/plane" + Text(plane);
}

std::string MainGameplay::EnemyPlaneTemplatePath(int plane) {
  return "Enemies/Enemy_Planes/eneymy_plane" + Text(plane);
}

bool MainGameplay::IsTeamMate(std::optional<int> local_spawn_point_id, int bot_id) {
  if (local_spawn_point_id.has_value()) {
    return (*local_spawn_point_id < 4) == (bot_id < 4);
  }
  return bot_id < 4;
}

void MainGameplay::OnCreate() {
  vehicles.assign(1, Handle<Vehicle>());
  World& world = GetWorld();
  if (Settings::gameMode == Settings::GameModes::Multiplayer) {
    Object* room_object = world.Find(GameplayRoomManager::kObjectName);
    GameplayRoomManager* room =
        room_object != nullptr ? room_object->GetComponent<GameplayRoomManager>() : nullptr;
    if (room != nullptr) {
      multiplayer = room;
      room->SetGameplay(this);
    } else {
      Log::Warning("[MainGameplay] room manager not available: the battle has no room");
    }
  }
  if (Object* achievements = world.Find("AchievementsWrapper")) {
    achievementsWrapper = achievements->Handle();
  }
  StartRoutine(Init());
}

Routine MainGameplay::Init() {
  World& world = GetWorld();
  paused = false;
  AudioListener::SetVolume(0.0f);

  if (test_mode) {
    Settings::SetMap(test_map);
    map_id = test_map;
    Settings::mission = test_mission;
    level_id = test_level;
    Settings::isRaining = test_raining;
    Settings::gameMode = test_gameMode;
    Settings::timeOfDay = test_timeOfDay;
    Settings::SetVehicle(test_vehicle);
    if (skip_tut) {
      Settings::SetTutorial(kTutorialDone);
    }
    Settings::SetControls(test_controls);
    Settings::SetControlsMobile(test_controls_mobile);
  } else if (Settings::gameMode == Settings::GameModes::Campaign) {
    if (mapCollection != nullptr) {
      const MissionData& slot = mapCollection->MissionAt(Settings::GetMap(), Settings::mission);
      Settings::timeOfDay = slot.timeOfDay;
      Settings::isRaining = slot.isRaining;
    } else {
      Log::Warning("[MainGameplay] no map collection: time of day and rain stay as they were");
    }
  }
  const Settings::GameModes mode = Settings::gameMode;
  const bool campaign = mode == Settings::GameModes::Campaign;

  map_id = Settings::GetMap();
  const std::string map_key = MapSceneKey(map_id);
  std::shared_ptr<SceneLoadOperation> load = RequestScene(map_key, kMapScenePriority);
  if (load == nullptr) {
    co_return;
  }
  co_await std::shared_ptr<AsyncOperation>(load);
  if (!SceneArrived(load, map_key)) {
    co_return;
  }
  SceneManager::Current()->SetActive(load->SceneName());
  Log::Info("[MainGameplay] Scene loaded and set active: {0}", load->SceneName());

  Map* map_record = FindRecord<Map>("Map" + Text(map_id));
  if (map_record == nullptr) {
    co_return;
  }
  map = map_record;
  spawnFromAir = false;
  spawnPoint = map_record->init_spawn;
  if (mode == Settings::GameModes::Multiplayer) {
    const int id = multiplayer ? multiplayer->MySpawnPointId() : -1;
    if (Object* point = map_record->MultiplayerSpawnPointOrInit(id)) {
      spawnPoint = point->Handle();
    }
  }

  isTutorial = campaign && Settings::GetTutorial() <= kLastTutorialStep && Settings::mission == 0;
  if (isTutorial) {
    // A tutorial always starts from its first step.
    Settings::SetTutorial(0);
    spawnFromAir = true;
    level_id = -1;
  }

  if (campaign) {
    mission_id = Settings::mission;
    const std::string mission_key = MissionSceneKey(map_id, mission_id);
    load = RequestScene(mission_key, 0);
    if (load == nullptr) {
      co_return;
    }
    co_await std::shared_ptr<AsyncOperation>(load);
    if (!SceneArrived(load, mission_key)) {
      co_return;
    }
    Mission* mission_record = FindRecord<Mission>("Mission" + Text(mission_id));
    if (mission_record == nullptr) {
      co_return;
    }
    mission = mission_record;
    spawnPoint = mission_record->spawn_point;

    std::string wave_key;
    std::string wave_name;
    if (isTutorial) {
      spawnFromAir = true;
      wave_key = TutorialSceneKey(map_id, mission_id);
      wave_name = "Level_Tutorial";
    } else {
      spawnFromAir = mission_record->spawn_from_air;
      if (!spawnFromAir) {
        Object* carrier_object = mission_record->aircraftCarrier.Get();
        AircraftCarrier* carrier = carrier_object != nullptr
                                       ? carrier_object->GetComponentInChildren<AircraftCarrier>()
                                       : nullptr;
        Object* deck = carrier != nullptr ? carrier->spawnPoint.Get() : nullptr;
        if (deck == nullptr) {
          FailSetUp("the aircraft carrier's deck start of Mission" + Text(mission_id));
          co_return;
        }
        spawnPoint = deck->Handle();
      }
      if (Settings::restartLastLevel) {
        Settings::restartLastLevel = false;
        spawnFromAir = true;
        spawnPoint = mission_record->spawn_point;
        level_id = Settings::last_level;
        if (level_id < 0) {
          // A continue taken on the tutorial wave resumes at the first real wave.
          Log::Info("[MainGameplay] continue from wave {0} resumes at wave 0", level_id);
          level_id = 0;
        }
      }
      wave_key = LevelSceneKey(map_id, mission_id, level_id);
      wave_name = "Level" + Text(level_id);
    }
    load = RequestScene(wave_key, 0);
    if (load == nullptr) {
      co_return;
    }
    co_await std::shared_ptr<AsyncOperation>(load);
    if (!SceneArrived(load, wave_key)) {
      co_return;
    }
    Level* wave = FindRecord<Level>(wave_name);
    if (wave == nullptr) {
      co_return;
    }
    level = wave;
  } else {
    spawnFromAir = true;
  }

  if (!SpawnPlayerPlane()) {
    co_return;
  }
  doInitialVehiclePosition = mode != Settings::GameModes::Multiplayer;

  if (mode == Settings::GameModes::Survival || mode == Settings::GameModes::Multiplayer) {
    level = GetObject().AddComponent<Level>();
  }
  if (mode == Settings::GameModes::Multiplayer) {
    if (GameplayRoomManager* room = multiplayer.Get()) {
      room->InitGameplay();
    } else {
      Log::Warning("[MainGameplay] room manager not available: InitGameplay skipped");
    }
  }

  totalTimeLeft = static_cast<float>(secondsLeft);
  GameplayInterface* ui = uIManager.Get();
  if (ui != nullptr) {
    ui->Init();
  } else {
    Log::Warning("[MainGameplay] UIManager not available: the in-flight interface is not set up");
  }
  Vehicle* vehicle = CurrentVehicle();
  if (GameplayInstrumentDisplay* hud = world.FindComponent<GameplayInstrumentDisplay>()) {
    FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
    hud->SetAircraft(PlayerPlane(), flight != nullptr ? flight->rb.Get() : nullptr);
  } else {
    Log::Warning("[MainGameplay] instrument display not available: it follows no aircraft");
  }
  GameplayCameraRig* rig = cameraController.Get();
  if (rig != nullptr) {
    rig->Init();
  } else {
    Log::Warning("[MainGameplay] CameraController not available: the camera rig is not set up");
  }

  if (mode == Settings::GameModes::Multiplayer) {
    if (ui != nullptr) {
      ui->MainPanelsVisibility(false);
      ui->ShowWaitingForPlayers(true);
      ui->CinematicBars(true);
    }
    if (rig != nullptr) {
      rig->IntroCameraMP(true);
    }
    if (world.GetPools().Exists("Arrows")) {
      if (Object* arrows = world.GetPools().Get("Arrows").Root()) {
        arrows->SetActive(false);
      }
    }
  } else if (!isTutorial) {
    if (GameplayCinematic* cinematic = cinematicIntro.Get()) {
      cinematic->Initiate(spawnFromAir);
    } else {
      Log::Warning("[MainGameplay] CinematicIntro not available: play opens without it");
    }
  } else if (Settings::GetControlsMobile() == 1) {
    if (ui != nullptr) {
      ui->ShowCalibratingCountdown();
    }
  }

  world.Time().SetTimeScale(1.0);
  initial_last_update = static_cast<float>(world.Time().Time());
  global_go = true;
  checkForRemainingEnemies = true;
  main = this;
  Settings::restartLastLevel = false;
  if (mode == Settings::GameModes::Multiplayer) {
    if (GameplayRoomManager* room = multiplayer.Get()) {
      room->SendReadyMessage();
    } else {
      Log::Warning("[MainGameplay] room manager not available: no ready message sent");
    }
  }
  CheckInternet();
}

Routine MainGameplay::LoadLevel(int l) {
  const std::string key = LevelSceneKey(map_id, mission_id, l);
  std::shared_ptr<SceneLoadOperation> load = RequestScene(key, 0);
  if (load == nullptr) {
    co_return;
  }
  co_await std::shared_ptr<AsyncOperation>(load);
  if (!SceneArrived(load, key)) {
    co_return;
  }
  Level* wave = FindRecord<Level>("Level" + Text(l));
  if (wave == nullptr) {
    co_return;
  }
  level_id = l;
  level = wave;
  if (!wave->radioText.empty()) {
    const std::string subtitle =
        "m" + Text(Settings::GetMap()) + "m" + Text(Settings::mission) + "l" + Text(level_id);
    if (RadioLink* radio = radioVoice.Get()) {
      radio->PlayText(subtitle);
    } else {
      Log::Warning("[MainGameplay] RadioVoice not available: subtitle {0} not shown", subtitle);
    }
  }
  checkForRemainingEnemies = true;
}

std::shared_ptr<SceneLoadOperation> MainGameplay::RequestScene(const std::string& key,
                                                               int priority) {
  SceneManager* scenes = SceneManager::Current();
  if (scenes == nullptr) {
    FailSetUp("scene " + key + " (no scene manager)");
    return nullptr;
  }
  return scenes->LoadByKey(key, priority);
}

bool MainGameplay::SceneArrived(const std::shared_ptr<SceneLoadOperation>& operation,
                                const std::string& key) {
  if (operation->Succeeded()) {
    return true;
  }
  FailSetUp("scene " + key);
  return false;
}

template <typename T>
T* MainGameplay::FindRecord(const std::string& name) {
  Object* object = GetWorld().Find(name);
  T* record = object != nullptr ? object->GetComponent<T>() : nullptr;
  if (record == nullptr) {
    FailSetUp("the record object " + name);
  }
  return record;
}

bool MainGameplay::SpawnPlayerPlane() {
  int plane = Settings::GetVehicle();
  if (plane < 0 || plane > kLastPlane) {
    Log::Warning("[MainGameplay] key \"vehicle\" holds {0}, not a plane 0-{1}; flying plane 0",
                 plane, kLastPlane);
    plane = 0;
  }
  const std::string path = PlaneTemplatePath(plane);
  std::shared_ptr<TemplateFile> plane_template =
      Resources::Exists<TemplateFile>(path) ? Resources::Load<TemplateFile>(path) : nullptr;
  Object* source = plane_template != nullptr ? plane_template->Root() : nullptr;
  if (source == nullptr) {
    FailSetUp("the plane template " + path);
    return false;
  }
  Vector3 position;
  Quaternion rotation = Quaternion::Identity();
  if (Object* point = spawnPoint.Get()) {
    position = point->GetTransform().Position();
    rotation = point->GetTransform().Rotation();
  } else {
    Log::Warning("[MainGameplay] no start point: the plane starts at the origin");
  }
  Object* instance = GetWorld().Instantiate(source, position, rotation);
  Vehicle* vehicle = instance != nullptr ? instance->GetComponent<Vehicle>() : nullptr;
  if (vehicle == nullptr) {
    if (instance != nullptr) {
      GetWorld().Destroy(instance);
    }
    FailSetUp("the Vehicle of the plane template " + path);
    return false;
  }
  if (currVehicle < 0 || currVehicle >= static_cast<int>(vehicles.size())) {
    currVehicle = 0;
  }
  vehicles[static_cast<size_t>(currVehicle)] = vehicle;
  vehicle->Link(PlaneLinks{this, cameraController, uIManager, radioVoice});
  vehicle->Init(Vehicle::kModeFlown);
  BindFlightControls(GetWorld(), ControlLinks{vehicle->flightController, vehicle->weaponController,
                                              cameraController, uIManager, widgetJoystick});
  return true;
}

void MainGameplay::OnFrame() {
  if (!global_go || win_or_fail) {
    return;
  }
  if (doInitialVehiclePosition) {
    ParkOnSpawnPoint();
    doInitialVehiclePosition = false;
  }
  WaveProgression();
}

void MainGameplay::ParkOnSpawnPoint() {
  Object* plane = PlayerPlane();
  Object* point = spawnPoint.Get();
  if (plane == nullptr || point == nullptr || spawnFromAir) {
    return;
  }
  // The catapult run gives the plane a new body when it leaves the deck.
  Vehicle* vehicle = CurrentVehicle();
  if (FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr) {
    if (RigidBody* body = flight->rb.Get()) {
      GetWorld().Destroy(body);
    }
  }
  plane->GetTransform().SetPosition(point->GetTransform().Position());
  plane->GetTransform().SetEulerAngles(point->GetTransform().EulerAngles());
  plane->SetParent(point, true);
}

void MainGameplay::WaveProgression() {
  if (Settings::gameMode != Settings::GameModes::Campaign || !checkForRemainingEnemies) {
    return;
  }
  Level* wave = level.Get();
  if (wave == nullptr || wave->AliveEnemies() > 0) {
    return;
  }
  checkForRemainingEnemies = false;
  Mission* record = mission.Get();
  if (record == nullptr || record->lastLevel_id < level_id + 1) {
    JobComplete(true);
  } else {
    StartRoutine(LoadLevel(level_id + 1));
  }
}

void MainGameplay::SpawnEnemyPlane() {
  Level* wave = level.Get();
  Object* player = PlayerPlane();
  if (wave == nullptr || player == nullptr) {
    Log::Warning("[MainGameplay] SpawnEnemyPlane needs a wave and the player's plane; skipped");
    return;
  }
  Random& random = Random::Default();
  const Vector3 position = SurvivalSpawnPosition(random, player->GetTransform().Position());
  const std::string path = EnemyPlaneTemplatePath(SurvivalEnemyTemplate(random));
  std::shared_ptr<TemplateFile> enemy =
      Resources::Exists<TemplateFile>(path) ? Resources::Load<TemplateFile>(path) : nullptr;
  if (enemy == nullptr || enemy->Root() == nullptr) {
    Log::Warning("[MainGameplay] enemy plane template {0} is missing; no enemy spawned", path);
    return;
  }
  Object* plane = GetWorld().Instantiate(enemy->Root(), position, Quaternion::Identity());
  wave->AddEnemy(plane, position, player);
}

void MainGameplay::SpawnBot(int botID, const std::string& botNickname, int botPlaneId,
                            const std::string& cc) {
  Map* map_record = map.Get();
  Level* wave = level.Get();
  if (map_record == nullptr || wave == nullptr) {
    Log::Warning("[MainGameplay] bot {0} arrived before the map and battle wave; skipped", botID);
    return;
  }
  Object* point = map_record->MultiplayerSpawnPoint(botID);
  if (point == nullptr) {
    Log::Warning("[MainGameplay] bot {0} has no spawn point; skipped", botID);
    return;
  }
  const std::string path = EnemyPlaneTemplatePath(botPlaneId);
  std::shared_ptr<TemplateFile> bot_template =
      Resources::Exists<TemplateFile>(path) ? Resources::Load<TemplateFile>(path) : nullptr;
  if (bot_template == nullptr || bot_template->Root() == nullptr) {
    Log::Warning("[MainGameplay] bot {0}: plane template {1} is missing; skipped", botID, path);
    return;
  }
  const Vector3 position = point->GetTransform().Position();
  Object* bot =
      GetWorld().Instantiate(bot_template->Root(), position, point->GetTransform().Rotation());
  wave->AddEnemy(bot, position, PlayerPlane());
  const std::optional<int> local =
      multiplayer ? multiplayer->LocalSpawnPointProperty() : std::optional<int>();
  Log::Warning(
      "[MainGameplay] enemy record and bot synchronisation not available: bot {0} \"{1}\" ({2}) "
      "flies plane {3} as {4}",
      botID, botNickname, cc, botPlaneId, IsTeamMate(local, botID) ? "team mate" : "opponent");
}

void MainGameplay::CheckInternet() {
  Log::Info("[MainGameplay] reachability check not available: the network panel stays hidden");
}

Vehicle* MainGameplay::CurrentVehicle() const {
  if (currVehicle < 0 || currVehicle >= static_cast<int>(vehicles.size())) {
    return nullptr;
  }
  return vehicles[static_cast<size_t>(currVehicle)].Get();
}

Object* MainGameplay::PlayerPlane() const {
  Vehicle* vehicle = CurrentVehicle();
  return vehicle != nullptr ? &vehicle->GetObject() : nullptr;
}

void MainGameplay::FailSetUp(const std::string& what) {
  if (set_up_failed_) {
    return;
  }
  set_up_failed_ = true;
  Log::Error("[MainGameplay] set-up stopped: {0} is missing or unusable; back to the menu", what);
  global_go = false;
  Settings::loadGame = 0;
  SceneManager* scenes = SceneManager::Current();
  if (scenes != nullptr && scenes->Catalog().Find("LoadGameplay") != nullptr) {
    scenes->Load("LoadGameplay");
  } else {
    Log::Warning("[MainGameplay] LoadGameplay is not in the scene catalogue; staying here");
  }
}

void MainGameplay::LogMissing(unsigned bit, const char* text) const {
  if ((logged_ & bit) == 0) {
    logged_ |= bit;
    Log::Warning("[MainGameplay] {0}", text);
  }
}

// --- what the player's plane asks of the controller -------------------------------------------

bool MainGameplay::SpawnFromAir() const {
  return spawnFromAir;
}

bool MainGameplay::WinOrFail() const {
  return win_or_fail;
}

void MainGameplay::JobComplete(bool win) {
  time_win_or_fail = static_cast<float>(GetWorld().Time().UnscaledTime());
  win_or_fail = true;
  Log::Warning("[MainGameplay] result panel not available: the game ended {0}",
               win ? "won" : "failed");
}

int MainGameplay::MapId() const {
  return map_id;
}

Object* MainGameplay::RespawnPoint(int spawn_point_id) {
  Map* map_record = map.Get();
  return map_record != nullptr ? map_record->MultiplayerSpawnPointOrInit(spawn_point_id) : nullptr;
}

void MainGameplay::AddMultiplayerDeath() {
  ++total_mp_deaths;
}

void MainGameplay::AddPointsToTeam() {
  if (GameplayRoomManager* room = multiplayer.Get()) {
    room->AddPointsToTeam();
  } else {
    LogMissing(kLogTeamPoints, "room manager not available: no team points scored");
  }
}

std::vector<Handle<TrackedMissile>> MainGameplay::EnemyMissiles() const {
  return enemy_missiles;
}

}  // namespace kestrel::game
