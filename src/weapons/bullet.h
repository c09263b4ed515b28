#pragma once
// Bullet: the machine-gun round, pooled in "Weapons" as "bullet0". Once Initiate marks it
// launched it flies straight along its forward axis at `speed`, meets what its swept path
// crosses and returns to its pool 5 s after launch. It damages only targets tagged "Enemy";
// water and ground end it with their splash effect; anything else it flies through.
//
// Promises: one round deals its hit once; its end runs once (a despawned round hears nothing).

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "weapons/round_contact.h"

namespace kestrel::game {

class Bullet : public Component {
 public:
  static constexpr const char* kPool = "Weapons";
  static constexpr const char* kTemplate = "bullet0";
  static constexpr float kLife = 5.0f;

  void OnFrame() override;

  void Initiate();
  void Despawn();

  float speed = 20.0f;
  // Kept for content; the life is kLife.
  float lifetime = 5.0f;
  bool launched = false;
  float hit_power = 5.0f;
  float launch_time = 0.0f;
  int mpShooterId = -1;
  ObjectHandle tempExplosionVfx;

 private:
  // True when the contact ended the round.
  bool Meet(const RoundContact& contact, Vector3 at);
  void SpawnEffect(const char* name, Vector3 at);

  float flown_ = 0.0f;
};

}  // namespace kestrel::game
