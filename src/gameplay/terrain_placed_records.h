#pragma once
// Data that a map, mission or wave scene places for behaviour written elsewhere to bring to
// life. WaveTarget sits on each target object of a wave: what it is, which template makes it,
// and the path it follows (the enemy behaviours read it). Data only.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class WaveTarget : public Component {
 public:
  // Static 0, Flying 1, GroundMoving 2, SeaMoving 3.
  int kind = 0;
  // Resource path of the template that makes this target.
  std::string template_path;
  // Stands on the ground (or floats at sea level): its height is found when it is made.
  bool on_ground = true;
  // World points it moves through in order, starting at its own position; empty = stays put.
  std::vector<Vector3> route;
  bool loop_route = false;
};

}  // namespace kestrel::game
