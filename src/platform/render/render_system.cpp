/*
 * Carries the world's components to the renderer. In each render phase a hook collects the active
 * cameras, a light to act as the sun and one draw item per sub-mesh that has a material, then
 * passes them on as a single frame. A separate registration step makes the render components and
 * PNG textures known to content by name. The newest system is the current one until it is
 * destroyed, when the one before it takes over again.
 */
#include "platform/render/render_system.h"

#include "platform/core/component_kind.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {
RenderSystem* g_current = nullptr;
}  // namespace

void RegisterRenderComponents() {
  // Textures named by path in content (skins, decals, pictures) load through the resource cache.
  Resources::RegisterLoader<Texture>(".png", [](const ResourceRequest& request) {
    std::shared_ptr<Texture> texture = Texture::Load(request.file.string());
    // A failed load passes on as null; a loaded texture is named by its content path, not its
    // place on disk.
    if (texture) {
      texture->name = request.path;
    }
    return texture;
  });
  ComponentKinds::Register<Camera>("Camera")
      .Field("field_of_view", &Camera::field_of_view)
      .Field("near_clip", &Camera::near_clip)
      .Field("far_clip", &Camera::far_clip)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographic_size", &Camera::orthographic_size)
      .Field("viewport", &Camera::viewport)
      .Field("culling_mask", &Camera::culling_mask)
      .Field("layer_cull_distances", &Camera::layer_cull_distances)
      .Field("clear", &Camera::clear)
      .Field("background", &Camera::background)
      .Field("depth", &Camera::depth);
  ComponentKinds::Register<MeshRenderer>("MeshRenderer");
  ComponentKinds::Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity);
}

RenderSystem::RenderSystem(World& world, Renderer& renderer)
    : world_(world), renderer_(renderer), previous_(g_current) {
  // The hook holds `this`, so the destructor has to remove it.
  hook_ = world_.AddPhaseHook(Phase::kRender, [this] { RenderNow(); });
  g_current = this;
}

RenderSystem::~RenderSystem() {
  world_.RemovePhaseHook(hook_);
  // Destroying an earlier system leaves a later one current.
  if (g_current == this) {
    g_current = previous_;
  }
}

RenderSystem* RenderSystem::Current() {
  return g_current;
}

void RenderSystem::RenderNow() {
  std::vector<CameraView> views;
  for (Camera* camera : world_.FindComponents<Camera>()) {
    if (camera->IsActiveAndEnabled()) {
      views.push_back(camera->View());
    }
  }
  if (views.empty()) {
    return;
  }
  // The first active light found wins. With none, the sun keeps its last setting.
  for (Light* light : world_.FindComponents<Light>()) {
    if (light->IsActiveAndEnabled()) {
      settings_.sun = light->AsSun();
      break;
    }
  }
  std::vector<DrawItem> items;
  for (MeshRenderer* r : world_.FindComponents<MeshRenderer>()) {
    if (!r->IsActiveAndEnabled() || !r->mesh) {
      continue;
    }
    const Object& object = r->GetObject();
    // One item is reused for all sub-meshes, with only the sub-mesh and material changing. It
    // borrows plain pointers that the components keep alive during the call.
    DrawItem item;
    item.mesh = r->mesh.get();
    item.object_to_world = object.GetTransform().LocalToWorld();
    item.world_bounds = r->mesh->LocalBounds().Transformed(item.object_to_world);
    item.layer = object.Layer();
    item.lods = r->lods;
    for (int s = 0; s < r->mesh->SubmeshCount(); ++s) {
      item.submesh = s;
      item.material = r->MaterialFor(s);
      if (item.material != nullptr) {
        items.push_back(item);
      }
    }
  }
  // Addresses are taken only once `views` is complete, because growing it could move its elements.
  std::vector<const CameraView*> cameras;
  for (const CameraView& v : views) {
    cameras.push_back(&v);
  }
  renderer_.RenderFrame(cameras, items, settings_);
}

}  // namespace kestrel
