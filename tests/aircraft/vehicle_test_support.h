#pragma once
// Fixtures of the aircraft-record tests: stand-ins for the weapons, battle synchronisation and
// gameplay controller that record what the record asks of them, and a world holding one plane
// with its real flight model and rigid body, wired to them, with an in-memory profile.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft_kinds.h"
#include "aircraft/flight_kinds.h"
#include "aircraft/vehicle.h"
#include "core/settings.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"

namespace kestrel::game::testing {

class FakeWeapons : public VehicleWeapons {
 public:
  void Init() override { ++init_calls; }
  float Health() const override { return health; }
  void SetHealth(float value) override { health = value; }
  void SetInitHealth(float value) override { init_health = value; }
  WeaponLoadout Loadout() const override { return loadout; }
  void SetLoadout(const WeaponLoadout& value) override { loadout = value; }
  void StopSounds() override { ++stop_sounds; }

  int init_calls = 0;
  float health = 100.0f;
  float init_health = 0.0f;
  WeaponLoadout loadout{1000.0f, 2.0f, 0, 4, 10.0f};
  int stop_sounds = 0;
};

class FakeSync : public VehicleNetworkSync {
 public:
  int MySpawnPointIndex() const override { return spawn_point; }
  int spawn_point = 0;
};

class FakeHost : public VehicleGameplayHost {
 public:
  bool PlayRunning() const override { return running; }
  bool WinOrFail() const override { return win_or_fail; }
  int MapId() const override { return map_id; }
  Object* RespawnPoint(int id) override {
    asked_spawn_point = id;
    return respawn_point.Get();
  }
  void JobComplete(bool win) override { job_complete.push_back(win); }
  void AddMultiplayerDeath() override { ++deaths; }
  void AddPointsToTeam() override { ++team_points; }
  void CrashCamera() override { ++crash_camera; }
  void ExteriorCamera() override { ++exterior_camera; }
  void ShowRespawning(bool respawning) override { respawning_shown = respawning; }

  bool running = true;
  bool win_or_fail = false;
  int map_id = 1;
  ObjectHandle respawn_point;
  int asked_spawn_point = -100;
  std::vector<bool> job_complete;
  int deaths = 0;
  int team_points = 0;
  int crash_camera = 0;
  int exterior_camera = 0;
  bool respawning_shown = false;
};

class VehicleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::SetCurrent(&store_);
    RegisterFlightKinds();
    RegisterRenderComponents();
    RegisterAircraftKinds();
    Resources::SetRoot(KESTREL_TEST_FIXTURES "/content");
    world_.MakeCurrent();
    Settings::gameMode = Settings::GameModes::Campaign;
    Settings::isRaining = false;

    Object& host_object = world_.CreateObject("MainGameplay");
    host_ = host_object.AddComponent<FakeHost>();
    plane_ = &world_.CreateObject("plane3");
    sync_ = plane_->AddComponent<FakeSync>();
    body_ = plane_->AddComponent<RigidBody>();
    flight_ = plane_->AddComponent<FlightController>();
    flight_->rb = body_;
    weapons_ = plane_->AddComponent<FakeWeapons>();
    vehicle_ = plane_->AddComponent<Vehicle>();
    vehicle_->veh_id = 3;
    vehicle_->main = host_;
    vehicle_->flightController = flight_;
    vehicle_->weaponController = weapons_;
    vehicle_->vehicleTuningParts = std::make_shared<VehicleTuningParts>();
    pivot_ = Child("Pivot", vehicle_->gameObject_Pivot);
    crashed_ = Child("Crashed", vehicle_->gameObject_Crashed);
    crashed_->SetActive(false);
    Child("Audios", vehicle_->gameObject_Audios);
    Child("Interior", vehicle_->gameObject_Interior);
  }

  void TearDown() override {
    Settings::gameMode = Settings::GameModes::Campaign;
    Settings::isRaining = false;
    Resources::Clear();
    Prefs::SetCurrent(nullptr);
  }

  Object* Child(const std::string& name, ObjectHandle& field) {
    Object& child = world_.CreateObject(name);
    child.SetParent(plane_, false);
    field = child.Handle();
    return &child;
  }

  void SetLevel(const char* stem, int level) { store_.SetInt(std::string(stem) + "3", level); }

  MemoryPreferenceStore store_;
  World world_;
  PhysicsWorld physics_{world_};
  FrameStepper stepper_{world_};
  FakeHost* host_ = nullptr;
  Object* plane_ = nullptr;
  FakeSync* sync_ = nullptr;
  RigidBody* body_ = nullptr;
  FlightController* flight_ = nullptr;
  FakeWeapons* weapons_ = nullptr;
  Vehicle* vehicle_ = nullptr;
  Object* pivot_ = nullptr;
  Object* crashed_ = nullptr;
};

}  // namespace kestrel::game::testing
