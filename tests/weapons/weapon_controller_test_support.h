/*
 * SetUp adds the gameplay, radio and screen fakes to the world that the base fixture has built. A
 * test then calls MakeArmedPlane, which wires body, flight model, Vehicle and WeaponController
 * together and starts the vehicle, and adds wave targets or incoming missiles as it needs them.
 * Frames and Seconds advance that world in 0.01 s steps. Some public fields of the fakes are
 * inputs the test sets, such as the crosshair; others, such as radio lines, recharge fills and
 * marker locks, are the results it reads.
 */
#pragma once
// The player's weapons on a test plane: the projectile fixture's world and pools, a plane with
// its record, a flight model that does not fly (the plane holds still where the test puts it)
// and a WeaponController on two pylons and a muzzle, set up as the record sets it up for a
// flight. Stand-ins record what the weapons tell the flight screen, the radio, the controller
// and the targets' markers.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aircraft/aircraft_kinds.h"
#include "aircraft/flight_kinds.h"
#include "aircraft/gameplay_link.h"
#include "aircraft/vehicle.h"
#include "cameras/camera_kinds.h"
#include "support/fake_missile.h"
#include "support/quiet_radio.h"
#include "weapons/weapon_controller.h"
#include "weapons_test_support.h"

namespace kestrel::game::testing {

class PlaneGameplay : public GameplayLink {
 public:
  bool SpawnFromAir() const override { return true; }
  bool WinOrFail() const override { return win_or_fail; }
  // Latches win_or_fail for a loss as well as a win, so WinOrFail() tells that the job has ended
  // and `results` tells how. Repeated calls each leave an entry.
  void JobComplete(bool win) override {
    results.push_back(win);
    win_or_fail = true;
  }
  int MapId() const override { return 0; }
  Object* RespawnPoint(int) override { return nullptr; }
  void AddMultiplayerDeath() override { ++deaths; }
  void AddPointsToTeam() override {}
  // Returned by value, so a caller going through the list is not disturbed when AddIncoming
  // appends to `missiles`.
  std::vector<Handle<TrackedMissile>> EnemyMissiles() const override { return missiles; }

  bool win_or_fail = false;
  std::vector<bool> results;
  int deaths = 0;
  std::vector<Handle<TrackedMissile>> missiles;
};

class PilotRadio : public kestrel::testing::QuietRadio {
 public:
  // The strings are the keys Lines() counts by, so a changed spelling has to change in the tests
  // too.
  void PlayMachinegunOverheat() override { lines.push_back("overheat"); }
  void PlayDamagedLite() override { lines.push_back("damaged lite"); }
  void PlayDamagedHeavy() override { lines.push_back("damaged heavy"); }
  std::vector<std::string> lines;
};

class FakeWeaponsScreen : public WeaponsScreenLink {
 public:
  std::optional<Vector2> CrosshairLocal() const override { return crosshair; }
  std::optional<Vector2> CrosshairViewport() const override { return viewport; }
  float ScaleByWidth(float units) const override { return units * width_scale; }
  // Keeps the history of each display, not just the latest fill, so a test can follow a recharge
  // as it progresses. A display that was never reported has no entry in the map.
  bool SetRecharge(RechargeDisplay display, float fill) override {
    fills[display].push_back(fill);
    return true;
  }
  void MissileAlert(bool on) override { alert = on; }

  // Starts with a value while `viewport` starts empty: a test without a crosshair resets this one,
  // a test with a viewport position sets the other.
  std::optional<Vector2> crosshair = Vector2();
  std::optional<Vector2> viewport;
  float width_scale = 1.0f;
  std::map<RechargeDisplay, std::vector<float>> fills;
  bool alert = false;
};

class FakeMarker : public EnemyMarker {
 public:
  void SetTeamMate() override { team_mate = true; }
  bool TeamMate() const override { return team_mate; }
  bool Placed() const override { return true; }
  Vector2 LocalPosition() const override { return position; }
  void TargetLock() override { locked = true; }
  // Counts calls, not lost locks: freeing a marker that was not locked still raises `frees`.
  void TargetFree() override {
    locked = false;
    ++frees;
  }
  void SetNameAndCountry(const std::string&, const std::string&) override {}

  Vector2 position;
  bool team_mate = false;
  bool locked = false;
  int frees = 0;
};

class WeaponControllerTest : public WeaponsTest {
 protected:
  static constexpr double kFrame = 0.01;
  // High above height 0, where MakeGround puts the top of its slab.
  static inline const Vector3 kPlanePosition{0.0f, 500.0f, 0.0f};

