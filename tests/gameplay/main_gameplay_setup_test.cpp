/*
 * Loads a gameplay scene, steps frames and checks what the controller's set-up left behind: loaded
 * scenes, start position, links between components, and the outcome when content or behaviours are
 * absent. A test first writes the hand-over state (Settings statics and preference keys), because
 * set-up reads it during the load and changes part of it; restartLastLevel, for one, is false
 * again once play is open. PlayUntilOpen stops on the frame that opens play, before the plane is
 * moved, while Play runs a fixed number of frames and so goes on into play. Results are read from
 * the controller, the world, the shared journal and the captured log.
 */
#include <algorithm>

#include "aircraft/control_buttons.h"
#include "aircraft/control_mapping.h"
#include "aircraft/control_throttle.h"
#include "main_gameplay_test_support.h"

namespace kestrel::game::testing {
namespace {

// Compares whole entries, argument included, so "cinematic.Initiate air" is not found when the
// journal holds "cinematic.Initiate deck".
bool Journaled(const std::string& call) {
  return std::find(Journal().begin(), Journal().end(), call) != Journal().end();
}

TEST_F(MainGameplayTest, CampaignInTheAirLoadsTheThreeScenesAndOpensPlay) {
  // The capture has to exist before the load, because the line counted further down is written
  // while set-up runs.
  LogCapture capture;
  Settings::mission = 0;
  MainGameplay* main = PlayUntilOpen();
  ASSERT_NE(main, nullptr);

  EXPECT_TRUE(MainGameplay::global_go);
  EXPECT_EQ(MainGameplay::main.Get(), main);
  EXPECT_TRUE(scenes_->IsLoaded("Map0"));
  EXPECT_TRUE(scenes_->IsLoaded("Mission0"));
  EXPECT_TRUE(scenes_->IsLoaded("Map0Mission0Level0"));
  // The mission and wave scenes are loaded as well, yet the map's scene is the active one.
  EXPECT_EQ(scenes_->ActiveSceneName(), "Map0");
  EXPECT_EQ(capture.Count("[MainGameplay] Scene loaded and set active: Map0"), 1u);

  EXPECT_EQ(main->map.Get(), Named("Map0")->GetComponent<Map>());
  EXPECT_EQ(main->mission.Get(), Named("Mission0")->GetComponent<Mission>());
  EXPECT_EQ(main->level.Get(), Named("Level0")->GetComponent<Level>());
  EXPECT_EQ(main->level_id, 0);
  EXPECT_FALSE(main->isTutorial);
  EXPECT_TRUE(main->spawnFromAir);
  EXPECT_EQ(main->spawnPoint.Get(), Named("AirStart"));
  EXPECT_TRUE(main->checkForRemainingEnemies);
  // Exact equality works because PlayUntilOpen stops before a frame of play has taken time off the
  // countdown; after Play the value would already be lower.
  EXPECT_EQ(main->totalTimeLeft, 1500.0f);

  // The mission's lighting comes from the map collection.
  EXPECT_EQ(Settings::timeOfDay, Settings::TimeOfDay::Night);
  // ResetHandOver left Day and no rain, so night and rain here can only come from set-up.
  EXPECT_TRUE(Settings::isRaining);

  ASSERT_EQ(main->vehicles.size(), 1u);
  Vehicle* plane = main->CurrentVehicle();
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->main.Get(), main);
  ExpectNear(PositionOf(&plane->GetObject()), Vector3(0, 800, -2000));
  // Flown mode set the flight model up from the record's stats.
  ASSERT_NE(plane->flightController.Get(), nullptr);
  EXPECT_GT(plane->flightController->maxSpeed, 0.0f);
  // A plane started in the air hangs under no object; one started on the carrier is a child of its
  // spawn point.
  EXPECT_EQ(plane->GetObject().Parent(), nullptr);

