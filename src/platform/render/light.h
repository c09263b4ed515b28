#pragma once
// The sun as a scene object: its forward axis is the direction the light travels. The render
// system lights the scene with the first active, enabled Light each frame, overriding the sun
// in its settings; with none, the settings' sun stays.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace kestrel {

struct SunLight;

class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};  // authored (gamma)
  float intensity = 1.0f;

  SunLight AsSun() const;
};

}  // namespace kestrel
