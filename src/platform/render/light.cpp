/*
 * Builds a SunLight from a Light, reading the direction from its object's transform at call time.
 */
#include "platform/render/light.h"

#include "platform/core/object.h"
#include "platform/render/render_settings.h"

namespace kestrel {

SunLight Light::AsSun() const {
  SunLight sun;
  sun.direction = GetObject().GetTransform().Forward();
  sun.color = color;
  sun.intensity = intensity;
  return sun;
}

}  // namespace kestrel
