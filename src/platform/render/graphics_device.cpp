/*
 * Opens an SDL window with a GL context, reads what the context can do, and publishes the device
 * through a file-level pointer. With GL, the pointer is set as the last step, so a failed start
 * leaves nothing registered. A counter moves whenever a context is made or destroyed, which lets
 * GPU objects tell whether their names still belong to the live one. The null backend leaves
 * early, touching neither SDL nor the counter.
 */
#include "platform/render/graphics_device.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "platform/core/log.h"
#include "platform/render/private/gl.h"

namespace kestrel {
namespace {

// Not an owner: the unique_ptr returned by Create owns the device, and the destructor clears this
// pointer.
GraphicsDevice* g_current = nullptr;
// Starts at 1 and only grows, so a stored generation of 0 matches no context.
uint64_t g_generation = 1;

// Matches whole names in a space-separated list. Looking for "GL_OES_texture_float" in
// "GL_OES_texture_float_linear" finds the text at once, but the next character is '_', so the
// match is refused and the search resumes one character on.
bool HasExtension(const char* extensions, const char* name) {
  if (extensions == nullptr) {
    return false;
  }
  const size_t length = std::strlen(name);
  for (const char* p = std::strstr(extensions, name); p != nullptr; p = std::strstr(p + 1, name)) {
    // The start of the list is tested first, so p[-1] is never read before the string begins.
    const bool starts = p == extensions || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) {
      return true;
    }
  }
  return false;
}

}  // namespace

GraphicsDevice* GraphicsDevice::Current() {
  return g_current;
}
uint64_t GraphicsDevice::ContextGeneration() {
  return g_generation;
}
bool GraphicsDevice::GlAvailable() {
  return g_current != nullptr && g_current->HasGl();
}

std::unique_ptr<GraphicsDevice> GraphicsDevice::Create(const GraphicsDeviceOptions& options) {
  if (g_current != nullptr) {
    Log::Error("[Render] A graphics device is already open");
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it. On the early returns below,
  // window_ and context_ are still null and the destructor leaves SDL alone.
  std::unique_ptr<GraphicsDevice> device(new GraphicsDevice(options.backend));
  // Zero or negative sizes become 1.
  const int width = options.width > 0 ? options.width : 1;
  const int height = options.height > 0 ? options.height : 1;
  if (options.backend == GraphicsBackend::kNull) {
    device->null_width_ = width;
    device->null_height_ = height;
    g_current = device.get();
    return device;
  }
  if (options.backend == GraphicsBackend::kOffscreen) {
    // SDL picks its video driver during initialisation, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("[Render] Video could not start: {0}", SDL_GetError());
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (options.backend == GraphicsBackend::kOffscreen &&
      (driver == nullptr || std::strcmp(driver, "offscreen") != 0)) {
    Log::Warning("[Render] Asked for the offscreen driver but video runs on {0}",
                 driver ? driver : "none");
  }
  // SDL applies these attributes when the window and context are created, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.backend == GraphicsBackend::kWindow) {
    flags |= SDL_WINDOW_RESIZABLE;
  } else {
    flags |= SDL_WINDOW_HIDDEN;
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    Log::Error("[Render] Window could not open: {0}", SDL_GetError());
    // The device does not hold the window yet, so its destructor would not undo the video start;
    // the failure paths do it by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    Log::Error("[Render] No OpenGL ES 3.0 context: {0}", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  if (options.backend == GraphicsBackend::kWindow) {
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  }
  device->window_ = window;
  device->context_ = context;

  auto text = [](GLenum name) {
    // glGetString can return null, which std::string must not be built from.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  GraphicsCapabilities& caps = device->capabilities_;
  caps.renderer_name = text(GL_RENDERER);
  caps.version = text(GL_VERSION);
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  caps.float_targets = HasExtension(extensions, "GL_EXT_color_buffer_float");
  // The full-float extension is taken to cover half-float targets as well.
  caps.half_float_targets =
      caps.float_targets || HasExtension(extensions, "GL_EXT_color_buffer_half_float");
  caps.float_linear = HasExtension(extensions, "GL_OES_texture_float_linear");
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Versions 3.1 and 4.0 pass; 3.0 does not.
  caps.es31 = major > 3 || (major == 3 && minor >= 1);
  Log::Info("[Render] {0} on {1} ({2}x{3})", caps.version, caps.renderer_name, device->Width(),
            device->Height());
  ++g_generation;
  g_current = device.get();
  return device;
}

GraphicsDevice::~GraphicsDevice() {
  if (g_current == this) {
    g_current = nullptr;
  }
  if (context_ != nullptr) {
    // Names made under this context stop matching from here on, so their owners will not delete
    // them in a later context.
    ++g_generation;
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

int GraphicsDevice::Width() const {
  if (window_ == nullptr) {
    return null_width_;
  }
  int w = 0;
  int h = 0;
  // Asks for pixels rather than window units, as the two can differ on high-density displays.
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w;
}

int GraphicsDevice::Height() const {
  if (window_ == nullptr) {
    return null_height_;
  }
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return h;
}

void GraphicsDevice::Present() {
  if (window_ == nullptr) {
    return;
  }
  if (backend_ == GraphicsBackend::kOffscreen) {
    // There is no visible window to swap, so this waits until the GL commands issued so far have
    // completed.
    glFinish();
    return;
  }
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace kestrel