  // The whole journal is compared, so order and absence both count: interface, instrument display,
  // camera rig, then the cinematic. A further call that a fake notes during set-up would fail the
  // test, and a new step in set-up has to be added here in its place.
  const std::vector<std::string> expected = {"ui.Init", "hud.SetAircraft plane0 with body",
                                             "rig.Init", "cinematic.Initiate air"};
  EXPECT_EQ(Journal(), expected);

  // The plane and its flight model are linked to the scene's camera rig, interface and radio.
  auto* rig = main->GetObject().GetComponent<FakeCameraRig>();
  auto* ui = main->GetObject().GetComponent<FakeInterface>();
  auto* radio = main->GetObject().GetComponent<FakeRadio>();
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(plane->cameraController.Get(), rig);
  EXPECT_EQ(plane->uIManager.Get(), ui);
  FlightController* flight = plane->flightController.Get();
  EXPECT_EQ(flight->main.Get(), main);
  EXPECT_EQ(flight->cameraController.Get(), rig);
  EXPECT_EQ(flight->uIManager.Get(), ui);
  EXPECT_EQ(flight->radioVoice.Get(), radio);

  // The controls of the scene were handed the plane and what the scene left them without.
  Object* controls = Named("Controls");
  ASSERT_NE(controls, nullptr);
  auto* mapping = controls->GetComponent<NintendoController>();
  auto* button = controls->GetComponent<InputButtons>();
  auto* throttle = controls->GetComponent<ThrottleSlider>();
  EXPECT_EQ(mapping->flight.Get(), flight);
  EXPECT_EQ(mapping->widgetJoystick.Get(), main->GetObject().GetComponent<WidgetJoystick>());
  // Rules out that the comparison above passed with null on both sides.
  EXPECT_NE(mapping->widgetJoystick.Get(), nullptr);
  EXPECT_EQ(mapping->uIManager.Get(), ui);
  EXPECT_EQ(button->flight.Get(), flight);
  EXPECT_EQ(button->weapons.Get(), plane->weaponController.Get());
  EXPECT_EQ(button->cameraController.Get(), rig);
  EXPECT_EQ(throttle->flight.Get(), flight);
  EXPECT_EQ(throttle->uIManager.Get(), ui);
}

// A game that ended without an exit (a test, a crash back to the scene) leaves play "running" in
// the process; the next controller still keeps it closed until its own set-up opens it.
TEST_F(MainGameplayTest, PlayLeftRunningByAnEarlierGameStaysClosedUntilSetUpOpensIt) {
  MainGameplay::global_go = true;
  scenes_->Load("Gameplay");
  // One frame is enough for the controller to exist and to close play again, but too few for its
  // set-up to finish, so the value seen here is the controller's own reset and not a later
  // opening.
  stepper_.Step();
  ASSERT_NE(Controller(), nullptr);
  EXPECT_FALSE(MainGameplay::global_go);
  stepper_.Step(kSetUpFrames);
  EXPECT_TRUE(MainGameplay::global_go);
}

TEST_F(MainGameplayTest, CarrierMissionParksThePlaneOnTheDeckOnTheFirstFrameOfPlay) {
  Settings::mission = 1;
  // Play is used instead of PlayUntilOpen because the plane is put on the deck by the first frame
  // of play, which comes after the opening frame.
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::global_go);
  EXPECT_FALSE(main->spawnFromAir);
  Object* deck = Named("Carrier")->FindChild("DeckStart");
  EXPECT_EQ(main->spawnPoint.Get(), deck);
  EXPECT_TRUE(Journaled("cinematic.Initiate deck"));
  EXPECT_FALSE(MainGameplay::doInitialVehiclePosition);

  Vehicle* plane = main->CurrentVehicle();
  ASSERT_NE(plane, nullptr);
  // As a child of the deck's start object the plane has that object's position, and moves along if
  // the carrier does.
  EXPECT_EQ(plane->GetObject().Parent(), deck);
  ExpectNear(PositionOf(&plane->GetObject()), PositionOf(deck));
  ExpectNear(plane->GetObject().GetTransform().EulerAngles(), Vector3(0, 90, 0));
  // The catapult run gives the plane its body back.
  EXPECT_EQ(plane->flightController->rb.Get(), nullptr);
  // The flight model's handle and the object itself are both checked. A plane started in the air
  // still has its rb after the first frame of play, as the free ride test shows.
  EXPECT_EQ(plane->GetObject().GetComponent<RigidBody>(), nullptr);
}

