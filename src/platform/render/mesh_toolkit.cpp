/*
 * Builds meshes on the CPU. Each shape gathers vertices and index triples in a Builder, which
 * hands them to a new Mesh at the end. Shapes do not work out winding themselves: they pass an
 * outward direction and the Builder flips triangles that disagree, except for terrain skirts,
 * which write both windings directly. Loft and Extrude fill their flat ends through the same ear
 * clipping. Append instead extends an existing mesh, by copying its arrays out, adding to them and
 * setting them back.
 */
#include "platform/render/mesh_toolkit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace kestrel {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects geometry, winding each triangle so its front faces the given outward direction.
struct Builder {
  // These four arrays grow together in Add, so one index addresses a vertex in all of them.
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uvs;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  Color color = Color::White();

  // The vertex takes the builder's current `color`, so a caller that varies colours sets it before
  // each call. Returns the new vertex's index.
  uint32_t Add(Vector3 p, Vector3 n, Vector2 uv) {
    vertices.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    colors.push_back(color);
    return static_cast<uint32_t>(vertices.size() - 1);
  }

  // The cross product of the two edges gives the side the triangle faces; if that points against
  // `outward`, swapping two corners turns it round. From (0,0,0), corners (0,0,1) and (1,0,0) give
  // (0,1,0), so with an upward direction the order stays. `outward` needs only the right general
  // direction, not unit length.
  void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
    const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    if (Vector3::Dot(n, outward) < 0.0f) {
      std::swap(b, c);
    }
    indices.insert(indices.end(), {a, b, c});
  }

  // The corners must follow the perimeter, because the quad is split along the a-c diagonal. Each
  // half is wound on its own.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vector3 outward) {
    Triangle(a, b, c, outward);
    Triangle(a, c, d, outward);
  }

  // Moves the arrays out, so a builder makes one mesh. Normals come last because recalculating
  // them needs the positions and triangles in place; the ones passed to Add are then dropped.
  std::shared_ptr<Mesh> Build(bool smooth_normals = false) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUvs(std::move(uvs));
    mesh->SetColors(std::move(colors));
    mesh->SetTriangles(std::move(indices));
    if (smooth_normals) {
      mesh->RecalculateNormals();
    } else {
      mesh->SetNormals(std::move(normals));
    }
    return mesh;
  }
};

