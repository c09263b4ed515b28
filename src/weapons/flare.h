#pragma once
// Flare: one decoy flare of a salvo, pooled in "Weapons" as "flare0". Init lights it and hands
// its rigid body the plane's velocity (the template's mass, drag and gravity carry it away); it
// goes back to its pool 10 s later. The decoy itself is the salvo breaking the missiles' track;
// the flare attracts nothing.

#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/physics/rigid_body.h"

namespace kestrel::game {

class Flare : public Component {
 public:
  static constexpr const char* kPool = "Weapons";
  static constexpr const char* kTemplate = "flare0";
  static constexpr float kLife = 10.0f;

  void OnFrame() override;

  void Init(Vector3 vel);

  Handle<ParticleSystem> flare;
  Handle<ParticleSystem> sparks;
  float launch_time = 0.0f;
  bool launched = false;
  Handle<RigidBody> rb;
  Handle<AudioSource> flareSound;
};

}  // namespace kestrel::game
