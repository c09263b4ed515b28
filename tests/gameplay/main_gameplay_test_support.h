/*
 * Gives the gameplay tests a complete small game to drive frame by frame without a real interface,
 * camera or room. MainGameplayTest registers the component kinds, points Resources at the fixture
 * content and resets the process-wide state; its Play helpers then load a scene and step the
 * world. Fakes found in that scene note calls in the journal, which tests compare as an exact,
 * ordered list. Settings, the controller's statics, the journal and the Reachability listeners
 * outlive a single test, so SetUp puts them back before each one.
 */
#pragma once
// Fixtures of the gameplay controller tests: stand-ins for the interface, camera rig, cinematic,
// instrument display, radio and room manager that write each call into one shared journal, and
// a world with a scene manager over the fixture content (a catalogue with a gameplay scene, one
// map with its battle points, two missions, their waves and a plane template).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft_kinds.h"
#include "aircraft/flight_kinds.h"
#include "core/core_data_assets.h"
#include "core/settings.h"
#include "enemies/enemy_kinds.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/main_gameplay.h"
#include "graphics/graphics_kinds.h"
#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "support/quiet_flight_display.h"
#include "support/quiet_radio.h"
#include "ui/widgets/widget_kinds.h"

namespace kestrel::game::testing {

// An inline function with a local static gives all the test files the same vector. It outlives
// each test, so SetUp clears it, and a test that loops over several games has to clear it itself
// if it looks for absent calls.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> calls;
  return calls;
}

inline void Note(std::string call) {
  Journal().push_back(std::move(call));
}

// Notes just the calls overridden here; the rest of the interface comes from QuietFlightDisplay.
// Noting a further method would lengthen the exact lists that tests compare.
class FakeInterface : public kestrel::testing::QuietFlightDisplay<GameplayInterface> {
 public:
  void Init() override { Note("ui.Init"); }
  void MainPanelsVisibility(bool shown) override {
    Note(std::string("ui.MainPanels ") + (shown ? "on" : "off"));
  }
  void ShowWaitingForPlayers(bool shown) override {
    Note(std::string("ui.Waiting ") + (shown ? "on" : "off"));
  }
  void CinematicBars(bool shown) override {
    Note(std::string("ui.Bars ") + (shown ? "on" : "off"));
  }
  void ShowCalibratingCountdown() override { Note("ui.Calibrating"); }
};

// Init and IntroCameraMP are the two calls noted. The other overrides do nothing or return a fixed
// value, except ZoomUsed, which a test controls.
class FakeCameraRig : public GameplayCameraRig {
 public:
  void Init(game::Vehicle*) override { Note("rig.Init"); }
  void IntroCameraMP(bool on) override { Note(std::string("rig.IntroMP ") + (on ? "on" : "off")); }
  void CrashCamera() override {}
  void ExteriorCamera() override {}
  bool Zoomed() const override { return false; }
  void Zoom(bool) override {}
  void NextCamera() override {}
  void SetExteriorCamPressed(bool) override {}
  bool ZoomUsed() const override { return zoom_used; }
  int CurrentView() const override { return 0; }
  void FailCamera(Object*) override {}
  // Written by a test to play the part of a zoom by the player; the controller reads it through
  // ZoomUsed on a later frame.
  bool zoom_used = false;
};

class FakeCinematic : public GameplayCinematic {
 public:
  void Initiate(bool spawn_from_air) override {
    Note(std::string("cinematic.Initiate ") + (spawn_from_air ? "air" : "deck"));
  }
};

class FakeInstrumentDisplay : public GameplayInstrumentDisplay {
 public:
  // Both pointers may be null. The entry reads, for instance, "hud.SetAircraft plane0 with body",
  // so the journal also shows whether the body existed at the time of the call.
  void SetAircraft(Object* aircraft, RigidBody* body) override {
    Note("hud.SetAircraft " + (aircraft != nullptr ? aircraft->Name() : std::string("none")) +
         (body != nullptr ? " with body" : " without body"));
  }
};

class FakeRadio : public kestrel::testing::QuietRadio {
 public:
  void PlayText(const std::string& key) override { Note("radio.PlayText " + key); }
  void PlayObjectDestroyed() override { Note("radio.PlayObjectDestroyed"); }
  void PlayFirstTargetEliminated() override { Note("radio.PlayFirstTargetEliminated"); }
  void PlayMissionComplete() override { Note("radio.PlayMissionComplete"); }
};

class FakeRoom : public GameplayRoomManager {
 public:
  // A test sets this answer and the property below before the gameplay scene is loaded, because
  // set-up asks for them. The first picks the local start point; the second is the published id,
  // empty when there is none.
  int MySpawnPointId() const override { return my_spawn_point; }
  std::optional<int> LocalSpawnPointProperty() const override { return property; }
  // Keeps the handle for the test to compare and writes no journal entry, so a battle's journal
  // begins with "room.InitGameplay".
  void SetGameplay(Handle<MainGameplay> controller) override { gameplay = controller; }
  void InitGameplay() override { Note("room.InitGameplay"); }
  void SendReadyMessage() override { Note("room.Ready"); }
  void AddPointsToTeam() override {}

