#pragma once
// What the control mapping and the flight buttons need from the running game: whether play runs
// and the controls are live, the plane being flown (its flight model and weapons), the camera
// rig, the on-screen thumb stick and a few calls into the in-flight interface. The gameplay
// controller implements it and sets it while it lives; each piece may be missing, and the
// controls then do nothing with it (see each user).

namespace kestrel::game {

class FlightController;

class PlaneWeapons {
 public:
  virtual ~PlaneWeapons() = default;
  virtual void FireMissile() = 0;
  virtual void FireMachineGun(bool fire) = 0;
  virtual void FireFlares() = 0;
  virtual void UnlockCurrentTarget() = 0;
};

class CameraRig {
 public:
  virtual ~CameraRig() = default;
  virtual bool Zoomed() const = 0;
  virtual void Zoom(bool zoom_in) = 0;
  virtual void NextCamera() = 0;
  // The exterior view follows the player's drag while pressed.
  virtual void SetExteriorCamPressed(bool pressed) = 0;
};

// Both in -1..1.
class ThumbStick {
 public:
  virtual ~ThumbStick() = default;
  virtual float JoystickX() const = 0;
  virtual float JoystickY() const = 0;
};

class ControlHost {
 public:
  virtual ~ControlHost() = default;

  // Cleared (SetCurrent(nullptr)) before the host goes.
  static ControlHost* Current();
  static void SetCurrent(ControlHost* host);

  virtual bool PlayRunning() const = 0;
  // Cleared during the opening cinematic.
  virtual bool ControlsAvailable() const = 0;
  // The parts of the plane being flown; null when it lacks them or there is none.
  virtual FlightController* CurrentFlight() = 0;
  virtual PlaneWeapons* CurrentWeapons() = 0;
  virtual CameraRig* Cameras() = 0;
  virtual ThumbStick* Stick() = 0;
  // The in-flight interface is there.
  virtual bool HasInterface() const = 0;
  // A tutorial panel, a result panel or the calibration overlay is up (not the pause panel).
  virtual bool AnyPanelActiveWithoutPausePanel() const = 0;
  virtual void ShowCalibratingTextFor2Seconds() = 0;
  // Whether the interface moves the throttle slider to follow the plane.
  virtual void SetUpdateSliderThrottle(bool update) = 0;
};

}  // namespace kestrel::game
