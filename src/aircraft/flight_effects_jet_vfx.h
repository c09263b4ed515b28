#pragma once
// The exhaust effect of one engine: a glowing nozzle, heat haze, afterburner flames stretched
// along the exhaust by the strength, and exhaust smoke. The flight model writes `intensity`
// (0..1) each physics step; the look follows it every frame. The nozzle glow is written on the
// renderer's shared material, so every user of that material glows with the one plane flown.

#include <vector>

#include "platform/anim/particle_system.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::game {

class JetVFX : public Component {
 public:
  static constexpr float kFlameThreshold = 0.1f;
  static constexpr float kSmokeRate = 200.0f;

  // Every smoke system emits 200 particles a second when on, none when off.
  void SmokeVisibility(bool on);

  void OnStart() override;
  void OnFrame() override;

  float intensity = 0.0f;
  // The nozzle renderer; its first material carries the glow ("_EmissionColor").
  Handle<MeshRenderer> mat_jet_engine;
  Handle<Object> heat_haze;
  Handle<Object> pivot_flames;
  std::vector<Handle<ParticleSystem>> particles_smoke;
};

}  // namespace kestrel::game
