/*
 * Writes fixed daylight values into a camera and the render settings. DaySky applies both when
 * created, each on its own, so a missing camera does not stop the light from being set.
 */
#include "graphics/outdoor_light.h"

#include "platform/core/object.h"
#include "platform/render/render_system.h"

namespace kestrel::game {

void UseDaySky(Camera& camera) {
  camera.near_clip = 0.5f;
  // Lies beyond the 14000 fog end in UseDaylight, so haze covers terrain before clipping.
  camera.far_clip = 20000.0f;
  camera.clear = CameraClear::kSolidColor;
  camera.background = {0.62f, 0.78f, 0.92f, 1.0f};
}

void UseDaylight(RenderSettings& settings) {
  settings.sun.direction = Vector3(-0.4f, -0.6f, 0.7f).Normalized();
  settings.ambient = {0.46f, 0.56f, 0.62f, 1.0f};
  settings.fog.enabled = true;
  settings.fog.color = {0.76f, 0.9f, 0.97f, 1.0f};
  settings.fog.start = 1500.0f;
  settings.fog.end = 14000.0f;
}

void DaySky::OnCreate() {
  if (Camera* camera = GetObject().GetComponent<Camera>()) {
    UseDaySky(*camera);
  }
  if (RenderSystem* render = RenderSystem::Current()) {
    UseDaylight(render->Settings());
  }
}

}  // namespace kestrel::game
