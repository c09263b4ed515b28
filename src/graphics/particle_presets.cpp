/*
 * Builds eight particle effects in code and registers each under a name. Each maker function
 * starts from default ParticleSettings and changes only what its effect needs. Two parallel arrays
 * pair names with makers by position, and RegisterParticlePresets walks them together.
 */
#include "graphics/particle_presets.h"

#include <iterator>

#include "platform/anim/particle_settings.h"

namespace kestrel::game {
namespace {

// The order must match kMakers, entry for entry.
constexpr std::string_view kNames[] = {"engine_exhaust", "wing_vapour",  "smoke_trail", "fire",
                                       "explosion",      "water_splash", "rain",        "snow"};

// Emits steadily over time: 120 a second living at most 0.4 seconds means about 48 alive at once.
// World space leaves emitted particles behind as the emitter moves on.
ParticleSettings EngineExhaust() {
  ParticleSettings s;
  s.start_lifetime = {0.25f, 0.4f};
  s.start_speed = {18.0f, 24.0f};
  s.start_size = {0.5f, 0.7f};
  s.start_color = {1.0f, 0.75f, 0.4f, 0.8f};
  s.end_color = {0.4f, 0.4f, 0.45f, 0.0f};
  s.end_size = 2.5f;
  s.rate_over_time = 120.0f;
  s.shape = EmitterShape::kCone;
  s.shape_radius = 0.2f;
  s.shape_angle = 6.0f;
  s.simulation_space = SimulationSpace::kWorld;
  return s;
}

// Emits by distance alone, so a still emitter makes none and the spacing along the path stays even
// at any speed.
ParticleSettings WingVapour() {
  ParticleSettings s;
  s.start_lifetime = {0.4f, 0.6f};
  s.start_speed = {0.0f, 0.5f};
  s.start_size = {0.4f, 0.6f};
  s.start_color = {1.0f, 1.0f, 1.0f, 0.5f};
  s.end_color = {1.0f, 1.0f, 1.0f, 0.0f};
  s.end_size = 1.8f;
  s.rate_over_time = 0.0f;
  s.rate_over_distance = 10.0f;
  s.shape = EmitterShape::kSphere;
  s.shape_radius = 0.1f;
  s.simulation_space = SimulationSpace::kWorld;
  return s;
}

// Mixes both rates, so a still source keeps smoking. At 200 units a second it emits 405 a second,
// about 1215 alive over 3 seconds, which fits under the raised limit of 2000.
ParticleSettings SmokeTrail() {
  ParticleSettings s;
  s.start_lifetime = {2.0f, 3.0f};
  s.start_speed = {0.0f, 0.4f};
  s.start_size = {0.6f, 0.9f};
  s.start_color = {0.85f, 0.85f, 0.85f, 0.7f};
  s.end_color = {0.5f, 0.5f, 0.5f, 0.0f};
  s.end_size = 4.0f;
  s.rate_over_time = 5.0f;
  s.rate_over_distance = 2.0f;
  s.shape = EmitterShape::kSphere;
  s.shape_radius = 0.2f;
  s.simulation_space = SimulationSpace::kWorld;
  s.max_particles = 2000;
  return s;
}

// The negative gravity is opposite in sign to the splash's, so flames drift up where drops fall.
ParticleSettings Fire() {
  ParticleSettings s;
  s.start_lifetime = {0.6f, 1.0f};
  s.start_speed = {1.5f, 3.0f};
  s.start_size = {1.0f, 1.6f};
  s.start_color = {1.0f, 0.55f, 0.1f, 0.9f};
  s.end_color = {0.3f, 0.1f, 0.05f, 0.0f};
  s.end_size = 0.4f;
  s.gravity = -0.15f;
  s.rate_over_time = 40.0f;
  s.shape = EmitterShape::kCone;
  s.shape_radius = 1.0f;
  s.shape_angle = 10.0f;
  s.simulation_space = SimulationSpace::kWorld;
  return s;
}

// With no rate and no looping, the burst of 60 is the whole effect, and its last particle is gone
// within 1.2 seconds of it.
ParticleSettings Explosion() {
  ParticleSettings s;
  s.duration = 1.0f;
  s.looping = false;
  s.start_lifetime = {0.5f, 1.2f};
  s.start_speed = {6.0f, 14.0f};
  s.start_size = {1.5f, 3.0f};
  s.start_color = {1.0f, 0.8f, 0.35f, 1.0f};
  s.end_color = {0.25f, 0.2f, 0.2f, 0.0f};
  s.end_size = 2.0f;
  s.drag = 2.0f;
  s.rate_over_time = 0.0f;
  s.burst = 60;
  s.shape = EmitterShape::kSphere;
  s.shape_radius = 0.5f;
  s.simulation_space = SimulationSpace::kWorld;
  return s;
}

ParticleSettings WaterSplash() {
  ParticleSettings s;
  s.duration = 1.0f;
  s.looping = false;
  s.start_lifetime = {0.8f, 1.4f};
  s.start_speed = {6.0f, 11.0f};
  s.start_size = {0.5f, 1.0f};
  s.start_color = {0.85f, 0.92f, 1.0f, 0.9f};
  s.end_color = {1.0f, 1.0f, 1.0f, 0.0f};
  s.end_size = 1.5f;
  s.gravity = 1.0f;
  s.rate_over_time = 0.0f;
  s.burst = 50;
  s.shape = EmitterShape::kCone;
  s.shape_radius = 0.8f;
  s.shape_angle = 20.0f;
  s.simulation_space = SimulationSpace::kWorld;
  return s;
}

// Equal start and end colours mean drops do not fade. At 400 a second for 1.2 seconds about 480
// are alive, well below the limit of 1500.
ParticleSettings Rain() {
  ParticleSettings s;
  s.start_lifetime = {1.2f, 1.2f};
  s.start_speed = {18.0f, 22.0f};
  s.start_size = {0.06f, 0.09f};
  s.start_color = {0.7f, 0.75f, 0.85f, 0.6f};
  s.end_color = {0.7f, 0.75f, 0.85f, 0.6f};
  s.rate_over_time = 400.0f;
  s.shape = EmitterShape::kBox;
  s.shape_scale = {30.0f, 0.1f, 30.0f};
  s.simulation_space = SimulationSpace::kWorld;
  s.max_particles = 1500;
  return s;
}

// Slow flakes need long lives to cover any distance: 6 to 12.8 units from the start speed alone.
// About 960 can be alive at once.
ParticleSettings Snow() {
  ParticleSettings s;
  s.start_lifetime = {6.0f, 8.0f};
  s.start_speed = {1.0f, 1.6f};
  s.start_size = {0.12f, 0.2f};
  s.start_color = {1.0f, 1.0f, 1.0f, 0.9f};
  s.end_color = {1.0f, 1.0f, 1.0f, 0.7f};
  s.rate_over_time = 120.0f;
  s.shape = EmitterShape::kBox;
  s.shape_scale = {30.0f, 0.1f, 30.0f};
  s.simulation_space = SimulationSpace::kWorld;
  s.max_particles = 1500;
  return s;
}

using Maker = ParticleSettings (*)();
constexpr Maker kMakers[] = {EngineExhaust, WingVapour,  SmokeTrail, Fire,
                             Explosion,     WaterSplash, Rain,       Snow};
// Catches a missing entry but not a swapped pair, which would register an effect under the wrong
// name.
static_assert(std::size(kMakers) == std::size(kNames), "one maker per preset name");

}  // namespace

void RegisterParticlePresets() {
  for (size_t i = 0; i < std::size(kNames); ++i) {
    RegisterParticlePreset(kNames[i], kMakers[i]());
  }
}

// The span views a static array, so it stays valid for the whole run and does not depend on
// registration.
std::span<const std::string_view> GameParticlePresetNames() {
  return kNames;
}

}  // namespace kestrel::game
