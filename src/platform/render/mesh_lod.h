#pragma once
// Levels of detail of a mesh: coarser stand-ins drawn from a distance on, measured from the eye
// to the nearest point of the drawn item's bounds (as the layer cull distances are). A level
// replaces the mesh only when it has the sub-mesh being drawn, so a bad level draws the full
// mesh rather than nothing.

#include <memory>
#include <span>

#include "platform/render/mesh.h"

namespace kestrel {

struct MeshLod {
  // From this far on (metres) the level is drawn; levels go in increasing distance.
  float distance = 0.0f;
  std::shared_ptr<Mesh> mesh;
};

// The mesh to draw for `submesh` at `distance`: the farthest level reached, else `base`.
inline const Mesh* MeshAtDistance(const Mesh* base, std::span<const MeshLod> lods, int submesh,
                                  float distance) {
  const Mesh* chosen = base;
  for (const MeshLod& lod : lods) {
    if (!(distance >= lod.distance)) {
      break;
    }
    if (lod.mesh && submesh < lod.mesh->SubmeshCount()) {
      chosen = lod.mesh.get();
    }
  }
  return chosen;
}

}  // namespace kestrel
