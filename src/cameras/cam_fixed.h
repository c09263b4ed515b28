#pragma once
// CamFixed: the fixed-mount view. While enabled it puts its object at the mount `target` each
// late frame, rotation first. The rig points it at the plane's front or top mount.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class CamFixed : public Component {
 public:
  void OnLateFrame() override;

  ObjectHandle target;
};

}  // namespace kestrel::game