  void SetUp() override {
    // Has to come first: it creates the controller object that Find looks up below and makes the
    // world current.
    WeaponsTest::SetUp();
    RegisterFlightKinds();
    RegisterAircraftKinds();
    RegisterCameraKinds();
    ComponentKinds::Register<PlaneGameplay>("PlaneGameplay");
    ComponentKinds::Register<PilotRadio>("PilotRadio");
    ComponentKinds::Register<FakeWeaponsScreen>("FakeWeaponsScreen");
    ComponentKinds::Register<FakeMarker>("FakeMarker");
    ComponentKinds::Register<kestrel::testing::FakeMissile>("kestrel::testing::FakeMissile");
    Object& controller = *world_.Find(WeaponsGameplayLink::kObjectName);
    plane_gameplay_ = controller.AddComponent<PlaneGameplay>();
    radio_ = controller.AddComponent<PilotRadio>();
    screen_ = world_.CreateObject("FlightScreen").AddComponent<FakeWeaponsScreen>();
  }

  // The plane at kPlanePosition facing +z, with its weapons set up for a flight.
  WeaponController& MakeArmedPlane(bool with_pylons = true) {
    Object& plane = world_.CreateObject("PlayerPlane");
    plane.SetTag("Player");
    plane.GetTransform().SetPosition(kPlanePosition);
    plane.AddComponent<SphereCollider>()->radius = 2.0f;
    body_ = plane.AddComponent<RigidBody>();
    body_->use_gravity = false;
    body_->SetKinematic(true);

    flight_ = plane.AddComponent<FlightController>();
    // The plane holds still (a kinematic body, a flight model that does not fly): the weapons
    // only read them.
    flight_->SetEnabled(false);
    vehicle_ = plane.AddComponent<Vehicle>();
    vehicle_->flightController = flight_;
    weapons_ = plane.AddComponent<WeaponController>();
    weapons_->vehicle = vehicle_;
    weapons_->flightController = flight_;
    // Without pylons both missile spawn handles keep their defaults; the muzzle is mounted either
    // way.
    if (with_pylons) {
      weapons_->missile_spawn_l = Mount(plane, "missile_spawn_l", {-3.0f, -1.0f, 0.0f}).Handle();
      weapons_->missile_spawn_r = Mount(plane, "missile_spawn_r", {3.0f, -1.0f, 0.0f}).Handle();
    }
    // Five units ahead of the centre, at (0, 500, 5) in the world, so outside the plane's own
    // collider of radius 2.
    weapons_->machinegun_transform = Mount(plane, "Muzzle", {0.0f, 0.0f, 5.0f}).Handle();
    vehicle_->weaponController = weapons_;
    PlaneLinks links;
    links.main = plane_gameplay_;
    links.radioVoice = radio_;
    // The links and the cross-references above are in place before Init starts the vehicle, so
    // nothing Init reads from them is still unset.
    vehicle_->Link(links);
    vehicle_->Init(Vehicle::kModeFlown);
    return *weapons_;
  }
  Object& Mount(Object& plane, const char* name, Vector3 local) {
    Object& mount = world_.CreateObject(name);
    mount.SetParent(&plane, false);
    // Set after the parent, so `local` is measured from the plane and not from the world's origin.
    mount.GetTransform().SetLocalPosition(local);
    return mount;
  }

  // A target of the running wave at `position`, with its marker at `marker`.
  FakeMarker& AddWaveTarget(Vector3 position, Vector2 marker) {
    Enemy& enemy = MakeTarget(position);
    FakeMarker* shown = world_.CreateObject("Marker").AddComponent<FakeMarker>();
    shown->position = marker;
    enemy.enemy_crosshair = Handle<EnemyMarker>(shown);
    // The order of calls gives the index WaveTarget takes: the first target added is 0.
    missile_list_->wave.push_back(enemy.GetObject().Handle());
    return *shown;
  }
  Object* WaveTarget(size_t index) const { return missile_list_->wave.at(index).Get(); }

  kestrel::testing::FakeMissile& AddIncoming(Vector3 position) {
    auto* missile = world_.CreateObject("Incoming").AddComponent<kestrel::testing::FakeMissile>();
    // Sets the fake's own field; the transform of its object is left alone. The missile is
    // reported by EnemyMissiles() and does not enter missile_list_->listed.
    missile->position = position;
    plane_gameplay_->missiles.push_back(Handle<TrackedMissile>(missile));
    return *missile;
  }

  void Frames(int count) { stepper_.Step(count, kFrame); }
  // Rounds because the quotient can fall just short of a whole number: 0.29 / 0.01 gives
  // 28.999..., which a plain cast would cut to 28 frames instead of 29.
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
  float Now() const { return static_cast<float>(world_.Time().Time()); }
  // Matches whole lines: "damaged" alone counts none, since the radio writes "damaged lite" and
  // "damaged heavy".
  int Lines(const std::string& line) const {
    return static_cast<int>(std::count(radio_->lines.begin(), radio_->lines.end(), line));
  }

  PlaneGameplay* plane_gameplay_ = nullptr;
  PilotRadio* radio_ = nullptr;
  FakeWeaponsScreen* screen_ = nullptr;
  // This pointer and the three below are null until MakeArmedPlane runs, and a second call points
  // them at the newer plane.
  RigidBody* body_ = nullptr;
  FlightController* flight_ = nullptr;
  Vehicle* vehicle_ = nullptr;
  WeaponController* weapons_ = nullptr;
};

}  // namespace kestrel::game::testing
