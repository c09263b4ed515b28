/*
 * Exercises mesh data, the shape builders, the culling renderer and PNG files on the CPU, with no
 * graphics device opened. Shapes from the toolkit are judged by the winding of their triangles:
 * the cross product of two edges gives the front side, and the helper below compares it with the
 * direction away from a centre. The heightfield tests compare tiles with each other and with a
 * full-resolution grid, so they depend on the order in which vertices and indices are laid out.
 * The renderer tests build draw items by hand and read back which were drawn and how many
 * triangles that took. Refused input is checked through both the empty result and the captured log
 * line.
 */
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh_toolkit.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace kestrel {
namespace {

// Every triangle's front (clockwise) face points away from the given centre.
void ExpectOutwardFacing(const Mesh& mesh, Vector3 centre, const char* label) {
  const auto& v = mesh.Vertices();
  const auto& t = mesh.Triangles(0);
  // Without this check an empty mesh would pass, since the loop below would have nothing to count.
  ASSERT_FALSE(t.empty()) << label;
  int inward = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    // For a clockwise triangle this cross product points to the side it is seen from. With
    // (0,0,0), (0,1,0), (1,0,0) the edges are (0,1,0) and (1,0,0), and the result is (0,0,-1),
    // towards a viewer looking along +z.
    const Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    const Vector3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
    // Comparing with the direction from the centre works only when every face of the shape can be
    // seen from that centre, so pass a point well inside a shape without deep hollows. A zero-area
    // triangle gives a dot product of zero and isn't counted.
    if (Vector3::Dot(n, mid - centre) < 0.0f) {
      ++inward;
    }
  }
  EXPECT_EQ(inward, 0) << label;
}

TEST(MeshTest, OutOfRangeIndicesAreDroppedWithALogLine) {
  Mesh mesh;
  mesh.name = "broken";
  mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  LogCapture capture;
  // Of these eight indices only 0, 1, 2 form a usable triangle. The second triple names vertex 7
  // of a three-vertex mesh, and the trailing 2, 1 is an incomplete triple that counts as the
  // second dropped triangle.
  mesh.SetTriangles({0, 1, 2, 0, 1, 7, 2, 1});
  EXPECT_EQ(mesh.Triangles(0).size(), 3u);
  EXPECT_EQ(capture.Count("Mesh broken: dropped 2 triangles"), 1u);
  // Asking for a sub-mesh that doesn't exist gives an empty list instead of failing.
  EXPECT_TRUE(mesh.Triangles(5).empty());
}

TEST(MeshTest, NormalsFollowTheClockwiseFrontFace) {
  auto plane = MeshToolkit::Plane(2, 2, 3, 3);
  // Clears the normals the toolkit supplied, so that the ones checked below come from
  // RecalculateNormals and thus from the triangle winding.
  plane->SetNormals({});
  plane->RecalculateNormals();
  for (const Vector3 n : plane->Normals()) {
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  }
  EXPECT_EQ(plane->LocalBounds().Size(), Vector3(2, 0, 2));
}

TEST(MeshTest, CopiesHaveTheirOwnData) {
  auto cube = MeshToolkit::Cube();
  Mesh copy = *cube;
  // Replaces the colours of the copy only. The cube must still show its default white, while the
  // triangles, which nobody changed, stay equal in both.
  copy.SetColors(std::vector<Color>(copy.Vertices().size(), Color::Red()));
  EXPECT_EQ(cube->Colors()[0], Color::White());
  EXPECT_EQ(copy.Triangles(0), cube->Triangles(0));
}

TEST(MeshToolkitTest, ClosedShapesFaceOutwards) {
  // The empty braces pass the origin as the centre, which lies inside each of these shapes.
  ExpectOutwardFacing(*MeshToolkit::Cube({2, 1, 3}), {}, "cube");
  ExpectOutwardFacing(*MeshToolkit::Sphere(2, 12, 8), {}, "sphere");
  ExpectOutwardFacing(*MeshToolkit::Cylinder(1, 3, 10), {}, "cylinder");
  const Vector2 square[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  const LoftRing rings[] = {{{0, 0, -2}, 0.5f, 0.5f}, {{0, 0, 0}, 1, 1}, {{0, 0, 2}, 0.3f, 0.3f}};
  ExpectOutwardFacing(*MeshToolkit::Loft(square, rings), {}, "loft");
  // Either winding of the outline gives an outward-facing slab.
  const Vector2 ccw[] = {{-2, -1}, {2, -1}, {1, 1}, {-1, 1}};
  // The same trapezoid as above with its points listed in reverse, so only the winding differs
  // between the two calls.
  const Vector2 cw[] = {{-1, 1}, {1, 1}, {2, -1}, {-2, -1}};
  ExpectOutwardFacing(*MeshToolkit::Extrude(ccw, 0.2f), {}, "extrude ccw");
  ExpectOutwardFacing(*MeshToolkit::Extrude(cw, 0.2f), {}, "extrude cw");
}

TEST(MeshToolkitTest, ConcaveOutlineTriangulatesToItsArea) {
  // An L shape: area 3.
  const Vector2 l_shape[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  // The notch at (1, 1) is what makes this outline hard: a triangulation that ignored it and
  // filled the corner between (2, 1), (1, 1) and (1, 2) would add 0.5 to the area.
  auto mesh = MeshToolkit::Extrude(l_shape, 1.0f);
  const auto& v = mesh->Vertices();
  const auto& t = mesh->Triangles(0);
  float top_area = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    // Keeps only the upward-facing cap. Side walls have a normal with y near zero and the bottom
    // cap a negative one, so neither adds to the sum. Half the length of the cross product is the
    // area of the triangle.
    if (n.y > 1e-4f) {
      top_area += n.Length() * 0.5f;
    }
  }
  EXPECT_NEAR(top_area, 3.0f, 1e-4f);
}

TEST(MeshToolkitTest, HeightfieldTilesShareEdgesAndColours) {
  HeightfieldDesc desc;
  desc.height = [](float x, float z) { return std::sin(x * 0.05f) * 20 + z * 0.1f; };
  desc.color = [](float h, Vector3) { return h > 0 ? Color::White() : Color::Green(); };
  desc.cell_size = 5;
  desc.cells_per_tile = 8;
  desc.tiles_x = 2;
  desc.tiles_z = 3;
  const auto tiles = MeshToolkit::HeightfieldTiles(desc);
  // Two tiles along x by three along z. Tiles 0 and 1 are neighbours along x, which the edge
  // comparison below relies on.
  ASSERT_EQ(tiles.size(), 6u);
  const Mesh& left = *tiles[0];
  const Mesh& right = *tiles[1];
  // Eight cells need nine points per side, hence 9 * 9 = 81 vertices, and each cell takes two
  // triangles, or six indices.
  EXPECT_EQ(left.Vertices().size(), 81u);
  EXPECT_EQ(left.Triangles(0).size(), 8u * 8u * 6u);
  for (int j = 0; j <= 8; ++j) {
    // Vertices are stored row by row, nine to a row. The last column of the left tile must match
    // the first column of the right one: for j = 2 that is vertex 26 against vertex 18.
    const size_t l = static_cast<size_t>(j) * 9 + 8;
    const size_t r = static_cast<size_t>(j) * 9;
    EXPECT_EQ(left.Vertices()[l], right.Vertices()[r]);
    // Exact equality means the normal on an edge can't depend on which tile it was built for; a
    // difference would show as a lighting seam between tiles.
    EXPECT_EQ(left.Normals()[l], right.Normals()[r]);
  }
  for (size_t i = 0; i < left.Vertices().size(); ++i) {
    EXPECT_EQ(left.Colors()[i], left.Vertices()[i].y > 0 ? Color::White() : Color::Green());
    EXPECT_GT(left.Normals()[i].y, 0.0f);
  }
  LogCapture capture;
  // A cell size of zero is refused as a whole: no tiles come back and one line is logged.
  desc.cell_size = 0;
  EXPECT_TRUE(MeshToolkit::HeightfieldTiles(desc).empty());
  EXPECT_EQ(capture.Count("Heightfield needs"), 1u);
}

// A coarse level keeps the full grid's points (heights, normals) and its triangles cover the
// tile; skirts hang only from the edges shared with another tile, one quad per step facing each
// way, their tops on the edge and their bottoms the skirt depth below.
TEST(MeshToolkitTest, HeightfieldStridesKeepTheGridsPointsAndSkirtsHangFromSharedEdges) {
  HeightfieldDesc desc;
  desc.height = [](float x, float z) { return std::sin(x * 0.3f) * 9 + std::cos(z * 0.2f) * 5; };
  desc.cell_size = 5;
  desc.cells_per_tile = 8;
  desc.tiles_x = 2;
  desc.tiles_z = 1;
  // Built before the skirt and stride are set, so it holds the plain nine-by-nine grid that serves
  // as reference for every coarser level.
  const auto fine = MeshToolkit::HeightfieldTiles(desc);
  ASSERT_EQ(fine.size(), 2u);
  desc.skirt = 7;
  for (int stride : {1, 2, 4, 8}) {
    SCOPED_TRACE(stride);
    desc.stride = stride;
    const auto tiles = MeshToolkit::HeightfieldTiles(desc);
    ASSERT_EQ(tiles.size(), 2u);
    // Stride 4 gives 3 points per side: 9 surface vertices plus 3 for the skirt, and 2 * 2 * 2 + 2
    // * 4 = 16 triangles. Stride 8 leaves a single quad with its skirt.
    const int points = 8 / stride + 1;
    const size_t surface = static_cast<size_t>(points * points);
    for (const auto& tile : tiles) {
      // Each tile shares one edge: points skirt vertices, four triangles per step along it.
      ASSERT_EQ(tile->Vertices().size(), surface + static_cast<size_t>(points));
      EXPECT_EQ(tile->Triangles(0).size(),
                static_cast<size_t>(((points - 1) * (points - 1) * 2 + (points - 1) * 4) * 3));
    }
    const Mesh& left = *tiles[0];
    for (int j = 0; j < points; ++j) {
      for (int i = 0; i < points; ++i) {
        const size_t coarse = static_cast<size_t>(j * points + i);
        // Maps a coarse point to the same place in the nine-wide full grid. With stride 4, row 1
        // and column 2, coarse vertex 5 corresponds to full vertex 4 * 9 + 8 = 44.
        const size_t full = static_cast<size_t>(j * stride * 9 + i * stride);
        EXPECT_EQ(left.Vertices()[coarse], fine[0]->Vertices()[full]);
        // Normals must be those of the full grid, not ones recomputed from the larger coarse
        // triangles, so shading stays the same at the kept points.
        EXPECT_EQ(left.Normals()[coarse], fine[0]->Normals()[full]);
      }
    }
    // The left tile's skirt runs down its right edge (x = 40).
    int facing_plus_x = 0;
    int facing_minus_x = 0;
    const auto& v = left.Vertices();
    const auto& t = left.Triangles(0);
    // Skirt triangles follow the surface ones, which take six indices per coarse cell; at stride 4
    // the skirt starts at index 24. Changing the order in which they are written would break this
    // loop.
    for (size_t i = static_cast<size_t>((points - 1) * (points - 1) * 6); i < t.size(); i += 3) {
      for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(v[t[i + k]].x, 40.0f);
      }
      const Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      (n.x > 0 ? facing_plus_x : facing_minus_x) += 1;
    }
    // Equal counts on both sides mean the skirt can be seen from either direction.
    EXPECT_EQ(facing_plus_x, facing_minus_x);
    for (size_t k = surface; k < v.size(); ++k) {
      // Skirt vertices come after the surface, one per row, so k - surface is the row and the last
      // point in that row is its top. At stride 4, vertex 10 is row 1 and hangs below vertex 5.
      const size_t top = static_cast<size_t>(k - surface) * static_cast<size_t>(points) +
                         static_cast<size_t>(points - 1);
      EXPECT_EQ(v[k], v[top] - Vector3(0, 7, 0));
    }
  }
  LogCapture capture;
  desc.stride = 3;
  EXPECT_TRUE(MeshToolkit::HeightfieldTiles(desc).empty());
  EXPECT_EQ(capture.Count("[Render] Heightfield stride 3 does not divide 8 cells per tile"), 1u);
}

TEST(MeshToolkitTest, AppendMovesAndKeepsTheAttributes) {
  Mesh merged;
  MeshToolkit::Append(merged, *MeshToolkit::Cube(Vector3::One(), Color::Red()),
                      Matrix4x4::TRS({10, 0, 0}, Quaternion::Identity(), Vector3::One()));
  MeshToolkit::Append(merged, *MeshToolkit::Cube(), Matrix4x4::Identity());
  // A cube has 24 vertices, four for each face, and 36 indices, so two of them give 48 and 72.
  EXPECT_EQ(merged.Vertices().size(), 48u);
  EXPECT_EQ(merged.Triangles(0).size(), 72u);
  EXPECT_EQ(merged.Colors()[0], Color::Red());
  // The moved cube is centred at x = 10 with a half size of 0.5, so the bounds must already cover
  // the appended geometry.
  EXPECT_NEAR(merged.LocalBounds().Max().x, 10.5f, 1e-5f);

  Mesh mirrored;
  // A scale of -1 along one axis turns clockwise triangles into counter-clockwise ones. Append has
  // to swap their order back, or the sphere would face inwards.
  MeshToolkit::Append(mirrored, *MeshToolkit::Sphere(1, 8, 6),
                      Matrix4x4::TRS({}, Quaternion::Identity(), {-1, 1, 1}));
  ExpectOutwardFacing(mirrored, {}, "mirrored");
}

TEST(NullRendererTest, CullsLikeTheGlRendererWithNoGpu) {
  auto cube = MeshToolkit::Cube();
  Material material(nullptr);
  std::vector<DrawItem> items;
  auto add = [&](Vector3 p, Vector3 scale, int layer) {
    DrawItem item;
    // Items hold plain pointers to the mesh and material, so both must outlive the list.
    item.mesh = cube.get();
    item.material = &material;
    item.object_to_world = Matrix4x4::TRS(p, Quaternion::Identity(), scale);
    item.world_bounds = cube->LocalBounds().Transformed(item.object_to_world);
    item.layer = layer;
    items.push_back(item);
  };
  add({0, 0, 10}, Vector3::One(), 0);      // 0: visible
  add({0, 0, -10}, Vector3::One(), 0);     // 1: behind
  add({0, 0, 10}, Vector3::One(), 3);      // 2: masked out
  // Scaled by 2000, the unit cube reaches from z = 200 to 2200. Its centre is past the 400 limit
  // set for layer 14 but its nearest point isn't, so it must be drawn.
  add({0, 0, 1200}, {2000, 1, 2000}, 14);  // 3: far centre, near bounds (terrain)
  add({0, 0, 500}, Vector3::One(), 14);    // 4: past the layer distance
  add({0, 0, 10}, Vector3::One(), 40);     // 5: bad layer
  CameraView view;
  view.far_clip = 3000;
  // Clears bit 3 alone, which hides item 2 while leaving the other layers in the mask.
  view.culling_mask = ~(1u << 3);
  view.layer_cull_distances[14] = 400;
  NullRenderer renderer(160, 90);
  renderer.RenderCamera(view, items, {});
  // The visible list holds positions in the item list. The remaining four all count as culled,
  // whichever test rejected them.
  EXPECT_EQ(renderer.LastVisible(), (std::vector<size_t>{0, 3}));
  EXPECT_EQ(renderer.Stats().draw_calls, 2);
  EXPECT_EQ(renderer.Stats().culled, 4);
  EXPECT_FALSE(renderer.ReadPixels(nullptr));
}

// Levels are chosen by the distance to the nearest point of the bounds, the farthest reached
// wins, a level lacking the drawn sub-mesh is passed over, and the counts follow what is drawn.
TEST(NullRendererTest, DrawsTheLevelOfDetailItsDistanceCallsFor) {
  auto full = MeshToolkit::Sphere(1.0f, 24, 16);
  auto half = MeshToolkit::Sphere(1.0f, 12, 8);
  auto quarter = MeshToolkit::Sphere(1.0f, 6, 4);
  // Same geometry as the full sphere with a second sub-mesh added, so it is the one mesh here that
  // can answer for sub-mesh 1.
  auto two_parts = std::make_shared<Mesh>(*full);
  two_parts->SetSubmeshCount(2);
  two_parts->SetTriangles(full->Triangles(0), 1);
  const std::vector<MeshLod> lods = {{100.0f, half}, {300.0f, quarter}};
  const std::vector<MeshLod> second_lacks_it = {{100.0f, half}, {300.0f, two_parts}};
  Material material(nullptr);
  // The sphere has radius 1, so its nearest point is one unit closer than z. At z = 100.5 that is
  // 99.5, short of the 100 level, and the full mesh stays; at 101.5 it is 100.5 and the half mesh
  // takes over. Sub-mesh 2 exists in no level, so the full mesh remains the choice.
  const struct {
    float z;
    int submesh;
    const std::vector<MeshLod>* levels;
    const Mesh* drawn;
  } cases[] = {
      {50.0f, 0, &lods, full.get()},
      {100.5f, 0, &lods, full.get()},
      {101.5f, 0, &lods, half.get()},
      {299.0f, 0, &lods, half.get()},
      {400.0f, 0, &lods, quarter.get()},
      {400.0f, 1, &second_lacks_it, two_parts.get()},
      {400.0f, 0, &second_lacks_it, two_parts.get()},
      {400.0f, 2, &second_lacks_it, full.get()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "z " << c.z << " submesh " << c.submesh);
    DrawItem item;
    item.mesh = full.get();
    item.submesh = c.submesh;
    item.material = &material;
    item.object_to_world = Matrix4x4::TRS({0, 0, c.z}, Quaternion::Identity(), Vector3::One());
    item.world_bounds = full->LocalBounds().Transformed(item.object_to_world);
    item.lods = *c.levels;
    EXPECT_EQ(item.MeshSeenFrom(Vector3::Zero()), c.drawn);
    CameraView view;
    view.far_clip = 1000;
    NullRenderer renderer(160, 90);
    const std::vector<DrawItem> items = {item};
    renderer.RenderCamera(view, items, {});
    // The meshes have different triangle counts, so the count shows which one was drawn. For
    // sub-mesh 2 the list is empty and the expected count is zero.
    EXPECT_EQ(renderer.Stats().triangles, c.drawn->Triangles(c.submesh).size() / 3);
    EXPECT_EQ(renderer.Stats().coarse_draws, c.drawn == full.get() ? 0 : 1);
  }
}

TEST(ImageTest, PngRoundTripsAndMissingFilesGiveNothing) {
  Image image;
  image.width = 3;
  image.height = 2;
  // Three by two pixels of four bytes each. The second row has partial alpha, so a format that
  // dropped or multiplied in the alpha would not return the same bytes.
  image.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,   255, 255,
                10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
  const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/render/roundtrip.png";
  ASSERT_TRUE(WritePng(path, image));
  const auto back = ReadImageFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, image.rgba);
  // Pixel (0, 1) starts at byte (1 * 3 + 0) * 4 = 12, which holds 10.
  EXPECT_EQ(back->At(0, 1).r, 10);
  // Reading outside the picture yields a transparent pixel instead of touching memory beyond it.
  EXPECT_EQ(back->At(5, 5).a, 0);
  LogCapture capture;
  EXPECT_EQ(Texture::Load(std::string(KESTREL_TEST_OUTPUT) + "/render/none.png"), nullptr);
  EXPECT_EQ(capture.Count("none.png is missing"), 1u);
  EXPECT_FALSE(WritePng(path, Image{}));
}

}  // namespace
}  // namespace kestrel
