#include "platform/anim/particle_settings.h"

#include <utility>

#include "platform/core/log.h"

namespace kestrel {
namespace {

struct NamedPreset {
  std::string name;
  ParticleSettings settings;
};

// A handful of entries, looked up as systems are created: a list searched in order is enough
// and keeps the names in registration order.
std::vector<NamedPreset>& Presets() {
  static std::vector<NamedPreset> presets;
  return presets;
}

NamedPreset* Find(std::string_view name) {
  for (NamedPreset& preset : Presets()) {
    if (preset.name == name) {
      return &preset;
    }
  }
  return nullptr;
}

}  // namespace

void RegisterParticlePreset(std::string_view name, const ParticleSettings& settings) {
  if (name.empty()) {
    Log::Warning("[Particles] a preset needs a name; the unnamed one is not registered");
    return;
  }
  if (NamedPreset* known = Find(name)) {
    known->settings = settings;
    return;
  }
  Presets().push_back({std::string(name), settings});
}

bool ParticlePreset(std::string_view name, ParticleSettings& settings) {
  const NamedPreset* preset = Find(name);
  if (preset == nullptr) {
    return false;
  }
  settings = preset->settings;
  return true;
}

std::vector<std::string> ParticlePresetNames() {
  std::vector<std::string> names;
  names.reserve(Presets().size());
  for (const NamedPreset& preset : Presets()) {
    names.push_back(preset.name);
  }
  return names;
}

}  // namespace kestrel