// Uses the carrier mission on purpose: started afresh it begins on the deck, so a start in the air
// at wave 2 must come from the continue. The second row stores -1, the id of the tutorial wave,
// and expects wave 0 with its scene Map0Mission1Level0.
TEST_F(MainGameplayTest, ContinuedMissionStartsInTheAirAtTheStoredWave) {
  struct Case {
    int last_level;
    const char* wave_scene;
    const char* wave_object;
    int level_id;
  };
  // A continue stored on the tutorial wave resumes at the first real wave.
  for (const Case& c :
       {Case{2, "Map0Mission1Level2", "Level2", 2}, Case{-1, "Map0Mission1Level0", "Level0", 0}}) {
    SCOPED_TRACE(c.last_level);
    // Has to come before the settings, which it would overwrite, and before the load:
    // PlayUntilOpen steps no frame while global_go is still true, so without the reset the second
    // pass would stop before its own set-up had run.
    ResetHandOver();
    Settings::mission = 1;
    Settings::last_level = c.last_level;
    Settings::restartLastLevel = true;
    MainGameplay* main = PlayUntilOpen();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(MainGameplay::global_go);
    EXPECT_FALSE(Settings::restartLastLevel);
    EXPECT_TRUE(main->spawnFromAir);
    EXPECT_EQ(main->level_id, c.level_id);
    EXPECT_TRUE(scenes_->IsLoaded(c.wave_scene));
    EXPECT_EQ(main->level.Get(), Named(c.wave_object)->GetComponent<Level>());
    Vehicle* plane = main->CurrentVehicle();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetObject().Parent(), nullptr);
    ExpectNear(PositionOf(&plane->GetObject()), Vector3(300, 900, -1500));
  }
  // The second pass loaded the gameplay scene anew, which must have unloaded the first pass's wave
  // rather than added to it.
  EXPECT_FALSE(scenes_->IsLoaded("Map0Mission1Level0") && scenes_->IsLoaded("Map0Mission1Level2"));
}

TEST_F(MainGameplayTest, TutorialIsCampaignMissionZeroUntilTheTutorialIsDone) {
  struct Case {
    int mission;
    int tutorial_key;
    bool tutorial;
  };
  // With mission 0 the keys 5 and 9 still start the tutorial and 10 no longer does. Mission 1
  // skips it even with key 0, so both conditions are needed.
  for (const Case& c :
       {Case{0, 5, true}, Case{0, 9, true}, Case{0, 10, false}, Case{1, 0, false}}) {
    SCOPED_TRACE(::testing::Message() << "mission " << c.mission << " key " << c.tutorial_key);
    ResetHandOver();
    // ResetHandOver does not touch the journal. Without this, the "ui.Calibrating" of the first
    // two passes would still be found in the later ones, which expect it to be absent.
    Journal().clear();
    Settings::mission = c.mission;
    store_.SetInt("tutorial", c.tutorial_key);
    store_.SetInt("settingscontrolsmobile", 1);
    // The tutorial ignores a continue.
    Settings::restartLastLevel = c.tutorial;
    // Chosen so that a continue would show: honoured, it would give wave 1. The tutorial rows
    // expect level_id -1 in spite of it, and the other rows, where restartLastLevel is false,
    // expect wave 0, so last_level alone does not resume anything.
    Settings::last_level = 1;
    MainGameplay* main = Play();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(MainGameplay::global_go);
    EXPECT_EQ(main->isTutorial, c.tutorial);
    EXPECT_FALSE(Settings::restartLastLevel);
    if (c.tutorial) {
      // Starting the tutorial sets the stored progress back, from 5 or 9 to 0.
      EXPECT_EQ(store_.GetInt("tutorial"), 0);
      EXPECT_EQ(main->level_id, -1);
      EXPECT_TRUE(main->spawnFromAir);
      EXPECT_EQ(main->level.Get(), Named("Level_Tutorial")->GetComponent<Level>());
      EXPECT_TRUE(Journaled("ui.Calibrating"));
      // The tutorial also starts in the air, but the calibration countdown takes the place of the
      // intro cinematic.
      EXPECT_FALSE(Journaled("cinematic.Initiate air"));
    } else {
      // Outside the tutorial the stored progress is left as it was, also in the mission 1 row,
      // where it is 0.
      EXPECT_EQ(store_.GetInt("tutorial"), c.tutorial_key);
      EXPECT_EQ(main->level_id, 0);
      EXPECT_EQ(main->level.Get(), Named("Level0")->GetComponent<Level>());
      EXPECT_FALSE(Journaled("ui.Calibrating"));
    }
  }
}

