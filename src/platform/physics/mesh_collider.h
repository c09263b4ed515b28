#pragma once
// A collider made of triangles: either the convex hull of its vertices (`convex`, usable on
// moving bodies) or the triangle mesh itself (for static scenery and kinematic bodies; ray hits
// on a static one report the triangle and its texture coordinate). The collider keeps its own copy
// of the data, so a mesh being edited elsewhere never changes it behind the physics world's back:
// after editing, call SetMesh again (or MarkChanged after writing the fields) and the shape is
// rebuilt before the next step or query.

#include <vector>

#include "platform/physics/collider.h"

namespace kestrel {

class MeshCollider : public Collider {
 public:
  ColliderShape Shape() const override { return ColliderShape::kMesh; }

  // Indices come in threes; an index outside the vertex list drops its triangle with a log
  // line. `uvs` is either empty or one per vertex.
  void SetMesh(std::vector<Vector3> new_vertices, std::vector<int> new_indices,
               std::vector<Vector2> new_uvs = {});
  void MarkChanged() { BumpRevision(); }

  bool convex = false;
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  std::vector<Vector2> uvs;

 protected:
  std::array<float, 6> ShapeParameters() const override {
    return {convex ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  }
};

}  // namespace kestrel
