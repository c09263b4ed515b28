/*
 * Turns one strength value into nozzle glow, flames and haze: the material is prepared at start,
 * and each frame reads the strength afresh, so a writer only has to set the field.
 */
#include "aircraft/flight_effects_jet_vfx.h"

#include "platform/math/scalar.h"
#include "platform/render/material.h"

namespace kestrel::game {

namespace {

constexpr float kGlow = 5.0f;

void ShowWhenDifferent(Object* object, bool shown) {
  if (object != nullptr && object->ActiveSelf() != shown) {
    object->SetActive(shown);
  }
}

}  // namespace

void JetVFX::SmokeVisibility(bool on) {
  for (const Handle<ParticleSystem>& handle : particles_smoke) {
    if (ParticleSystem* smoke = handle.Get()) {
      smoke->settings.rate_over_time = on ? kSmokeRate : 0.0f;
    }
  }
}

void JetVFX::OnStart() {
  MeshRenderer* renderer = mat_jet_engine.Get();
  if (Material* material = renderer != nullptr ? renderer->SharedMaterial() : nullptr) {
    // The colour written in OnFrame needs this shader keyword to show as emission.
    material->EnableKeyword("_EMISSION");
  }
}

void JetVFX::OnFrame() {
  const bool burning = intensity > kFlameThreshold;
  ShowWhenDifferent(heat_haze.Get(), burning);
  if (Object* flames = pivot_flames.Get()) {
    flames->SetActive(burning);
    flames->GetTransform().SetLocalScale(Vector3(1.0f, 1.0f, intensity));
  }
  MeshRenderer* renderer = mat_jet_engine.Get();
  if (Material* material = renderer != nullptr ? renderer->SharedMaterial() : nullptr) {
    // Strength 0.5 gives 2.5 per channel and 1 gives 5. The clamp limits only the glow; the flame
    // length above uses the raw strength.
    const float c = Clamp01(intensity) * kGlow;
    material->SetColor("_EmissionColor", Color(c, c, c, kGlow));
  }
}

}  // namespace kestrel::game