TEST_F(MainGameplayTest, FreeRideStartsAtTheMapsInitialSpawnAndIgnoresAContinue) {
  Settings::gameMode = Settings::GameModes::FreeRide;
  // A continue at wave 2 is left pending to show that free ride clears it and loads no wave.
  Settings::restartLastLevel = true;
  Settings::last_level = 2;
  Settings::timeOfDay = Settings::TimeOfDay::Sunset;
  MainGameplay* main = PlayUntilOpen();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(MainGameplay::global_go);
  EXPECT_FALSE(Settings::restartLastLevel);
  // The full list is compared, so a mission or wave scene loaded by mistake would fail here.
  EXPECT_EQ(scenes_->LoadedScenes(), (std::vector<std::string>{"Gameplay", "Map0"}));
  EXPECT_EQ(main->level.Get(), nullptr);
  EXPECT_EQ(main->mission.Get(), nullptr);
  EXPECT_TRUE(main->spawnFromAir);
  // The lighting is the menu's choice outside the campaign.
  EXPECT_EQ(Settings::timeOfDay, Settings::TimeOfDay::Sunset);
  Vehicle* plane = main->CurrentVehicle();
  ASSERT_NE(plane, nullptr);
  ExpectNear(PositionOf(&plane->GetObject()), Vector3(100, 500, 200));
  ExpectNear(plane->GetObject().GetTransform().EulerAngles(), Vector3(0, 45, 0));
  // In the air the first frame of play leaves the plane free and flying.
  stepper_.Step();
  EXPECT_FALSE(MainGameplay::doInitialVehiclePosition);
  EXPECT_NE(plane->flightController->rb.Get(), nullptr);
  EXPECT_EQ(plane->GetObject().Parent(), nullptr);
  EXPECT_TRUE(Journaled("cinematic.Initiate air"));
}

TEST_F(MainGameplayTest, TestModeTakesTheGameFromTheControllersOwnFields) {
  // The three stored values differ from the ones expected below, so a match proves that test mode
  // overwrote them: map 3 and vehicle 7 become 0, and the unfinished tutorial becomes done. The
  // same goes for game mode, mission, time of day and rain, which ResetHandOver set to other
  // values.
  store_.SetInt("tutorial", 0);
  store_.SetInt("map", 3);
  store_.SetInt("vehicle", 7);
  MainGameplay* main = Play("GameplayTestMode");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(MainGameplay::global_go);
  EXPECT_EQ(Settings::gameMode, Settings::GameModes::FreeRide);
  EXPECT_EQ(Settings::mission, 1);
  EXPECT_EQ(Settings::timeOfDay, Settings::TimeOfDay::Sunset);
  EXPECT_TRUE(Settings::isRaining);
  EXPECT_EQ(store_.GetInt("map"), 0);
  EXPECT_EQ(store_.GetInt("vehicle"), 0);
  EXPECT_EQ(store_.GetInt("tutorial"), MainGameplay::kTutorialDone);
  EXPECT_EQ(store_.GetInt("settingscontrols"), 1);
  EXPECT_EQ(store_.GetInt("settingscontrolsmobile"), 1);
  EXPECT_NE(main->CurrentVehicle(), nullptr);
}

