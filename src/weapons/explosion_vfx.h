#pragma once
// ExplosionVFX: on every pooled effect of "Explosions". Each time the effect comes into play it
// notes the time and, 5 s later, goes back to its pool once.

#include "platform/core/component.h"

namespace kestrel::game {

class ExplosionVFX : public Component {
 public:
  static constexpr const char* kPool = "Explosions";
  static constexpr float kLife = 5.0f;

  void OnEnable() override;
  void OnFrame() override;

  float spawn_time = 0.0f;
  bool checkTimer = false;
};

}  // namespace kestrel::game
