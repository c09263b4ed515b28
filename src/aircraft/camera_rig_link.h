#pragma once
// CameraRigLink: the in-flight camera rig as the plane's record, its flight model and the flight
// buttons use it. The rig derives from it; each user holds a Handle, set by the scene or by
// whoever spawns the plane, and calls only while it is live. GameplayCameraRig adds what the
// gameplay set-up asks of it; it sits here so the rig's library need not link the gameplay one.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace kestrel::game {

class Vehicle;

class CameraRigLink : public Component {
 public:
  virtual bool Zoomed() const = 0;
  virtual void Zoom(bool zoom_in) = 0;
  virtual void NextCamera() = 0;
  // The exterior view follows the player's drag while pressed.
  virtual void SetExteriorCamPressed(bool pressed) = 0;
  virtual void CrashCamera() = 0;
  virtual void ExteriorCamera() = 0;
};

// The in-flight camera rig as the gameplay set-up uses it.
class GameplayCameraRig : public CameraRigLink {
 public:
  // Once the player's plane is spawned (null when there is none): takes its mounts and enters
  // the current view.
  virtual void Init(Vehicle* player) = 0;
  // True: the battle's waiting view; false: back to the flight views.
  virtual void IntroCameraMP(bool on) = 0;
  // The player has zoomed at least once (a tutorial step waits for it).
  virtual bool ZoomUsed() const = 0;
  // The current view: 0 chase, 1 cockpit, 2 fixed front, 3 fixed top (the interface shows the
  // instrument display with its panels except in the chase view).
  virtual int CurrentView() const = 0;
  // The failed mission's view, parked beside the wreck copy `fail_vehicle` (null: it stays put).
  virtual void FailCamera(Object* fail_vehicle) = 0;
};

}  // namespace kestrel::game
