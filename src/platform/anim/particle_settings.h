#pragma once
// What a particle system emits and how its particles live: authored as a record in content
// ({"settings": {"rate_over_time": 40, ...}}) or taken from a named preset. Ranges are
// [min, max] pairs picked uniformly per particle; a max below its min reads as the min.
//
// The engine holds the presets but knows none of them: the game registers its effects by name
// while it registers its kinds, before any scene is loaded. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"

namespace kestrel {

enum class SimulationSpace { kLocal = 0, kWorld = 1 };
// Where new particles start, in the emitter's space scaled by shape_scale: a point, inside a
// sphere, across the base of a cone opening along +z, or inside a box.
enum class EmitterShape { kPoint = 0, kSphere = 1, kCone = 2, kBox = 3 };

struct ParticleSettings {
  // Seconds per emission cycle; a system that does not loop stops emitting after one.
  float duration = 5.0f;
  bool looping = true;
  int max_particles = 1000;
  Vector2 start_lifetime{2.0f, 2.0f};
  Vector2 start_speed{5.0f, 5.0f};
  Vector2 start_size{1.0f, 1.0f};
  // Colour at birth and at death, blended over each particle's life (alpha included).
  Color start_color = Color::White();
  Color end_color = Color::White();
  // Size at death as a multiple of the start size.
  float end_size = 1.0f;
  // Multiples of 9.81 units/s^2 pulling down the world's y.
  float gravity = 0.0f;
  // Share of the velocity lost per second.
  float drag = 0.0f;
  // Particles per second, and per unit the emitter travels (in world space).
  float rate_over_time = 10.0f;
  float rate_over_distance = 0.0f;
  // Particles emitted at once at the start of each cycle.
  int burst = 0;
  EmitterShape shape = EmitterShape::kCone;
  float shape_radius = 1.0f;
  // Cone half-angle in degrees.
  float shape_angle = 25.0f;
  Vector3 shape_scale = Vector3::One();
  SimulationSpace simulation_space = SimulationSpace::kLocal;
};

// Makes `settings` the preset called `name`; registering a name again replaces its settings,
// so registering twice is harmless. An empty name is refused with a warning (a system with an
// empty preset keeps its own settings).
void RegisterParticlePreset(std::string_view name, const ParticleSettings& settings);
// Copies the preset called `name` into `settings`; false (settings untouched) for a name that
// was never registered.
bool ParticlePreset(std::string_view name, ParticleSettings& settings);
// The registered names, in the order they were first registered.
std::vector<std::string> ParticlePresetNames();

}  // namespace kestrel
