#pragma once
// A camera behind the player's plane for runs that draw pictures while the game has no camera
// rig of its own: it sits at the plane's exterior camera mount, looks at the plane's look-at
// point, and eases after the plane's turns so the picture does not shake with every step. The
// scene gets the outdoor light a map is drawn with (sun, sky-coloured background and haze).
// Until the plane is there it looks at the world's origin from above.

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel::app {

class ChaseView : public Component {
 public:
  // Fraction of the way to the mount covered per second; high enough to keep the plane framed.
  static constexpr float kFollowRate = 6.0f;
  static constexpr float kFallbackDistance = 20.0f;
  static constexpr float kFallbackHeight = 5.0f;

  void OnCreate() override;
  void OnLateFrame() override;

 private:
  bool placed_ = false;
};

}  // namespace kestrel::app