// Shoelace sum, positive for a counter-clockwise outline. The unit square (0,0), (1,0), (1,1),
// (0,1) adds 0 + 1 + 1 + 0 and gives 1. The modulo closes the outline from its last point to its
// first.
float SignedArea(std::span<const Vector2> outline) {
  float area = 0.0f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vector2 a = outline[i];
    const Vector2 b = outline[(i + 1) % outline.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

// A point is outside when it lies left of one edge and right of another. Comparing signs this way
// works for either winding, and a point exactly on an edge counts as inside because zero is
// neither sign.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  auto side = [](Vector2 p1, Vector2 p2, Vector2 q) {
    return (p2.x - p1.x) * (q.y - p1.y) - (p2.y - p1.y) * (q.x - p1.x);
  };
  const float d1 = side(a, b, p);
  const float d2 = side(b, c, p);
  const float d3 = side(c, a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// Ear clipping of a simple polygon; returns index triples into the outline.
std::vector<uint32_t> Triangulate(std::span<const Vector2> outline) {
  std::vector<uint32_t> remaining(outline.size());
  for (size_t i = 0; i < outline.size(); ++i) {
    remaining[i] = static_cast<uint32_t>(i);
  }
  // The ear test below reads a positive cross product as a convex corner, which holds only when
  // walking counter-clockwise. Clockwise outlines are walked backwards; the entries remain indices
  // into the original outline.
  if (SignedArea(outline) < 0.0f) {
    std::reverse(remaining.begin(), remaining.end());
  }
  std::vector<uint32_t> result;
  size_t guard = 0;
  // A round either cuts one corner or ends the loop, so n points take at most n - 3 rounds. Five
  // points lose two ears here and the last three form the final triangle below, 3 triangles in
  // all.
  while (remaining.size() > 3 && guard < outline.size() * outline.size()) {
    ++guard;
    bool clipped = false;
    for (size_t i = 0; i < remaining.size(); ++i) {
      const uint32_t ia = remaining[(i + remaining.size() - 1) % remaining.size()];
      const uint32_t ib = remaining[i];
      const uint32_t ic = remaining[(i + 1) % remaining.size()];
      const Vector2 a = outline[ia];
      const Vector2 b = outline[ib];
      const Vector2 c = outline[ic];
      const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      // A reflex or straight corner cannot be an ear: its triangle would lie outside the polygon
      // or have no area.
      if (cross <= 0.0f) {
        continue;
      }
      // Another remaining corner inside or touching the candidate triangle means that cutting here
      // could cross the rest of the outline.
      bool contains = false;
      for (uint32_t other : remaining) {
        if (other != ia && other != ib && other != ic && PointInTriangle(outline[other], a, b, c)) {
          contains = true;
          break;
        }
      }
      if (contains) {
        continue;
      }
      result.insert(result.end(), {ia, ib, ic});
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // With no ear to cut, as can happen with a self-crossing outline, the search stops and the
    // result holds only the ears found so far.
    if (!clipped) {
      break;
    }
  }
  if (remaining.size() == 3) {
    result.insert(result.end(), {remaining[0], remaining[1], remaining[2]});
  }
  return result;
}

}  // namespace

// Each face adds four vertices of its own, 24 in all, so that normals stay flat and do not blend
// across edges.
std::shared_ptr<Mesh> MeshToolkit::Cube(Vector3 size, Color color) {
  Builder b;
  b.color = color;
  const Vector3 h = size * 0.5f;
  const Vector3 normals[6] = {Vector3::Right(), Vector3::Left(),    Vector3::Up(),
                              Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
  for (const Vector3 n : normals) {
    // `t` must not be parallel to the normal or the cross product would vanish, so the top and
    // bottom faces take Right instead of Up.
    const Vector3 t = std::fabs(n.y) > 0.5f ? Vector3::Right() : Vector3::Up();
    const Vector3 s = Vector3::Cross(t, n);
    // The sum is a corner of a cube reaching from -1 to 1, which the half size then stretches:
    // size (2, 4, 6) puts the corners at x = 1, y = 2, z = 3 either side of the origin.
    auto corner = [&](float u, float v) {
      const Vector3 p = n + t * u + s * v;
      return b.Add(Vector3::Scale(p, h), n, {(u + 1) * 0.5f, (v + 1) * 0.5f});
    };
    const uint32_t a = corner(-1, -1);
    const uint32_t bb = corner(-1, 1);
    const uint32_t c = corner(1, 1);
    const uint32_t d = corner(1, -1);
    b.Quad(a, bb, c, d, n);
  }
  auto mesh = b.Build();
  mesh->name = "Cube";
  return mesh;
}

// Rows run from the bottom pole (r = 0, y = -radius) to the top one. Each row repeats its first
// point at the end, so that u can reach 1 at the seam instead of running back to 0; 24 segments
// and 16 rings make 25 * 17 = 425 vertices.
std::shared_ptr<Mesh> MeshToolkit::Sphere(float radius, int segments, int rings, Color color) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Builder b;
  b.color = color;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const Vector3 n{std::sin(phi) * std::cos(theta), -std::cos(phi),
                      std::sin(phi) * std::sin(theta)};
      b.Add(n * radius, n, {static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
      // The sphere is centred on the origin, so the middle of the cell's diagonal, taken as a
      // vector, points outwards.
      const Vector3 outward = (b.vertices[a] + b.vertices[a + row + 1]) * 0.5f;
      // In the bottom row `a` and `a + 1` both sit on the pole, and in the top row the two upper
      // corners do. Leaving out those triangles of no area gives one triangle per segment there
      // and two elsewhere.
      if (r > 0) {
        b.Triangle(a, a + 1, a + row + 1, outward);
      }
      if (r < rings - 1) {
        b.Triangle(a, a + row + 1, a + row, outward);
      }
    }
  }
  auto mesh = b.Build();
  mesh->name = "Sphere";
  return mesh;
}

std::shared_ptr<Mesh> MeshToolkit::Plane(float width, float depth, int cells_x, int cells_z,
                                         Color color) {
  cells_x = std::max(cells_x, 1);
  cells_z = std::max(cells_z, 1);
  Builder b;
  b.color = color;
  for (int j = 0; j <= cells_z; ++j) {
    for (int i = 0; i <= cells_x; ++i) {
      const float u = static_cast<float>(i) / cells_x;
      const float v = static_cast<float>(j) / cells_z;
      b.Add({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, Vector3::Up(), {u, v});
    }
  }
  // Vertices per row, one more than the cells. With 2 cells along x the row is 3, so cell (1, 0)
  // has a = 1 and joins 1, 4, 5 and 2.
  const uint32_t row = static_cast<uint32_t>(cells_x + 1);
  for (int j = 0; j < cells_z; ++j) {
    for (int i = 0; i < cells_x; ++i) {
      const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
      b.Quad(a, a + row, a + row + 1, a + 1, Vector3::Up());
    }
  }
  auto mesh = b.Build();
  mesh->name = "Plane";
  return mesh;
}

// The wall and the caps have separate vertices, since their normals differ at the rim. The wall
// stores a bottom and top pair per column, so column s starts at index 2 * s, and the first column
// is repeated to close the texture seam.
std::shared_ptr<Mesh> MeshToolkit::Cylinder(float radius, float height, int segments, Color color) {
  segments = std::max(segments, 3);
  Builder b;
  b.color = color;
  const float h = height * 0.5f;
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2.0f * kPi * static_cast<float>(s) / segments;
    const Vector3 n{std::cos(theta), 0.0f, std::sin(theta)};
    const float u = static_cast<float>(s) / segments;
    b.Add(n * radius + Vector3(0, -h, 0), n, {u, 0});
    b.Add(n * radius + Vector3(0, h, 0), n, {u, 1});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = static_cast<uint32_t>(s) * 2;
    // The sum of two neighbouring normals points out between them. Even at the minimum of 3
    // segments they are 120 degrees apart, so it does not cancel out.
    const Vector3 outward = b.normals[a] + b.normals[a + 2];
    b.Quad(a, a + 1, a + 3, a + 2, outward);
  }
  for (const float side : {-1.0f, 1.0f}) {
    const Vector3 n{0, side, 0};
    const uint32_t center = b.Add({0, h * side, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / segments;
      const float x = std::cos(theta);
      const float z = std::sin(theta);
      rim.push_back(
          b.Add({x * radius, h * side, z * radius}, n, {x * 0.5f + 0.5f, z * 0.5f + 0.5f}));
    }
    for (int s = 0; s < segments; ++s) {
      b.Triangle(center, rim[static_cast<size_t>(s)], rim[static_cast<size_t>(s) + 1], n);
    }
  }
  auto mesh = b.Build();
  mesh->name = "Cylinder";
  return mesh;
}

// Ring r holds its n points at indices r * n to r * n + n - 1, which the walls and caps both use.
// Too little input logs a warning and gives an empty mesh rather than null.
std::shared_ptr<Mesh> MeshToolkit::Loft(std::span<const Vector2> profile,
                                        std::span<const LoftRing> rings, bool cap_ends,
                                        Color color) {
  if (profile.size() < 3 || rings.size() < 2) {
    Log::Warning("[Render] Loft needs 3 profile points and 2 rings; got {0} and {1}",
                 profile.size(), rings.size());
    return std::make_shared<Mesh>();
  }
  Builder b;
  b.color = color;
  const size_t n = profile.size();
  for (size_t r = 0; r < rings.size(); ++r) {
    const LoftRing& ring = rings[r];
    for (size_t i = 0; i < n; ++i) {
      const Vector3 p =
          ring.center + Vector3(profile[i].x * ring.scale_x, profile[i].y * ring.scale_y, 0.0f);
      b.Add(p, Vector3::Up(),
            {static_cast<float>(i) / n, static_cast<float>(r) / (rings.size() - 1)});
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    // Halfway between the two ring centres; the way from here to the middle of a side is taken as
    // outward, which is why the profile has to surround (0, 0).
    const Vector3 axis = (rings[r].center + rings[r + 1].center) * 0.5f;
    for (size_t i = 0; i < n; ++i) {
      const auto a = static_cast<uint32_t>(r * n + i);
      // Wraps to the start of the same ring: with 4 profile points, i = 3 joins point 3 to point
      // 0.
      const auto d = static_cast<uint32_t>(r * n + (i + 1) % n);
      const uint32_t bb = a + static_cast<uint32_t>(n);
      const uint32_t c = d + static_cast<uint32_t>(n);
      const Vector3 mid = (b.vertices[a] + b.vertices[c]) * 0.5f;
      b.Quad(a, bb, c, d, mid - axis);
    }
  }
  if (cap_ends) {
    // One triangulation serves both ends, shifted to the first or last ring. The outward direction
    // follows the line between the end centres, and Triangle turns the triangles to suit each end.
    const std::vector<uint32_t> cap = Triangulate(profile);
    for (const bool front : {false, true}) {
      const size_t r = front ? rings.size() - 1 : 0;
      const Vector3 along = rings.back().center - rings.front().center;
      const Vector3 outward = front ? along : -along;
      for (size_t t = 0; t + 2 < cap.size(); t += 3) {
        b.Triangle(static_cast<uint32_t>(r * n + cap[t]), static_cast<uint32_t>(r * n + cap[t + 1]),
                   static_cast<uint32_t>(r * n + cap[t + 2]), outward);
      }
    }
  }
  // The upward normals given to Add above were placeholders; the real ones are worked out from the
  // finished triangles.
  auto mesh = b.Build(true);
  mesh->name = "Loft";
  return mesh;
}

std::shared_ptr<Mesh> MeshToolkit::Extrude(std::span<const Vector2> outline, float thickness,
                                           Color color) {
  if (outline.size() < 3) {
    Log::Warning("[Render] Extrude needs 3 outline points; got {0}", outline.size());
    return std::make_shared<Mesh>();
  }
  Builder b;
  b.color = color;
  // The sign of the thickness is ignored: both 2 and -2 give a slab from y = -1 to y = 1.
  const float h = std::fabs(thickness) * 0.5f;
  const std::vector<uint32_t> cap = Triangulate(outline);
  for (const float side : {-1.0f, 1.0f}) {
    const Vector3 n{0, side, 0};
    // The triangulation counts from the outline's first point, so each cap's indices are shifted
    // by the vertices already added.
    const auto base = static_cast<uint32_t>(b.vertices.size());
    for (const Vector2 p : outline) {
      b.Add({p.x, h * side, p.y}, n, {p.x, p.y});
    }
    for (size_t t = 0; t + 2 < cap.size(); t += 3) {
      b.Triangle(base + cap[t], base + cap[t + 1], base + cap[t + 2], n);
    }
  }
  // Turns the edge normals round for clockwise outlines. Counter-clockwise, the edge (0,0) to
  // (1,0) has d = (1, 0) and outward (0, 0, -1), away from a polygon lying towards +z.
  const float orientation = SignedArea(outline) >= 0.0f ? 1.0f : -1.0f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Vector2 p0 = outline[i];
    const Vector2 p1 = outline[(i + 1) % outline.size()];
    const Vector2 d = p1 - p0;
    // Counter-clockwise outlines (in x, z) have their outside to the right of each edge.
    const Vector3 outward = Vector3(d.y, 0.0f, -d.x).Normalized() * orientation;
    // Each wall has its own four vertices, so corners of the outline stay sharp.
    const uint32_t a = b.Add({p0.x, -h, p0.y}, outward, {0, 0});
    const uint32_t bb = b.Add({p0.x, h, p0.y}, outward, {0, 1});
    const uint32_t c = b.Add({p1.x, h, p1.y}, outward, {1, 1});
    const uint32_t dd = b.Add({p1.x, -h, p1.y}, outward, {1, 0});
    b.Quad(a, bb, c, dd, outward);
  }
  auto mesh = b.Build();
  mesh->name = "Extrusion";
  return mesh;
}

std::vector<std::shared_ptr<Mesh>> MeshToolkit::HeightfieldTiles(const HeightfieldDesc& desc) {
  std::vector<std::shared_ptr<Mesh>> tiles;
  if (!desc.height || desc.cell_size <= 0.0f || desc.cells_per_tile <= 0 || desc.tiles_x <= 0 ||
      desc.tiles_z <= 0) {
    Log::Warning("[Render] Heightfield needs a height function, a positive cell size and tiles");
    return tiles;
  }
  // The last sample must land on the tile's far edge. With 32 cells, a stride of 4 gives 32 / 4 +
  // 1 = 9 points from 0 to 32, while 5 would stop at 30. Testing for zero first also keeps the
  // modulo from dividing by it.
  if (desc.stride <= 0 || desc.cells_per_tile % desc.stride != 0) {
    Log::Warning("[Render] Heightfield stride {0} does not divide {1} cells per tile", desc.stride,
                 desc.cells_per_tile);
    return tiles;
  }
  const int cells = desc.cells_per_tile;
  const int stride = desc.stride;
  const float step = desc.cell_size;
  const float skirt = std::isfinite(desc.skirt) ? std::max(desc.skirt, 0.0f) : 0.0f;
  // A height that is not finite counts as 0, so that it cannot spread into positions and normals.
  auto height = [&](float x, float z) {
    const float y = desc.height(x, z);
    return std::isfinite(y) ? y : 0.0f;
  };
  const int points = cells / stride + 1;
  const auto row = static_cast<uint32_t>(points);
  for (int tz = 0; tz < desc.tiles_z; ++tz) {
    for (int tx = 0; tx < desc.tiles_x; ++tx) {
      Builder b;
      for (int j = 0; j < points; ++j) {
        for (int i = 0; i < points; ++i) {
          // Positions come from the grid index over the whole terrain, not from a tile's corner,
          // so neighbours compute the same value on a shared edge: with 32 cells of 10 m, tile 0
          // at i = 32 and tile 1 at i = 0 both use 320.
          const float x = desc.origin.x + static_cast<float>(tx * cells + i * stride) * step;
          const float z = desc.origin.z + static_cast<float>(tz * cells + j * stride) * step;
          const float y = desc.origin.y + height(x, z);
          // Slopes are measured one full cell either way whatever the stride, so normals match
          // across tiles and levels. A rise of 1 m per 10 m cell gives dx = 2 and the vector (-2,
          // 20, 0) before normalising. On the outer border this samples one cell beyond the
          // terrain, so the height function must answer there too.
          const float dx = height(x + step, z) - height(x - step, z);
          const float dz = height(x, z + step) - height(x, z - step);
          const Vector3 n = Vector3(-dx, 2.0f * step, -dz).Normalized();
          b.color = desc.color ? desc.color(y, n) : Color::White();
          b.Add({x, y, z}, n, {x * desc.uv_scale, z * desc.uv_scale});
        }
      }
      for (int j = 0; j + 1 < points; ++j) {
        for (int i = 0; i + 1 < points; ++i) {
          const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
          b.Quad(a, a + row, a + row + 1, a + 1, Vector3::Up());
        }
      }
      if (skirt > 0.0f) {
        // Each shared edge as its run of grid points (first index, index step between points).
        struct Edge {
          bool shared;
          uint32_t first;
          uint32_t next;
        };
        const uint32_t last = row - 1;
        // Left, right, near and far edges. With 33 points a side, the right one starts at 32 and
        // steps by 33, and the far one starts at 32 * 33 = 1056 and steps by 1. The terrain's
        // outer border has no neighbour and gets no skirt.
        const Edge edges[] = {{tx > 0, 0, row},
                              {tx + 1 < desc.tiles_x, last, row},
                              {tz > 0, 0, 1},
                              {tz + 1 < desc.tiles_z, last * row, 1}};
        for (const Edge& edge : edges) {
          if (!edge.shared) {
            continue;
          }
          uint32_t top = edge.first;
          uint32_t bottom = 0;
          for (int k = 0; k < points; ++k, top += edge.next) {
            // The hung vertex repeats the colour, normal and texture position of the one above it,
            // so the skirt blends in with the ground.
            b.color = b.colors[top];
            const uint32_t hung =
                b.Add(b.vertices[top] - Vector3(0.0f, skirt, 0.0f), b.normals[top], b.uvs[top]);
            if (k > 0) {
              // Written without Quad, which would keep a single facing. The strip between two grid
              // points is two triangles, each listed in both windings; the first point only hangs
              // a vertex, having no predecessor to join.
              b.indices.insert(b.indices.end(),
                               {top - edge.next, top, hung, top - edge.next, hung, bottom,
                                top - edge.next, hung, top, top - edge.next, bottom, hung});
            }
            bottom = hung;
          }
        }
      }
      auto mesh = b.Build();
      mesh->name = "Terrain tile " + std::to_string(tx) + "," + std::to_string(tz);
      if (stride > 1) {
        mesh->name += " /" + std::to_string(stride);
      }
      // Tile (tx, tz) ends up at index tz * tiles_x + tx.
      tiles.push_back(std::move(mesh));
    }
  }
  return tiles;
}

// Folds every sub-mesh of `from` into sub-mesh 0. `into` is set only after `from` has been read in
// full, so the two may be the same mesh.
void MeshToolkit::Append(Mesh& into, const Mesh& from, const Matrix4x4& transform) {
  std::vector<Vector3> vertices = into.Vertices();
  std::vector<Vector3> normals = into.Normals();
  std::vector<Vector2> uvs = into.Uvs();
  std::vector<Color> colors = into.Colors();
  const size_t base = vertices.size();
  // Brings the attributes to one entry per vertex; otherwise a mesh without normals or colours
  // would push the appended ones onto the wrong vertices.
  normals.resize(base, Vector3::Up());
  uvs.resize(base);
  colors.resize(base, Color::White());
  // Normals need the inverse transpose to stay perpendicular under uneven scaling. Doubling x
  // turns the normal (1, 1, 0) into (0.5, 1, 0) before normalising, not (2, 1, 0). The transform
  // therefore has to be invertible.
  const Matrix4x4 normal_matrix = transform.Inverse().Transpose();
  for (size_t i = 0; i < from.Vertices().size(); ++i) {
    vertices.push_back(transform.MultiplyPoint3x4(from.Vertices()[i]));
    normals.push_back(i < from.Normals().size()
                          ? normal_matrix.MultiplyVector(from.Normals()[i]).Normalized()
                          : Vector3::Up());
    uvs.push_back(i < from.Uvs().size() ? from.Uvs()[i] : Vector2());
    colors.push_back(i < from.Colors().size() ? from.Colors()[i] : Color::White());
  }
  std::vector<uint32_t> indices = into.Triangles(0);
  // A mirroring transform turns clockwise triangles anticlockwise; swap two corners back.
  const bool mirrored = transform.Determinant() < 0.0f;
  for (int s = 0; s < from.SubmeshCount(); ++s) {
    const std::vector<uint32_t>& source = from.Triangles(s);
    for (size_t i = 0; i + 2 < source.size(); i += 3) {
      // Indices in `from` count from its own first vertex: with 24 vertices already present, 3
      // becomes 27.
      const auto b = static_cast<uint32_t>(base);
      indices.push_back(b + source[i]);
      indices.push_back(b + source[mirrored ? i + 2 : i + 1]);
      indices.push_back(b + source[mirrored ? i + 1 : i + 2]);
    }
  }
  into.SetVertices(std::move(vertices));
  into.SetNormals(std::move(normals));
  into.SetUvs(std::move(uvs));
  into.SetColors(std::move(colors));
  into.SetTriangles(std::move(indices), 0);
}

}  // namespace kestrel
