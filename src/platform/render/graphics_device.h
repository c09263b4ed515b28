#pragma once
// The drawing surface and its GL context: a desktop window, an offscreen surface on the software
// renderer (no display needed), or nothing at all for headless runs. Creation never throws; it
// returns null with a log line when the platform refuses. One device is live at a time; GPU
// objects made under a device are released by it and simply forgotten once it is gone.

#include <cstdint>
#include <memory>
#include <string>

namespace kestrel {

enum class GraphicsBackend { kWindow, kOffscreen, kNull };

struct GraphicsDeviceOptions {
  GraphicsBackend backend = GraphicsBackend::kWindow;
  int width = 1280;
  int height = 720;
  std::string title = "Kestrel";
  bool vsync = true;
};

// What the context can do. Each flag can be forced off to exercise the fallbacks.
struct GraphicsCapabilities {
  bool half_float_targets = false;  // EXT_color_buffer_half_float or EXT_color_buffer_float
  bool float_targets = false;       // EXT_color_buffer_float
  bool float_linear = false;        // OES_texture_float_linear
  bool es31 = false;                // compute and storage buffers
  std::string renderer_name;
  std::string version;
};

class GraphicsDevice {
 public:
  static std::unique_ptr<GraphicsDevice> Create(const GraphicsDeviceOptions& options);
  ~GraphicsDevice();
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  // The live device, or null.
  static GraphicsDevice* Current();
  // Changes whenever a GL context is created or destroyed; GPU objects remember the value they
  // were made under and skip deleting names that belong to a context that is gone.
  static uint64_t ContextGeneration();
  static bool GlAvailable();

  GraphicsBackend Backend() const { return backend_; }
  bool HasGl() const { return backend_ != GraphicsBackend::kNull; }
  // Drawable size in pixels.
  int Width() const;
  int Height() const;
  const GraphicsCapabilities& Capabilities() const { return capabilities_; }
  GraphicsCapabilities& MutableCapabilities() { return capabilities_; }

  // Shows the frame (window) or finishes it (offscreen).
  void Present();

 private:
  explicit GraphicsDevice(GraphicsBackend backend) : backend_(backend) {}

  GraphicsBackend backend_;
  void* window_ = nullptr;
  void* context_ = nullptr;
  int null_width_ = 0;
  int null_height_ = 0;
  GraphicsCapabilities capabilities_;
};

}  // namespace kestrel
