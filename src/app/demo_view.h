#pragma once
// The renderer's showcase: generated terrain, water, sky and a procedural jet that the camera
// orbits (mouse drag, touch drag, A/D/W/S or the arrows; Q/E or the wheel zoom; Escape quits).
// In a window it runs until closed or for the given frames; offscreen it needs no display and
// runs the given frames (one when unset). The last frame can be written to a PNG.

#include <optional>
#include <string>

namespace kestrel::app {

struct DemoViewOptions {
  bool offscreen = false;
  std::optional<long> frames;
  // Written after the last frame when not empty.
  std::string screenshot;
  int width = 1280;
  int height = 720;
};

// 0 on success; 1 when the device cannot open or the screenshot cannot be written.
int RunDemoView(const DemoViewOptions& options);

}  // namespace kestrel::app
