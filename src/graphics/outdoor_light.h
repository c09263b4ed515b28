#pragma once
// The daylight the campaign maps are flown in until their own light and weather are set up: the
// sky colour a camera clears to, the sun's direction, the ambient light and the haze that hides
// the far terrain.

#include "platform/render/camera.h"
#include "platform/render/render_settings.h"

namespace kestrel::game {

// Clears to the day sky, with the far clip reaching the haze's end.
void UseDaySky(Camera& camera);
void UseDaylight(RenderSettings& settings);

}  // namespace kestrel::game