TEST_F(MainGameplayTest, AbsentBehavioursAreSkippedWithALogLineAndPlayStillOpens) {
  LogCapture capture;
  MainGameplay* main = Play("GameplayBare");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(MainGameplay::global_go);
  // An empty journal shows that no fake was called in this scene.
  EXPECT_TRUE(Journal().empty());
  // The countdown started from the mission's limit and has run only the frames since play opened.
  EXPECT_LT(main->totalTimeLeft, 1800.0f);
  // Together the two bounds say that the countdown has started but that less than one second of it
  // has passed.
  EXPECT_GT(main->totalTimeLeft, 1799.0f);
  EXPECT_EQ(capture.Count("[MainGameplay] no map collection"), 1u);
  EXPECT_EQ(capture.Count("[MainGameplay] UIManager not available"), 1u);
  EXPECT_EQ(capture.Count("[MainGameplay] instrument display not available"), 1u);
  EXPECT_EQ(capture.Count("[MainGameplay] CameraController not available"), 1u);
  EXPECT_EQ(capture.Count("[MainGameplay] CinematicIntro not available"), 1u);
  // Without an interface the network's answer has nowhere to show, but it is still heard.
  EXPECT_EQ(Reachability::Current().ListenerCount(), 1);

  // The plane is linked to the controller only; what it would ask of the others it skips.
  Vehicle* plane = main->CurrentVehicle();
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->main.Get(), main);
  EXPECT_FALSE(plane->cameraController);
  EXPECT_FALSE(plane->uIManager);
  ASSERT_NE(plane->flightController.Get(), nullptr);
  EXPECT_FALSE(plane->flightController->radioVoice);
}

TEST_F(MainGameplayTest, MissingContentStopsSetUpWithOneLineAndHeadsForTheMenu) {
  struct Case {
    const char* what;
    int map;
    int mission;
    int vehicle;
    const char* named;
  };
  // Each row breaks one thing and leaves the other ids at 0, which the campaign test shows to
  // work. The last column is the text that the log line must contain to name the cause.
  for (const Case& c : {
           Case{"map scene", 2, 0, 0, "scene Assets/Maps/Map2.scene.json"},
           Case{"map record", 3, 0, 0, "the record object Map3"},
           Case{"mission scene", 0, 5, 0, "scene Maps/Missions_Map0/Mission5"},
           Case{"plane template", 0, 0, 5, "the plane template Planes/plane5"},
       }) {
    SCOPED_TRACE(c.what);
    ResetHandOver();
    // Set to 1 so that the 0 expected below has to come from the failed set-up.
    Settings::loadGame = 1;
    Settings::mission = c.mission;
    store_.SetInt("map", c.map);
    store_.SetInt("vehicle", c.vehicle);
    // Made anew in each pass, so the counts of 1 are not added up over the rows.
    LogCapture capture;
    // The return value is dropped because no controller is expected to be left: the failure loads
    // LoadGameplay, which replaces the gameplay scene and the controller with it.
    Play();
    EXPECT_EQ(capture.Count("[MainGameplay] set-up stopped"), 1u);
    EXPECT_EQ(capture.Count(c.named), 1u);
    EXPECT_FALSE(MainGameplay::global_go);
    EXPECT_FALSE(MainGameplay::main);
    EXPECT_EQ(Settings::loadGame, 0);
    EXPECT_EQ(scenes_->LoadedScenes(), std::vector<std::string>{"LoadGameplay"});
    EXPECT_EQ(Controller(), nullptr);
  }
}

