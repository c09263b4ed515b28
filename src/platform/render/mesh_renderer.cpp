/*
 * Picks the material for each sub-mesh, makes private material copies on demand and places the
 * mesh's bounds in the world.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/object.h"

namespace kestrel {

Material* MeshRenderer::SharedMaterial(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= materials.size()) {
    return nullptr;
  }
  return materials[static_cast<size_t>(index)].get();
}

Material* MeshRenderer::MaterialCopy(int index) {
  if (index < 0 || static_cast<size_t>(index) >= materials.size() ||
      !materials[static_cast<size_t>(index)]) {
    return nullptr;
  }
  const auto i = static_cast<size_t>(index);
  // `materials` is public and can grow between calls, so the flags catch up here; new slots start
  // as not copied.
  if (copied_.size() < materials.size()) {
    copied_.resize(materials.size(), false);
  }
  if (!copied_[i]) {
    materials[i] = materials[i]->Copy();
    copied_[i] = true;
  }
  return materials[i].get();
}

const Material* MeshRenderer::MaterialFor(int submesh) const {
  if (materials.empty() || submesh < 0) {
    return nullptr;
  }
  // With 2 materials, sub-mesh 5 gives min(5, 1) = 1, the last one.
  const size_t i = std::min(static_cast<size_t>(submesh), materials.size() - 1);
  return materials[i].get();
}

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh) {
    return {GetObject().GetTransform().Position(), {}};
  }
  return mesh->LocalBounds().Transformed(GetObject().GetTransform().LocalToWorld());
}

}  // namespace kestrel
