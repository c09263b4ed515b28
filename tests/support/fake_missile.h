#pragma once
// An enemy missile as the plane and its weapons see it, placed and switched by the test.

#include "aircraft/tracked_missile.h"
#include "platform/math/vector.h"

namespace kestrel::testing {

class FakeMissile : public game::TrackedMissile {
 public:
  Vector3 MissilePosition() const override { return position; }
  bool StoppedTracking() const override { return stopped; }
  void ClearTarget() override { cleared = true; }
  Vector3 position;
  bool stopped = false;
  bool cleared = false;
};

}  // namespace kestrel::testing
