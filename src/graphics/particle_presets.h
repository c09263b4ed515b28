#pragma once
// The game's particle effects, registered with the engine's preset registry under the names
// that templates and scenes give as a ParticleSystem's "preset": "engine_exhaust",
// "wing_vapour", "smoke_trail", "fire", "explosion", "water_splash", "rain" and "snow".

#include <span>
#include <string_view>

namespace kestrel::game {

// Registers every effect below; calling it again re-registers the same settings.
void RegisterParticlePresets();
// The game's preset names, in the order above.
std::span<const std::string_view> GameParticlePresetNames();

}  // namespace kestrel::game
