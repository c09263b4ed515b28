/*
 * Runs one flare from launch to return: Init starts the effects and stamps the launch time, and
 * OnFrame does nothing until that stamp is more than kLife old.
 */
#include "weapons/flare.h"

#include <cmath>

#include "platform/core/pools.h"
#include "platform/core/world.h"

namespace kestrel::game {

void Flare::Init(Vector3 vel) {
  for (ParticleSystem* system : {flare.Get(), sparks.Get()}) {
    if (system != nullptr) {
      system->Play();
    }
  }
  launch_time = static_cast<float>(GetWorld().Time().Time());
  // A velocity with a non-finite part is dropped, and the body keeps the one it had.
  if (RigidBody* body = rb.Get();
      body != nullptr && std::isfinite(vel.x) && std::isfinite(vel.y) && std::isfinite(vel.z)) {
    body->SetVelocity(vel);
  }
  if (AudioSource* sound = flareSound.Get()) {
    sound->Play();
  }
  launched = true;
}

void Flare::OnFrame() {
  if (!launched || static_cast<float>(GetWorld().Time().Time()) - launch_time <= kLife) {
    return;
  }
  for (ParticleSystem* system : {flare.Get(), sparks.Get()}) {
    if (system != nullptr) {
      system->Stop();
    }
  }
  launched = false;
  // If the pool does not take the flare, it is switched off instead.
  if (!GetWorld().GetPools().Get(kPool).Despawn(&GetObject())) {
    GetObject().SetActive(false);
  }
}

}  // namespace kestrel::game
