/*
 * Plays a near or a far blast sound when enabled and gives the object back to its pool once kLife
 * has passed. Each OnEnable restarts the clock and arms checkTimer, and OnFrame disarms it before
 * despawning, so one enable leads to one despawn.
 */
#include "weapons/explosion_vfx.h"

#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/core/object.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"

namespace kestrel::game {

void ExplosionVFX::OnEnable() {
  spawn_time = static_cast<float>(GetWorld().Time().Time());
  checkTimer = true;
  PlaySound();
}

void ExplosionVFX::PlaySound() {
  AudioSource* near = near_sound.Get();
  AudioSource* far = far_sound.Get();
  const AudioListener* listener = AudioListener::Active();
  bool distant = false;
  // Without a far sound or an active listener, the blast counts as near.
  if (far != nullptr && listener != nullptr) {
    const float distance = Vector3::Distance(listener->GetObject().GetTransform().Position(),
                                             GetObject().GetTransform().Position());
    // A threshold that is not a number leaves every blast near.
    distant = std::isfinite(distance) && distance > far_distance;
  }
  AudioSource* chosen = distant ? far : near;
  AudioSource* other = distant ? near : far;
  // Stopping the other source keeps a sound left from an earlier enable from overlapping the
  // chosen one.
  if (other != nullptr) {
    other->Stop();
  }
  if (chosen != nullptr) {
    chosen->Play();
  }
}

void ExplosionVFX::OnFrame() {
  if (!checkTimer || static_cast<float>(GetWorld().Time().Time()) - spawn_time <= kLife) {
    return;
  }
  checkTimer = false;
  if (!GetWorld().GetPools().Get(kPool).Despawn(&GetObject())) {
    GetObject().SetActive(false);
  }
}

}  // namespace kestrel::game
