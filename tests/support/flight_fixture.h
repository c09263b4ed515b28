#pragma once
// The shared flight fixture of the plane tests and the flight benchmark. FlightSky is a world to
// fly in: its physics, a frame stepper with a fake clock, an in-memory profile, play open, and
// recording stand-ins for every link a plane and its controls hold (gameplay controller,
// in-flight interface, camera rig, radio, weapons). The stand-ins answer from, and write what
// they are told into, one FlightRecord, so a test reads a single journal. MakeCube builds the
// test plane most flight tests use: a 2 m cube of 1000 kg facing +z with its flight model linked.

#include <string>
#include <vector>

#include "aircraft/camera_rig_link.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/flight_kinds.h"
#include "aircraft/gameplay_link.h"
#include "aircraft/plane_links.h"
#include "aircraft/tracked_missile.h"
#include "aircraft/vehicle.h"
#include "aircraft/weapons_link.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "support/fake_missile.h"
#include "support/quiet_radio.h"

namespace kestrel::testing {

// What the stand-ins answer and what they were told.
struct FlightRecord {
  // Answers.
  bool from_air = true;
  bool win_or_fail = false;
  int map_id = 1;
  ObjectHandle respawn_point;
  bool zoomed = false;
  bool panel_up = false;
  std::vector<Handle<game::TrackedMissile>> missiles;

  // Told.
  std::vector<bool> job_complete;
  int asked_spawn_point = -100;
  int deaths = 0;
  int team_points = 0;
  int crash_camera = 0;
  int exterior_camera = 0;
  bool respawning_shown = false;
  std::vector<bool> low_altitude;
  std::vector<bool> low_speed;
  std::vector<bool> high_altitude;
  std::vector<bool> out_of_map;
  std::vector<bool> launch_button;
  std::vector<bool> throttle_slider;
  int high_altitude_voice = 0;
  std::vector<std::string> radio_texts;
  bool update_slider = true;
  // Weapon, camera and interface actions in the order they came.
  std::vector<std::string> calls;

  int Failures() const {
    int failures = 0;
    for (bool win : job_complete) {
      failures += win ? 0 : 1;
    }
    return failures;
  }
  static bool Last(const std::vector<bool>& told) { return !told.empty() && told.back(); }
};

class FakeGameplay : public game::GameplayLink {
 public:
  bool SpawnFromAir() const override { return record->from_air; }
  bool WinOrFail() const override { return record->win_or_fail; }
  void JobComplete(bool win) override {
    record->job_complete.push_back(win);
    record->win_or_fail = true;
  }
  int MapId() const override { return record->map_id; }
  Object* RespawnPoint(int id) override {
    record->asked_spawn_point = id;
    return record->respawn_point.Get();
  }
  void AddMultiplayerDeath() override { ++record->deaths; }
  void AddPointsToTeam() override { ++record->team_points; }
  std::vector<Handle<game::TrackedMissile>> EnemyMissiles() const override {
    return record->missiles;
  }
  FlightRecord* record = nullptr;
};

class FakeFlightDisplay : public game::FlightDisplayLink {
 public:
  void LowAltitude(bool on) override { record->low_altitude.push_back(on); }
  void LowSpeedAlert(bool on) override { record->low_speed.push_back(on); }
  void HighAltitudeAlert(bool on) override { record->high_altitude.push_back(on); }
  void OutOfMapAlert(bool on) override { record->out_of_map.push_back(on); }
  void ShowLaunchButton(bool shown) override { record->launch_button.push_back(shown); }
  void ShowThrottleSlider(bool shown) override { record->throttle_slider.push_back(shown); }
  void ShowRespawning(bool respawning) override { record->respawning_shown = respawning; }
  bool AnyPanelActiveWithoutPausePanel() const override { return record->panel_up; }
  void ShowCalibratingTextFor2Seconds() override { record->calls.push_back("calibrating text"); }
  void SetUpdateSliderThrottle(bool update) override { record->update_slider = update; }
  FlightRecord* record = nullptr;
};

class FakeCameraRig : public game::CameraRigLink {
 public:
  bool Zoomed() const override { return record->zoomed; }
  void Zoom(bool zoom_in) override {
    record->zoomed = zoom_in;
    record->calls.push_back(zoom_in ? "zoom in" : "zoom out");
  }
  void NextCamera() override { record->calls.push_back("next camera"); }
  void SetExteriorCamPressed(bool pressed) override {
    record->calls.push_back(pressed ? "cam drag" : "cam drag end");
  }
  void CrashCamera() override { ++record->crash_camera; }
  void ExteriorCamera() override { ++record->exterior_camera; }
  FlightRecord* record = nullptr;
};

class FakeRadio : public QuietRadio {
 public:
  void PlayText(const std::string& key) override { record->radio_texts.push_back(key); }
  void PlayHighAltitude() override { ++record->high_altitude_voice; }
  FlightRecord* record = nullptr;
};

// Weapons with plain values; the fire calls go into the record when there is one.
class FakeWeapons : public game::VehicleWeapons {
 public:
  void Init() override { ++init_calls; }
  float Health() const override { return health; }
  void SetHealth(float value) override { health = value; }
  void SetInitHealth(float value) override { init_health = value; }
  game::WeaponLoadout Loadout() const override { return loadout; }
  void SetLoadout(const game::WeaponLoadout& value) override { loadout = value; }
  void StopSounds() override { ++stop_sounds; }
  void FireMissile() override { Note("missile"); }
  void FireMachineGun(bool fire) override { Note(fire ? "gun on" : "gun off"); }
  void FireFlares() override { Note("flares"); }
  void UnlockCurrentTarget() override { Note("unlock"); }
  void Hit(float power) override { health -= power; }
  int MachineGunRounds() const override { return rounds; }
  int FlaresLeft() const override { return flares_left; }
  float MachineGunHealth() const override { return gun_health; }

