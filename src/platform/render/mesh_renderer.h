#pragma once
// Draws a mesh at its object's pose, one material per sub-mesh (the last material repeats when
// there are fewer). Materials are shared by default; MaterialCopy(i) swaps in a copy owned by
// this renderer, made once, so that changing it changes only this object.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/bounds.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_lod.h"

namespace kestrel {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  // Coarser stand-ins for `mesh` at distance, in increasing distance; the bounds stay `mesh`'s.
  std::vector<MeshLod> lods;
  std::vector<std::shared_ptr<Material>> materials;

  void SetMaterial(std::shared_ptr<Material> material) { materials = {std::move(material)}; }
  // Null when there is no material at that index.
  Material* SharedMaterial(int index = 0) const;
  Material* MaterialCopy(int index = 0);
  // The material drawn with a sub-mesh (null when there are none).
  const Material* MaterialFor(int submesh) const;

  Bounds WorldBounds() const;

 private:
  std::vector<bool> copied_;
};

}  // namespace kestrel
