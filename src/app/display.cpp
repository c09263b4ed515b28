/*
 * Ties a graphics device, its renderer and its input to a world by attaching them to the world's
 * phases, so that running a world frame takes in input and draws without a call from here. After
 * each such frame the caller may save the picture, calls Present and asks QuitRequested. The world
 * is borrowed and the destructor still uses it, so a Display must go before its world.
 */
#include "app/display.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device_info.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input_source.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::app {

// Members are destroyed in reverse order, so the renderer goes before the device it was built on,
// and the input system before the input and source it was given.
struct Display::Parts {
  World* world = nullptr;
  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<RenderSystem> render_system;
  PhaseHookId interface_hook = 0;
  Input input;
  SdlInputSource source;
  std::unique_ptr<InputSystem> input_system;
};

std::unique_ptr<Display> Display::Open(World& world, bool offscreen, int width, int height) {
  GraphicsDeviceOptions device_options;
  device_options.backend = offscreen ? GraphicsBackend::kOffscreen : GraphicsBackend::kWindow;
  device_options.width = width;
  device_options.height = height;
  device_options.title = "Kestrel";
  auto parts = std::make_unique<Parts>();
  parts->world = &world;
  parts->device = GraphicsDevice::Create(device_options);
  // Nothing is attached to the world yet, so giving up here leaves the world as it was.
  if (!parts->device) {
    return nullptr;
  }
  parts->renderer = std::make_unique<GlRenderer>(*parts->device);
  // The cameras draw first (the render system's hook), then the interfaces over them.
  parts->render_system = std::make_unique<RenderSystem>(world, *parts->renderer);
  Renderer* renderer = parts->renderer.get();
  // The hook holds a bare renderer pointer, so it must be removed before the renderer is
  // destroyed.
  parts->interface_hook = world.AddPhaseHook(Phase::kRender, [&world, renderer] {
    for (UiScreenComponent* screen : world.FindComponents<UiScreenComponent>()) {
      if (screen->IsActiveAndEnabled() && screen->Screen() != nullptr) {
        screen->Screen()->Draw(*renderer);
      }
    }
  });
  parts->input.SetScreenSize(parts->device->Width(), parts->device->Height());
  // The start-up stores the screen's size for the graphics settings.
  Device::SetScreenSize(parts->device->Width(), parts->device->Height());
  parts->input_system = std::make_unique<InputSystem>(world, parts->input, parts->source);
  return std::unique_ptr<Display>(new Display(std::move(parts)));
}

Display::Display(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

Display::~Display() {
  // What was attached to the world is detached here, while the renderer, input and source still
  // exist.
  parts_->input_system.reset();
  parts_->world->RemovePhaseHook(parts_->interface_hook);
  parts_->render_system.reset();
}

bool Display::QuitRequested() const {
  return parts_->input.QuitRequested() || parts_->input.GetKeyDown(Key::kEscape);
}

void Display::Present() {
  parts_->device->Present();
}

bool Display::WriteScreenshot(const std::string& path) {
  std::optional<Image> image = parts_->renderer->ReadPixels(nullptr);
  if (!image || !WritePng(path, *image)) {
    Log::Error("[App] screenshot {0} was not written", path);
    return false;
  }
  Log::Info("[App] wrote {0} ({1}x{2})", path, image->width, image->height);
  return true;
}

}  // namespace kestrel::app