  int init_calls = 0;
  int rounds = 999;
  int flares_left = 4;
  float gun_health = 1.0f;
  float health = 100.0f;
  float init_health = 0.0f;
  game::WeaponLoadout loadout{1000.0f, 2.0f, 0, 4, 10.0f};
  int stop_sounds = 0;
  FlightRecord* record = nullptr;

 private:
  void Note(const char* call) {
    if (record != nullptr) {
      record->calls.push_back(call);
    }
  }
};

class FlightSky {
 public:
  static constexpr float kCubeMass = 1000.0f;

  explicit FlightSky(double step = 0.02) : step_(step) {
    RegisterPhysicsComponents();
    game::RegisterFlightKinds();
    Prefs::SetCurrent(&store);
    game::Settings::gameMode = game::Settings::GameModes::Campaign;
    game::Settings::SetControls(1);
    game::Settings::SetControlsMobile(0);
    game::PlayState::Reset();
    game::PlayState::global_go = true;
    world.MakeCurrent();
    world.Time().SetFixedStep(step);
    Object& links = world.CreateObject("MainGameplay");
    gameplay = links.AddComponent<FakeGameplay>();
    display = links.AddComponent<FakeFlightDisplay>();
    cameras = links.AddComponent<FakeCameraRig>();
    radio = links.AddComponent<FakeRadio>();
    gameplay->record = &host;
    display->record = &host;
    cameras->record = &host;
    radio->record = &host;
  }
  ~FlightSky() {
    game::PlayState::Reset();
    game::Settings::gameMode = game::Settings::GameModes::Campaign;
    Prefs::SetCurrent(nullptr);
  }
  FlightSky(const FlightSky&) = delete;
  FlightSky& operator=(const FlightSky&) = delete;

  game::PlaneLinks Links() const { return {gameplay, cameras, display, radio}; }
  void Link(game::FlightController& flight) const {
    flight.main = gameplay;
    flight.cameraController = cameras;
    flight.uIManager = display;
    flight.radioVoice = radio;
  }
  void Link(game::Vehicle& vehicle) const { vehicle.Link(Links()); }

  // A 2 m cube facing +z with a body and a linked flight model; the caller tunes it and calls
  // Init, which air-starts it at 40 m/s while `host.from_air` holds.
  game::FlightController& MakeCube(Vector3 position = Vector3(0.0f, 500.0f, 0.0f)) {
    Object& plane = world.CreateObject("plane");
    plane.GetTransform().SetPosition(position);
    plane.AddComponent<BoxCollider>()->size = Vector3(2.0f, 2.0f, 2.0f);
    body = plane.AddComponent<RigidBody>();
    body->SetMass(kCubeMass);
    body->never_sleep = true;
    game::FlightController* flight = plane.AddComponent<game::FlightController>();
    Link(*flight);
    return *flight;
  }

  void SetStep(double step) {
    step_ = step;
    world.Time().SetFixedStep(step);
  }
  double Step() const { return step_; }
  void Frames(int count) { stepper.Step(count, step_); }

  MemoryPreferenceStore store;
  FlightRecord host;
  World world;
  PhysicsWorld physics{world};
  FrameStepper stepper{world};
  FakeGameplay* gameplay = nullptr;
  FakeFlightDisplay* display = nullptr;
  FakeCameraRig* cameras = nullptr;
  FakeRadio* radio = nullptr;
  // The body of the last cube made.
  RigidBody* body = nullptr;

 private:
  double step_;
};

}  // namespace kestrel::testing
