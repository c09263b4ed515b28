#pragma once
// What a run with pictures adds to the world: the graphics device (a window, or offscreen with
// no display), the renderer on the world's render phase with every interface screen drawn over
// the cameras, and the device's input on the world's input phase.

#include <memory>
#include <string>

namespace kestrel {
class World;
}

namespace kestrel::app {

class Display {
 public:
  // Null, with a log line, when the device cannot open.
  static std::unique_ptr<Display> Open(World& world, bool offscreen, int width, int height);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // The window was closed, or Escape (the phone's Back) was pressed.
  bool QuitRequested() const;
  // Shows the frame just drawn.
  void Present();
  // Writes what was drawn last; false, with a log line, when it could not.
  bool WriteScreenshot(const std::string& path);

 private:
  struct Parts;
  explicit Display(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace kestrel::app
