#pragma once
// EnemyRoute: moves a ground or sea target along its route, a list of world points, at a steady
// speed, facing where it drives; at the last point it starts again from the first (a closed
// patrol) or stops. It drives only during play and only while its target still carries a live
// Enemy, so a sinking ship stops where it was killed.
//
// Promises: no route, one point, a zero or non-finite speed or a repeated point never move the
// target and never produce a non-finite pose.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class EnemyRoute : public Component {
 public:
  void OnFrame() override;

  // Moves the target by `distance` metres along the route.
  void Advance(float distance);

  std::vector<Vector3> route;
  // Metres per second.
  float speed = 10.0f;
  bool loop = true;
  // The point being driven to.
  int next_point = 0;
};

}  // namespace kestrel::game
