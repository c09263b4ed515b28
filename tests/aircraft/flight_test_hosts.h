#pragma once
// Stand-ins for the gameplay controller and the in-flight interface, and for a missile chasing
// the plane, shared by the flight tests: the host answers with settable flags and records every
// alert, launch-button change and end of game it is told about.

#include <vector>

#include "aircraft/flight_controller_host.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class RecordingFlightHost : public FlightHost, public FlightDisplay {
 public:
  bool PlayRunning() const override { return running; }
  bool SpawnFromAir() const override { return from_air; }
  bool WinOrFail() const override { return win_or_fail; }
  void JobComplete(bool win) override {
    job_completes.push_back(win);
    win_or_fail = true;
  }
  bool HasCameraRig() const override { return camera_rig; }
  bool CameraZoomed() const override { return zoomed; }
  void PlayHighAltitudeVoice() override { ++high_altitude_voice; }
  std::vector<TrackedMissile*> EnemyMissiles() override { return missiles; }
  FlightDisplay* Display() override { return has_display ? this : nullptr; }

  void LowAltitude(bool on) override { low_altitude.push_back(on); }
  void LowSpeedAlert(bool on) override { low_speed.push_back(on); }
  void HighAltitudeAlert(bool on) override { high_altitude.push_back(on); }
  void OutOfMapAlert(bool on) override { out_of_map.push_back(on); }
  void ShowLaunchButton(bool shown) override { launch_button.push_back(shown); }

  bool running = true;
  bool from_air = true;
  bool win_or_fail = false;
  bool camera_rig = false;
  bool zoomed = false;
  bool has_display = true;
  int high_altitude_voice = 0;
  std::vector<TrackedMissile*> missiles;
  std::vector<bool> job_completes;
  std::vector<bool> low_altitude;
  std::vector<bool> low_speed;
  std::vector<bool> high_altitude;
  std::vector<bool> out_of_map;
  std::vector<bool> launch_button;
};

class FakeMissile : public TrackedMissile {
 public:
  FakeMissile(Vector3 position, bool stopped) : position_(position), stopped_(stopped) {}
  Vector3 MissilePosition() const override { return position_; }
  bool StoppedTracking() const override { return stopped_; }
  void ClearTarget() override { cleared = true; }
  bool cleared = false;

 private:
  Vector3 position_;
  bool stopped_;
};

}  // namespace kestrel::game
