#include "weapons/explosion_vfx.h"

#include "platform/core/pools.h"
#include "platform/core/world.h"

namespace kestrel::game {

void ExplosionVFX::OnEnable() {
  spawn_time = static_cast<float>(GetWorld().Time().Time());
  checkTimer = true;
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
