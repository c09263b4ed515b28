#pragma once
// Mesh building for content, at load time and from tools: primitives, lofts (a cross-section
// swept through rings), extrusions (a flat outline given thickness), heightfield terrain cut
// into tiles with vertex colours, and merging. Every mesh comes out with its front faces wound
// clockwise as seen from outside, normals set and bounds computed. Degenerate requests (zero
// segments, empty outlines) are raised to the smallest sensible shape or give an empty mesh.

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace kestrel {

struct LoftRing {
  Vector3 center;  // rings run along +z
  float scale_x = 1.0f;
  float scale_y = 1.0f;
};

struct HeightfieldDesc {
  // Height in metres at a world (x, z); must be defined over the whole area.
  std::function<float(float x, float z)> height;
  // Vertex colour (authored, gamma) from the height and the unit normal there.
  std::function<Color(float height, Vector3 normal)> color;
  Vector3 origin;  // the corner with the smallest x and z
  float cell_size = 10.0f;
  int cells_per_tile = 32;
  int tiles_x = 1;
  int tiles_z = 1;
  float uv_scale = 0.05f;  // texture repeats per metre
  // A coarser level of detail samples every `stride`-th point of the cell grid (it must divide
  // cells_per_tile); normals and colours stay those of the full grid at the points kept.
  int stride = 1;
  // Depth in metres of the skirts hung under the edges a tile shares with another, facing both
  // ways, so neighbours drawn at different strides show no cracks between them; 0 hangs none.
  float skirt = 0.0f;
};

class MeshToolkit {
 public:
  // Centred on the origin, flat-shaded faces.
  static std::shared_ptr<Mesh> Cube(Vector3 size = Vector3::One(), Color color = Color::White());
  static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16,
                                      Color color = Color::White());
  // In the xz plane facing up, centred on the origin.
  static std::shared_ptr<Mesh> Plane(float width, float depth, int cells_x = 1, int cells_z = 1,
                                     Color color = Color::White());
  // Along y, centred on the origin, with caps.
  static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24,
                                        Color color = Color::White());
  // `profile` is a closed outline in the xy plane around (0, 0), placed and scaled at each ring.
  static std::shared_ptr<Mesh> Loft(std::span<const Vector2> profile,
                                    std::span<const LoftRing> rings, bool cap_ends = true,
                                    Color color = Color::White());
  // `outline` is a simple polygon in the xz plane (x, z), given thickness along y about y = 0.
  static std::shared_ptr<Mesh> Extrude(std::span<const Vector2> outline, float thickness,
                                       Color color = Color::White());
  // One mesh per tile, row by row along x then z. Neighbouring tiles of one stride share their
  // edge heights and normals, so no seams show.
  static std::vector<std::shared_ptr<Mesh>> HeightfieldTiles(const HeightfieldDesc& desc);
  // Appends `from`, moved by `transform`, to sub-mesh 0 of `into`.
  static void Append(Mesh& into, const Mesh& from, const Matrix4x4& transform);
};

}  // namespace kestrel
