// The gameplay controller's set-up routine, one step per game mode, and the scene loading it and
// the wave loading share.

#include "aircraft/carrier.h"
#include "aircraft/control_binding.h"
#include "gameplay/main_gameplay.h"
#include "gameplay/wave_targets.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"

namespace kestrel::game {

namespace {

std::string Text(int value) {
  return std::to_string(value);
}

}  // namespace

// Runs as a coroutine that suspends at each scene load. Every later step relies on what the
// earlier ones stored: the map gives the first start point, LoadCampaign may replace it, the plane
// spawns there, and only then are the screen, camera and opening attached. global_go turns true in
// OpenPlay at the very end, so a run that returns early never opens play.
Routine MainGameplay::Init() {
  paused = false;
  AudioListener::SetVolume(0.0f);
  if (test_mode) {
    // Must come before ChosenMap and before mode is read below, because it writes the map and game
    // mode that both take from Settings.
    HandOverFromTestFields();
  }
  map_id = ChosenMap();
  // Test mode skips this step so that test_timeOfDay and test_raining are not overwritten by the
  // mission's own values.
  if (!test_mode && Settings::gameMode == Settings::GameModes::Campaign) {
    MissionLighting();
  }
  const Settings::GameModes mode = Settings::gameMode;
  const bool campaign = mode == Settings::GameModes::Campaign;

  const std::string map_key = MapSceneKey(map_id);
  std::shared_ptr<SceneLoadOperation> load = RequestScene(map_key, kMapScenePriority);
  if (load == nullptr) {
    co_return;
  }
  // The await gets its own shared pointer of the base type; load keeps the derived one, whose
  // result and scene name are still needed afterwards.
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
    BattleStartPoint(*map_record);
  }

  // Settled before LoadCampaign, which chooses the wave scene by it. The map is not tested, so
  // mission 0 of whichever map is chosen counts.
  isTutorial = campaign && Settings::GetTutorial() <= kLastTutorialStep && Settings::mission == 0;
  if (isTutorial) {
    // A tutorial always starts from its first step.
    Settings::SetTutorial(0);
    spawnFromAir = true;
    // Wave -1 stands for the tutorial. It is also the value that ContinueLastCheckpoint raises to
    // 0 when a continue is taken there.
    level_id = -1;
  }

  if (campaign) {
    co_await LoadCampaign();
    // An awaited routine hands back no result here, so failure travels through the flag. Going on
    // would spawn a plane although FailSetUp has already turned back to the menu.
    if (set_up_failed_) {
      co_return;
    }
  } else {
    // Free ride, survival and battles always start in the air.
    spawnFromAir = true;
  }

  // Has to follow LoadCampaign, which may move spawnPoint to a carrier deck, and precede
  // InitFlightScreen, which passes the new plane's controllers on.
  if (!SpawnPlayerPlane()) {
    co_return;
  }
  doInitialVehiclePosition = mode != Settings::GameModes::Multiplayer;
  if (mode == Settings::GameModes::Survival) {
    SurvivalWave();
  } else if (mode == Settings::GameModes::Multiplayer) {
    BattleWave();
  }

  FindSceneParts();
  totalTimeLeft = static_cast<float>(secondsLeft);
  InitFlightScreen();
  if (mode == Settings::GameModes::Multiplayer) {
    BattleOpening();
  } else if (!isTutorial) {
    CinematicOpening();
  } else {
    TutorialOpening();
  }
  OpenPlay();
}

// Copies the test fields into the same settings a normal start reads, so the rest of the set-up
// needs few test branches. level_id is set directly, and a tutorial start still replaces it with
// -1 afterwards.
void MainGameplay::HandOverFromTestFields() {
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
}

// Accepts 0 to kCampaignMaps - 1. A stored -1 is logged and played as map 0, but the stored value
// itself is left unchanged.
int MainGameplay::ChosenMap() const {
  const int stored = Settings::GetMap();
  if (stored < 0 || stored >= Settings::kCampaignMaps) {
    Log::Warning("[MainGameplay] key \"map\" holds {0}, not a map 0-{1}; playing map 0", stored,
                 Settings::kCampaignMaps - 1);
    return 0;
  }
  return stored;
}

