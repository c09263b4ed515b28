#pragma once
// Connects a World to a Renderer: in the world's render phase it gathers the enabled cameras
// and mesh renderers on active objects and draws them with the scene settings held here (the
// first active Light becomes the sun). RegisterRenderComponents() makes "Camera",
// "MeshRenderer" and "Light" known to content (harmless to call twice). The system removes its
// hook when destroyed.

#include <cstdint>

#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace kestrel {

class World;

void RegisterRenderComponents();

class RenderSystem {
 public:
  RenderSystem(World& world, Renderer& renderer);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The system created last and still alive, or null.
  static RenderSystem* Current();

  RenderSettings& Settings() { return settings_; }
  Renderer& GetRenderer() { return renderer_; }
  // What the render hook does; also callable directly.
  void RenderNow();

 private:
  World& world_;
  Renderer& renderer_;
  RenderSettings settings_;
  std::uint64_t hook_ = 0;
  RenderSystem* previous_ = nullptr;
};

}  // namespace kestrel