  int my_spawn_point = 0;
  std::optional<int> property;
  Handle<MainGameplay> gameplay;
};

// The names are what a scene file uses to ask for a component, so they must match the fixture
// scenes and be registered before a scene is loaded.
inline void RegisterFakes() {
  ComponentKinds::Register<FakeInterface>("FakeInterface");
  ComponentKinds::Register<FakeCameraRig>("FakeCameraRig");
  ComponentKinds::Register<FakeCinematic>("FakeCinematic");
  ComponentKinds::Register<FakeInstrumentDisplay>("FakeInstrumentDisplay");
  ComponentKinds::Register<FakeRadio>("FakeRadio");
  ComponentKinds::Register<FakeRoom>("FakeRoom");
}

// Hand-over state and the controller's statics as a fresh process has them.
inline void ResetHandOver() {
  Settings::gameMode = Settings::GameModes::Campaign;
  Settings::mission = 0;
  Settings::timeOfDay = Settings::TimeOfDay::Day;
  Settings::isRaining = false;
  Settings::loadGame = 0;
  Settings::last_level = 0;
  Settings::restartLastLevel = false;
  // The static handle would otherwise still refer to the controller of the previous game.
  MainGameplay::main = Handle<MainGameplay>();
  MainGameplay::global_go = false;
  MainGameplay::paused = false;
  MainGameplay::controlsAvailable = true;
  MainGameplay::doInitialVehiclePosition = false;
  Reachability::Current().Reset();
}

class MainGameplayTest : public ::testing::Test {
 protected:
  // Frames enough for the three scene loads and the plane.
  static constexpr int kSetUpFrames = 10;

  void SetUp() override {
    Prefs::SetCurrent(&store_);
    RegisterPhysicsComponents();
    RegisterCoreDataAssets();
    RegisterFlightKinds();
    RegisterGraphicsKinds();
    RegisterRenderComponents();
    RegisterAircraftKinds();
    RegisterEnemyKinds();
    RegisterGameplayKinds();
    RegisterWidgetKinds();
    RegisterFakes();
    // The root is set before the scene manager is built and the world is made current before that
    // too, so scenes load from the fixture content into this world.
    Resources::SetRoot(KESTREL_TEST_FIXTURES "/content");
    world_.MakeCurrent();
    scenes_ = std::make_unique<SceneManager>(world_);
    ResetHandOver();
    Journal().clear();
    // The tutorial is done unless a test says otherwise.
    store_.SetInt("tutorial", MainGameplay::kTutorialDone);
  }

  void TearDown() override {
    ResetHandOver();
    // The scene manager goes before the resources are cleared, and the preference pointer is
    // emptied because store_ dies with the fixture.
    scenes_.reset();
    Resources::Clear();
    Prefs::SetCurrent(nullptr);
  }

  // Loads a gameplay scene and runs the frames its set-up needs.
  MainGameplay* Play(const char* scene = "Gameplay") {
    scenes_->Load(scene);
    stepper_.Step(kSetUpFrames);
    return Controller();
  }

  // Loads a gameplay scene and stops on the frame its set-up opens play, before the plane moves.
  MainGameplay* PlayUntilOpen(const char* scene = "Gameplay") {
    scenes_->Load(scene);
    // Does not step at all if global_go is already true, so a test that plays twice must call
    // ResetHandOver in between. If play never opens, the loop ends after kSetUpFrames.
    for (int frame = 0; frame < kSetUpFrames && !MainGameplay::global_go; ++frame) {
      stepper_.Step();
    }
    return Controller();
  }

  MainGameplay* Controller() const {
    Object* object = world_.Find(MainGameplay::kObjectName);
    return object != nullptr ? object->GetComponent<MainGameplay>() : nullptr;
  }

  // The persistent room manager, made before the gameplay scene as the menu would.
  FakeRoom* MakeRoom() {
    Object& object = world_.CreateObject(GameplayRoomManager::kObjectName);
    // Without this the object would be destroyed when the gameplay scene is loaded.
    object.KeepAcrossLoads();
    return object.AddComponent<FakeRoom>();
  }

  Object* Named(const char* name) const { return world_.Find(name); }

  static Vector3 PositionOf(const Object* object) {
    // A missing object gives a position that the tests do not expect, so the comparison fails with
    // a message instead of a crash.
    return object != nullptr ? object->GetTransform().Position() : Vector3(-1, -1, -1);
  }

  MemoryPreferenceStore store_;
  // The order of the members matters: the physics world, the stepper and the scene manager refer
  // to this world, so it is built before them and destroyed after them.
  World world_;
  PhysicsWorld physics_{world_};
  FrameStepper stepper_{world_};
  std::unique_ptr<SceneManager> scenes_;
};

inline void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

}  // namespace kestrel::game::testing
