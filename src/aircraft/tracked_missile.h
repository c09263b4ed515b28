#pragma once
// TrackedMissile: a missile homing on the player's plane, as the plane's evasive loop sees it.
// The missile behaviour derives from it; the gameplay controller lists the live ones.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class TrackedMissile : public Component {
 public:
  virtual Vector3 MissilePosition() const = 0;
  virtual bool StoppedTracking() const = 0;
  // The missile flies on without guidance.
  virtual void ClearTarget() = 0;
};

}  // namespace kestrel::game