TEST_F(MainGameplayTest, WithoutTheLoadingSceneAFailedSetUpStaysWhereItIs) {
  // The old manager is destroyed first, then the root is switched and a new manager built, so that
  // it works from the catalogue under no_menu. That catalogue has neither the map's scene nor
  // LoadGameplay.
  scenes_.reset();
  Resources::SetRoot(KESTREL_TEST_FIXTURES "/no_menu");
  scenes_ = std::make_unique<SceneManager>(world_);
  Settings::loadGame = 1;
  LogCapture capture;
  MainGameplay* main = Play("GameplayBare");
  // With no menu scene to go to, the gameplay scene and its controller stay, unlike in the test
  // above.
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(capture.Count("set-up stopped: scene Assets/Maps/Map0.scene.json"), 1u);
  EXPECT_EQ(capture.Count("[MainGameplay] LoadGameplay is not in the scene catalogue"), 1u);
  // The hand-over value is cleared even though the way to the menu failed too.
  EXPECT_EQ(Settings::loadGame, 0);
  EXPECT_FALSE(MainGameplay::global_go);
  EXPECT_EQ(main->CurrentVehicle(), nullptr);
}

TEST_F(MainGameplayTest, AVehicleKeyNamingNoPlaneFliesTheFirstPlane) {
  // A key outside the planes is replaced by plane 0 and play opens. That differs from key 5 in the
  // missing content test, which is accepted as a plane and then stops set-up because its template
  // is absent.
  for (int stored : {-5, 15, 99}) {
    SCOPED_TRACE(stored);
    ResetHandOver();
    store_.SetInt("vehicle", stored);
    LogCapture capture;
    MainGameplay* main = Play();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(MainGameplay::global_go);
    EXPECT_EQ(capture.Count("key \"vehicle\" holds " + std::to_string(stored)), 1u);
    ASSERT_NE(main->CurrentVehicle(), nullptr);
    EXPECT_EQ(main->CurrentVehicle()->GetObject().Name(), "plane0");
  }
}

TEST_F(MainGameplayTest, AMapKeyNamingNoMapPlaysTheFirstMapWithOneLine) {
  // kCampaignMaps is tested as the first id past the last map, the value an off-by-one check would
  // let through.
  for (int stored : {-5, Settings::kCampaignMaps, 99}) {
    SCOPED_TRACE(stored);
    ResetHandOver();
    store_.SetInt("map", stored);
    LogCapture capture;
    MainGameplay* main = Play();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(MainGameplay::global_go);
    EXPECT_EQ(main->map_id, 0);
    EXPECT_TRUE(scenes_->IsLoaded("Map0"));
    EXPECT_EQ(capture.Count("key \"map\" holds " + std::to_string(stored)), 1u);
    // Searches for the bare number, so a second line that mentions it in other words would be
    // counted as well.
    EXPECT_EQ(capture.Count(std::to_string(stored)), 1u) << "one line names the bad value";
  }
}

TEST_F(MainGameplayTest, ContinueAtAWaveWithoutAScene) {
  LogCapture capture;
  Settings::mission = 1;
  // Wave 7 has no scene. It is not lowered to an existing wave, as the tutorial's -1 is raised to
  // 0; set-up stops and the menu scene is loaded instead.
  Settings::last_level = 7;
  Settings::restartLastLevel = true;
  Play();
  EXPECT_EQ(
      capture.Count("set-up stopped: scene Levels/Map0/Mission1/Level7 is missing or unusable"),
      1u);
  EXPECT_FALSE(MainGameplay::global_go);
  EXPECT_TRUE(scenes_->IsLoaded("LoadGameplay"));
}

TEST_F(MainGameplayTest, LeavingPlayEmptiesTheControllerHandleAndTheLinks) {
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(MainGameplay::main);
  ASSERT_NE(main->CurrentVehicle(), nullptr);
  // Copies of the handles are kept, not raw pointers, because a handle can still be asked after
  // its target is destroyed. The pointer main must not be used once the next scene is loaded.
  const Handle<GameplayLink> link = main->CurrentVehicle()->main;
  const Handle<FlightController> bound = Named("Controls")->GetComponent<InputButtons>()->flight;
  ASSERT_TRUE(link);
  ASSERT_TRUE(bound);
  scenes_->Load("LoadGameplay");
  stepper_.Step(2);
  EXPECT_EQ(MainGameplay::main.Get(), nullptr);
  EXPECT_FALSE(link);
  EXPECT_FALSE(bound);
}

}  // namespace
}  // namespace kestrel::game::testing
