#pragma once
// Triangle meshes made at run time: positions, normals, one uv set and vertex colours, with
// 32-bit indices split into sub-meshes (one material each). Static meshes upload once; dynamic
// ones re-upload whenever they change. The data stays on the CPU so the mesh can be copied per
// object, read back and re-normalled. Mismatched attribute arrays are padded, never read past.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/bounds.h"

namespace kestrel {

class Mesh {
 public:
  Mesh();
  ~Mesh();
  // Copies the CPU data only; the copy gets its own GPU buffers when first drawn.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;

  void SetVertices(std::vector<Vector3> vertices);
  void SetNormals(std::vector<Vector3> normals);
  void SetUvs(std::vector<Vector2> uvs);
  // Authored colours (gamma, like every colour that content writes).
  void SetColors(std::vector<Color> colors);
  // Indices outside the vertex range are dropped with a log line.
  void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
  void SetSubmeshCount(int count);

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const std::vector<Vector2>& Uvs() const { return uvs_; }
  const std::vector<Color>& Colors() const { return colors_; }
  int SubmeshCount() const { return static_cast<int>(submeshes_.size()); }
  // Empty for an unknown sub-mesh.
  const std::vector<uint32_t>& Triangles(int submesh = 0) const;
  size_t IndexCount() const;

  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& LocalBounds() const { return bounds_; }

  // Dynamic meshes keep a buffer meant for frequent rewrites.
  void MarkDynamic() { dynamic_ = true; }
  bool IsDynamic() const { return dynamic_; }
  // Bumped by every change; the renderer re-uploads when it moves.
  uint64_t Version() const { return version_; }

  // Renderer access: binds the vertex array for drawing, uploading first if needed. Returns
  // false without a GL context or with nothing to draw. Start/count describe the sub-mesh.
  bool BindForDraw(int submesh, size_t& index_offset, size_t& index_count) const;

 private:
  struct Gpu;
  void Changed() { ++version_; }

  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uvs_;
  std::vector<Color> colors_;
  std::vector<std::vector<uint32_t>> submeshes_;
  Bounds bounds_;
  bool dynamic_ = false;
  uint64_t version_ = 1;
  std::unique_ptr<Gpu> gpu_;
};

}  // namespace kestrel