// Prefers the collection held by the graphics manager and falls back to the controller's own when
// the manager is gone or holds none.
void MainGameplay::MissionLighting() {
  std::shared_ptr<MapCollection> maps = mapCollection;
  if (const GameplayGraphics* graphics = graphicsManager.Get()) {
    if (std::shared_ptr<MapCollection> held = graphics->MapCollectionOf()) {
      maps = std::move(held);
    }
  }
  if (maps == nullptr) {
    Log::Warning("[MainGameplay] no map collection: time of day and rain stay as they were");
    return;
  }
  // Settings::mission is used because mission_id is not assigned until LoadCampaign, which runs
  // later.
  const MissionData& slot = maps->MissionAt(map_id, Settings::mission);
  Settings::timeOfDay = slot.timeOfDay;
  Settings::isRaining = slot.isRaining;
}

// Without a room manager the id is -1, which no spawn point can have, so the map answers with its
// initial spawn. If that is null too, spawnPoint keeps the value Init gave it.
void MainGameplay::BattleStartPoint(Map& map_record) {
  const int id = multiplayer ? multiplayer->MySpawnPointId() : -1;
  if (Object* point = map_record.MultiplayerSpawnPointOrInit(id)) {
    spawnPoint = point->Handle();
  }
}

// Loads the mission scene and then one wave scene, strictly in that order: the mission record
// decides the start point and whether the start is in the air before the wave is requested. Init
// checks set_up_failed_ once this ends.
Routine MainGameplay::LoadCampaign() {
  mission_id = Settings::mission;
  const std::string mission_key = MissionSceneKey(map_id, mission_id);
  std::shared_ptr<SceneLoadOperation> load = RequestScene(mission_key, 0);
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
    TutorialStart(wave_key, wave_name);
  } else {
    spawnFromAir = mission_record->spawn_from_air;
    if (!spawnFromAir && !CarrierStart(*mission_record)) {
      co_return;
    }
    // Placed after the carrier step so that a continue overrides the deck start, and before the
    // key is built because it changes level_id. With last_level 2, the record looked up below is
    // "Level2".
    if (Settings::restartLastLevel) {
      ContinueStart(*mission_record);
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
  // No else branch is needed: FindRecord has already reported a missing record, and Init stops on
  // the flag.
  if (Level* wave = FindRecord<Level>(wave_name)) {
    level = wave;
    BringWaveToLife(*wave);
  }
}

// Leaves spawnPoint at the mission's own point and ignores the record's spawn_from_air. The
// tutorial wave has its own scene key and record name, since -1 is not a numbered wave.
void MainGameplay::TutorialStart(std::string& wave_key, std::string& wave_name) {
  spawnFromAir = true;
  wave_key = TutorialSceneKey(map_id, mission_id);
  wave_name = "Level_Tutorial";
}

AircraftCarrier* MainGameplay::CarrierOf(const Mission& mission_record) {
  Object* carrier_object = mission_record.aircraftCarrier.Get();
  return carrier_object != nullptr ? carrier_object->GetComponentInChildren<AircraftCarrier>()
                                   : nullptr;
}

// Works from the held mission record, so it yields null in modes without a mission and until
// LoadCampaign has found one.
AircraftCarrier* MainGameplay::MissionCarrier() const {
  const Mission* mission_record = mission.Get();
  return mission_record != nullptr ? CarrierOf(*mission_record) : nullptr;
}

// A mission that starts on deck cannot fall back to the air: a missing carrier or deck point stops
// the set-up, and false tells LoadCampaign to end.
bool MainGameplay::CarrierStart(Mission& mission_record) {
  AircraftCarrier* carrier = CarrierOf(mission_record);
  Object* deck = carrier != nullptr ? carrier->spawnPoint.Get() : nullptr;
  if (deck == nullptr) {
    FailSetUp("the aircraft carrier's deck start of Mission" + Text(mission_id));
    return false;
  }
  spawnPoint = deck->Handle();
  return true;
}

// Uses up the restart flag, so one continue affects one load. The plane comes back in the air at
// the mission's spawn point, even where the mission normally starts on the carrier.
void MainGameplay::ContinueStart(Mission& mission_record) {
  Settings::restartLastLevel = false;
  spawnFromAir = true;
  spawnPoint = mission_record.spawn_point;
  level_id = Settings::last_level;
  if (level_id < 0) {
    // A continue taken on the tutorial wave resumes at the first real wave.
    Log::Info("[MainGameplay] continue from wave {0} resumes at wave 0", level_id);
    level_id = 0;
  }
}

// Survival has no wave scene to load, so the Level is added to the controller's own object and the
// level handle still has something to refer to.
void MainGameplay::SurvivalWave() {
  level = GetObject().AddComponent<Level>();
}

// Runs after the local plane has been spawned; InitGameplay then creates the planes of the other
// players.
void MainGameplay::BattleWave() {
  level = GetObject().AddComponent<Level>();
  if (GameplayRoomManager* room = multiplayer.Get()) {
    room->InitGameplay();
  } else {
    Log::Warning("[MainGameplay] room manager not available: InitGameplay skipped");
  }
}

// Searches the whole world, so it must wait until the scenes are loaded and the plane exists.
// Minimap and control mapper handles that are already live are kept, while the mesh deformation is
// looked up afresh every time.
void MainGameplay::FindSceneParts() {
  World& world = GetWorld();
  if (!minimap) {
    minimap = world.FindComponent<Minimap>();
    if (!minimap) {
      Log::Info("[MainGameplay] no minimap in the scene");
    }
  }
  if (!nintendoController) {
    nintendoController = world.FindComponent<NintendoController>();
    if (!nintendoController) {
      Log::Info("[MainGameplay] no flight-control mapper in the scene");
    }
  }
  meshDeformation = world.FindComponent<GameplayMeshDeformation>();
}

// Each of the three receivers is optional: a missing one costs a warning and play still opens. The
// interface learns which plane to follow before its Init runs.
void MainGameplay::InitFlightScreen() {
  Vehicle* vehicle = CurrentVehicle();
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->FollowPlane(vehicle != nullptr ? vehicle->flightController : Handle<FlightController>{},
                    vehicle != nullptr ? vehicle->weaponController : Handle<VehicleWeapons>{},
                    widgetJoystick);
    ui->Init();
  } else {
    Log::Warning("[MainGameplay] UIManager not available: the in-flight interface is not set up");
  }
  if (GameplayInstrumentDisplay* hud = GetWorld().FindComponent<GameplayInstrumentDisplay>()) {
    FlightController* flight = vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
    hud->SetAircraft(PlayerPlane(), flight != nullptr ? flight->rb.Get() : nullptr);
  } else {
    Log::Warning("[MainGameplay] instrument display not available: it follows no aircraft");
  }
  if (GameplayCameraRig* rig = cameraController.Get()) {
    rig->Init(vehicle);
  } else {
    Log::Warning("[MainGameplay] CameraController not available: the camera rig is not set up");
  }
}

