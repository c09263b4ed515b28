#pragma once
// ExplosionVFX: on every pooled effect of "Explosions". Each time the effect comes into play it
// notes the time and, 5 s later, goes back to its pool once.
//
// It also picks the effect's sound as it comes into play: the near one (the sharp blast), or,
// when the listener is more than `far_distance` away and the effect has one, the far one (the
// low rumble that carries). An effect with neither is silent; without a listener it is near.

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kestrel::game {

class ExplosionVFX : public Component {
 public:
  static constexpr const char* kPool = "Explosions";
  static constexpr float kLife = 5.0f;
  // Past about a quarter of a kilometre a blast no longer cracks: the air has taken its
  // highs and what arrives, most of a second late, is a rumble. Nearer than that the fight is
  // close enough that the sharp sound belongs to what the player sees.
  static constexpr float kFarDistance = 250.0f;

  void OnEnable() override;
  void OnFrame() override;

  float spawn_time = 0.0f;
  bool checkTimer = false;
  Handle<AudioSource> near_sound;
  Handle<AudioSource> far_sound;
  float far_distance = kFarDistance;

 private:
  void PlaySound();
};

}  // namespace kestrel::game
