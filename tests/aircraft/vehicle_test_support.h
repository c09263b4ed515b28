/*
 * Builds the world that the vehicle tests share: plane number 3 with its components wired together
 * and child objects standing in for its visible parts. Tests act on the vehicle, then read the
 * outcome from the host record, the fake weapons, the body and the children. A derived fixture
 * that overrides SetUp has to call this one first, because the pointers are null until then.
 */
#pragma once
// Fixtures of the aircraft-record tests: the shared flight fixture's world and stand-ins, a
// battle synchronisation stand-in, and one plane with its real flight model and rigid body,
// linked to them as the gameplay controller links the plane it spawns.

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
#include "support/flight_fixture.h"

namespace kestrel::game::testing {

using kestrel::testing::FakeWeapons;
using kestrel::testing::FlightRecord;

// Lets a test choose the spawn point that the vehicle is told is its own.
class FakeSync : public VehicleNetworkSync {
 public:
  int MySpawnPointIndex() const override { return spawn_point; }
  int spawn_point = 0;
};

class VehicleTest : public ::testing::Test, public kestrel::testing::FlightSky {
 protected:
  void SetUp() override {
    RegisterRenderComponents();
    RegisterAircraftKinds();
    Resources::SetRoot(KESTREL_TEST_FIXTURES "/content");
    Settings::isRaining = false;
    host_ = &host;
    plane_ = &world.CreateObject("plane3");
    sync_ = plane_->AddComponent<FakeSync>();
    body_ = plane_->AddComponent<RigidBody>();
    flight_ = plane_->AddComponent<FlightController>();
    flight_->rb = body_;
    weapons_ = plane_->AddComponent<FakeWeapons>();
    vehicle_ = plane_->AddComponent<Vehicle>();
    vehicle_->veh_id = 3;
    vehicle_->flightController = flight_;
    Link(*vehicle_);
    vehicle_->weaponController = weapons_;
    vehicle_->vehicleTuningParts = std::make_shared<VehicleTuningParts>();
    pivot_ = Child("Pivot", vehicle_->gameObject_Pivot);
    crashed_ = Child("Crashed", vehicle_->gameObject_Crashed);
    // The wreck starts hidden, so a test can see a crash reveal it.
    crashed_->SetActive(false);
    Child("Audios", vehicle_->gameObject_Audios);
    Child("Interior", vehicle_->gameObject_Interior);
  }

  // Settings and resources are static and outlive the fixture, so a battle or rain test would
  // otherwise leak into the next one.
  void TearDown() override {
    Settings::gameMode = Settings::GameModes::Campaign;
    Settings::isRaining = false;
    Resources::Clear();
  }

  // Stores the new child's handle in the given vehicle field, which links the part and returns it
  // for checks in one call.
  Object* Child(const std::string& name, ObjectHandle& field) {
    Object& child = world.CreateObject(name);
    child.SetParent(plane_, false);
    field = child.Handle();
    return &child;
  }

  // Keys end in the plane's number, so "tuning_wings_" becomes "tuning_wings_3", matching the
  // veh_id set above.
  void SetLevel(const char* stem, int level) { store.SetInt(std::string(stem) + "3", level); }

  FlightRecord* host_ = nullptr;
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