void MainGameplay::BattleOpening() {
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->MainPanelsVisibility(false);
    ui->ShowWaitingForPlayers(true);
    ui->CinematicBars(true);
  }
  if (GameplayCameraRig* rig = cameraController.Get()) {
    rig->IntroCameraMP(true);
  }
  World& world = GetWorld();
  // Asking for the pool by name first lets a world without "Arrows" pass through unchanged.
  if (world.GetPools().Exists("Arrows")) {
    if (Object* arrows = world.GetPools().Get("Arrows").Root()) {
      arrows->SetActive(false);
    }
  }
}

// Serves free ride and survival as well as the campaign. spawnFromAir is final by now, after any
// carrier or continue step.
void MainGameplay::CinematicOpening() {
  if (GameplayCinematic* cinematic = cinematicIntro.Get()) {
    cinematic->Initiate(spawnFromAir);
  } else {
    Log::Warning("[MainGameplay] CinematicIntro not available: play opens without it");
  }
}

// Applies to the same control setting, 1, for which Pause shows its calibrating text.
void MainGameplay::TutorialOpening() {
  if (Settings::GetControlsMobile() != 1) {
    return;
  }
  if (GameplayInterface* ui = uIManager.Get()) {
    ui->ShowCalibratingCountdown();
  }
}

