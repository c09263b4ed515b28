#pragma once
// CamTouchInt: the cockpit view. While enabled and once its mount is known, each late frame it
// eases its pitch and yaw toward the cockpit mount `target` (roll is copied at once) and takes
// the position of a helper beside the mount, offset forward by the gear-change nudge.
// ResetTHelper makes that helper: a new object "t_helper", a sibling of the mount at its place.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class CamTouchInt : public Component {
 public:
  void OnLateFrame() override;
  void ResetTHelper();

  ObjectHandle target;
  ObjectHandle t_helper;
  bool targetAvailable = false;
  bool gearChangeShake = false;
  int gearShakeDir = 1;
  // Extra forward offset of the nudge.
  float distGear = 0.0f;
};

}  // namespace kestrel::game
