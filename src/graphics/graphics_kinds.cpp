#include "graphics/graphics_kinds.h"

#include "graphics/particle_presets.h"

namespace kestrel::game {

void RegisterGraphicsKinds() {
  RegisterParticlePresets();
}

}  // namespace kestrel::game
