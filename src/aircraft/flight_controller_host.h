#pragma once
// What the flight model needs from the running game around it, as interfaces that the gameplay
// controller and the in-flight interface implement: whether play runs, how the mission stands,
// the camera zoom, the radio line, the alert displays and the missiles chasing the player.
// The aircraft library cannot see the gameplay and interface libraries, so they plug in here.
// Either may be missing (showroom, tests, a scene without an interface); the flight model then
// skips what it would have asked for and says so once in the log.

#include <vector>

#include "platform/math/vector.h"

namespace kestrel::game {

// A missile homing on the player's plane.
class TrackedMissile {
 public:
  virtual ~TrackedMissile() = default;
  virtual Vector3 MissilePosition() const = 0;
  virtual bool StoppedTracking() const = 0;
  // The missile flies on without guidance.
  virtual void ClearTarget() = 0;
};

// The in-flight interface's alert panels and launch button.
class FlightDisplay {
 public:
  virtual ~FlightDisplay() = default;
  virtual void LowAltitude(bool on) = 0;
  virtual void LowSpeedAlert(bool on) = 0;
  virtual void HighAltitudeAlert(bool on) = 0;
  virtual void OutOfMapAlert(bool on) = 0;
  virtual void ShowLaunchButton(bool shown) = 0;
};

// The running gameplay controller as the flight model sees it. One at a time, set by the
// gameplay controller while it lives and cleared (SetCurrent(nullptr)) before it goes.
class FlightHost {
 public:
  virtual ~FlightHost() = default;

  static FlightHost* Current();
  static void SetCurrent(FlightHost* host);

  // Play has started and is not over.
  virtual bool PlayRunning() const = 0;
  // The plane starts in the air rather than on the carrier.
  virtual bool SpawnFromAir() const = 0;
  // The mission has already been won or failed.
  virtual bool WinOrFail() const = 0;
  virtual void JobComplete(bool win) = 0;
  virtual bool HasCameraRig() const = 0;
  virtual bool CameraZoomed() const = 0;
  // The radio plays the line once per game; calling again is harmless.
  virtual void PlayHighAltitudeVoice() = 0;
  virtual std::vector<TrackedMissile*> EnemyMissiles() = 0;
  // Null when the scene has no in-flight interface.
  virtual FlightDisplay* Display() = 0;
};

}  // namespace kestrel::game
