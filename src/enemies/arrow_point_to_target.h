#pragma once
// ArrowPointToTarget: the 3D arrow that hangs near the player's plane and points at one target.
// Each target takes one from the pool "Arrows" at its start and hands it back when it dies or
// leaves. Each frame while it has both ends it sits `distanceOffset` metres from the plane's
// arrow pivot along the line to the target and points along that line, at the target.
//
// Promises: a target on the pivot itself, a gone end or a non-finite pose never moves the arrow
// to a non-finite place; Disable is safe to call again and on an arrow that no pool handed out
// (it is then only switched off).

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class ArrowPointToTarget : public Component {
 public:
  static constexpr const char* kPool = "Arrows";
  static constexpr const char* kTemplate = "3darrow";

  void OnLateFrame() override;

  void Init(Object* mTarget, Object* mPlayer);
  // Clears both ends and returns the arrow to its pool.
  void Disable();
  // A team mate's arrow turns blue and glows, on a material of its own.
  void SetTeamMate();
  // Places the arrow now; false when an end is missing or the pose is unusable.
  bool Point();

  ObjectHandle target;
  ObjectHandle player;
  float distanceOffset = 1.0f;
};

}  // namespace kestrel::game