void MainGameplay::OpenPlay() {
  World& world = GetWorld();
  // Time may still be scaled to 0 from a pause, so it is set running before play opens.
  world.Time().SetTimeScale(1.0);
  initial_last_update = static_cast<float>(world.Time().Time());
  global_go = true;
  checkForRemainingEnemies = true;
  main = this;
  // Covers starts that never reach ContinueStart, such as the tutorial or free ride. A flag left
  // true would turn the next ordinary campaign start into a continue.
  Settings::restartLastLevel = false;
  if (Settings::gameMode == Settings::GameModes::Multiplayer) {
    if (GameplayRoomManager* room = multiplayer.Get()) {
      room->SendReadyMessage();
    } else {
      Log::Warning("[MainGameplay] room manager not available: no ready message sent");
    }
  }
  CheckInternet();
}

// Brings in a further wave of the current mission. level_id and level change only once the new
// record is found, so the old wave stays current while the scene loads. A failed load goes through
// FailSetUp and leaves for the menu.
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
  BringWaveToLife(*wave);
  if (!wave->radioText.empty()) {
    // Map 2, mission 3, wave 1 gives "m2m3l1"; both map and mission are prefixed with m.
    const std::string subtitle =
        "m" + Text(map_id) + "m" + Text(Settings::mission) + "l" + Text(level_id);
    if (RadioLink* radio = radioVoice.Get()) {
      radio->PlayText(subtitle);
    } else {
      Log::Warning("[MainGameplay] RadioVoice not available: subtitle {0} not shown", subtitle);
    }
  }
  // Set last, when level already refers to the new wave; the failing paths above leave it as it
  // was.
  checkForRemainingEnemies = true;
}

// Null means there is nothing to wait for, and callers must end their routine on it.
std::shared_ptr<SceneLoadOperation> MainGameplay::RequestScene(const std::string& key,
                                                               int priority) {
  SceneManager* scenes = SceneManager::Current();
  if (scenes == nullptr) {
    FailSetUp("scene " + key + " (no scene manager)");
    return nullptr;
  }
  return scenes->LoadByKey(key, priority);
}

// Call it only with a non-null operation that has been awaited, since the result is read at once.
bool MainGameplay::SceneArrived(const std::shared_ptr<SceneLoadOperation>& operation,
                                const std::string& key) {
  if (operation->Succeeded()) {
    return true;
  }
  FailSetUp("scene " + key);
  return false;
}

// Looks for the component on the named object itself. A missing object and a missing component are
// reported alike, and the caller only has to stop on null.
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
  // An unknown plane number flies plane 0 for this run; the saved choice is not rewritten.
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
      // The copy is useless without a Vehicle and is removed before the failure is reported.
      GetWorld().Destroy(instance);
    }
    FailSetUp("the Vehicle of the plane template " + path);
    return false;
  }
  if (currVehicle < 0 || currVehicle >= static_cast<int>(vehicles.size())) {
    currVehicle = 0;
  }
  vehicles[static_cast<size_t>(currVehicle)] = vehicle;
  // Links go in before Init so that they are in place while it runs. The controls are bound last,
  // from the controllers the vehicle then holds.
  vehicle->Link(PlaneLinks{this, cameraController, uIManager, radioVoice});
  vehicle->Init(Vehicle::kModeFlown);
  BindFlightControls(GetWorld(), ControlLinks{vehicle->flightController, vehicle->weaponController,
                                              cameraController, uIManager, widgetJoystick});
  return true;
}

// Only the first failure is logged and acted on, so a chain of failing steps requests the menu
// once. Nothing here clears the flag.
void MainGameplay::FailSetUp(const std::string& what) {
  if (set_up_failed_) {
    return;
  }
  set_up_failed_ = true;
  Log::Error("[MainGameplay] set-up stopped: {0} is missing or unusable; back to the menu", what);
  global_go = false;
  // 0 is the value ExitFade also writes when leaving for the menu; 1 would mean going back into
  // play.
  Settings::loadGame = 0;
  SceneManager* scenes = SceneManager::Current();
  if (scenes != nullptr && scenes->Catalog().Find("LoadGameplay") != nullptr) {
    scenes->Load("LoadGameplay");
  } else {
    Log::Warning("[MainGameplay] LoadGameplay is not in the scene catalogue; staying here");
  }
}

}  // namespace kestrel::game
