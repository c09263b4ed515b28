#pragma once
// Scene-wide lighting and atmosphere: the one designated sun, ambient colour, linear fog, the
// skybox material and the render scale for cameras that draw to the screen. Colours here are
// authored (gamma); the renderer converts them to linear when it uploads them.

#include <memory>

#include "platform/math/vector.h"

namespace kestrel {

class Material;

struct SunLight {
  // The direction the light travels (from the sun towards the ground).
  Vector3 direction{0.3f, -0.8f, 0.5f};
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
};

struct FogSettings {
  bool enabled = false;
  Color color{0.7f, 0.76f, 0.84f, 1.0f};
  // Linear fog: untouched before start, fully fog-coloured from end on (metres from the camera).
  float start = 0.0f;
  float end = 300.0f;
};

struct RenderSettings {
  SunLight sun;
  Color ambient{0.4f, 0.42f, 0.48f, 1.0f};
  FogSettings fog;
  // Drawn by cameras that clear to the skybox; without one they clear to the background colour.
  std::shared_ptr<Material> skybox;
  // Screen cameras draw at this fraction of the screen size and are stretched up (0.1..1).
  float render_scale = 1.0f;
};

}  // namespace kestrel
