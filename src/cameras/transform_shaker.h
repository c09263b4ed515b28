#pragma once
// TransformShaker: shakes its object's local position about where it started, for a plane
// model's missile launch. Shake(t) starts a shake of t seconds that builds up over its first
// fifth and dies down after; between shakes the object sits at its starting place.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class TransformShaker : public Component {
 public:
  void OnStart() override;
  void OnFrame() override;
  void Shake(float seconds);

  bool isShaking = false;
  float shakeAmount = 0.1f;
  float shakeSpeed = 1.0f;
  Vector3 originalPosition;
  float noiseSeedX = 0.0f;
  float noiseSeedY = 0.0f;
  float initShake_time = 0.0f;
  float currShakeDuration = 0.0f;
};

}  // namespace kestrel::game
