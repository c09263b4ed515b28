#pragma once
// CameraRigLink: the in-flight camera rig as the plane's record, its flight model and the flight
// buttons use it. The rig derives from it; each user holds a Handle, set by the scene or by
// whoever spawns the plane, and calls only while it is live.

#include "platform/core/component.h"

namespace kestrel::game {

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

}  // namespace kestrel::game
