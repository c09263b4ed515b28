/*
 * Makes the particle presets and the DaySky component known by name, in one call.
 */
#include "graphics/graphics_kinds.h"

#include "graphics/outdoor_light.h"
#include "graphics/particle_presets.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

void RegisterGraphicsKinds() {
  RegisterParticlePresets();
  ComponentKinds::Register<DaySky>("DaySky");
}

}  // namespace kestrel::game
