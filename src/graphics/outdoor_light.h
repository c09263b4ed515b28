#pragma once
// The daylight the campaign maps are flown in until their own light and weather are set up: the
// sky colour a camera clears to, the sun's direction, the ambient light and the haze that hides
// the far terrain. A scene asks for them with a DaySky component on its camera's object.

#include "platform/core/component.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace kestrel::game {

// Clears to the day sky, with the far clip reaching the haze's end.
void UseDaySky(Camera& camera);
void UseDaylight(RenderSettings& settings);

// At creation: the day sky on the camera of its own object (when it has one) and the daylight
// on the running renderer (when there is one; a headless run has none).
class DaySky : public Component {
 public:
  void OnCreate() override;
};

}  // namespace kestrel::game
