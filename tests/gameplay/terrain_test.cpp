/*
 * Tests the generated ground at two levels: the height grid alone, then the Terrain component that
 * turns it into drawn tiles, a collider and a sea surface. The grid tests need no world; they
 * build TerrainHeights from a shape and compare samples, interpolation and bounds. The component
 * tests set the fields inside a creation batch, because the terrain is built from them when the
 * batch commits, and then inspect the child objects. Downward rays tie the levels together by
 * checking that physics meets the same heights the grid reports.
 */
#include "gameplay/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "gameplay/gameplay_kinds.h"
#include "gameplay/terrain_heights.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::game {
namespace {

// Gives 1200 / 20 = 60 cells a side, hence 61 samples, with the grid centred so that it starts at
// -600. The tile counts in the component tests follow from those 60 cells.
TerrainShape SmallShape(int seed) {
  TerrainShape shape;
  shape.size = 1200.0f;
  shape.cell_size = 20.0f;
  shape.seed = seed;
  shape.max_height = 800.0f;
  shape.base_height = -100.0f;
  return shape;
}

TEST(TerrainHeightsTest, TheSeedFixesTheGroundAndAnotherSeedMovesIt) {
  const TerrainHeights a(SmallShape(7));
  const TerrainHeights again(SmallShape(7));
  const TerrainHeights other(SmallShape(8));
  EXPECT_EQ(a.Grid(), again.Grid());
  EXPECT_NE(a.Grid(), other.Grid());
  EXPECT_EQ(a.Samples(), 61);
  EXPECT_FLOAT_EQ(a.Origin().x, -600.0f);
}

TEST(TerrainHeightsTest, HeightsInterpolateBetweenSamplesAndHoldTheEdgeOutside) {
  const TerrainHeights h(SmallShape(3));
  // Column 10 lies at -600 + 10 * 20 = -400 and row 20 at -600 + 20 * 20 = -200, both exactly on a
  // sample.
  const float x0 = h.Origin().x + 10 * h.CellSize();
  const float z0 = h.Origin().z + 20 * h.CellSize();
  EXPECT_FLOAT_EQ(h.HeightAt(x0, z0), h.Sample(10, 20));
  const float mid = h.HeightAt(x0 + h.CellSize() * 0.5f, z0);
  // The point is halfway between two columns but still on a row, so interpolation reduces to the
  // mean of two samples.
  EXPECT_NEAR(mid, 0.5f * (h.Sample(10, 20) + h.Sample(11, 20)), 1e-3f);
  EXPECT_FLOAT_EQ(h.HeightAt(-1e6f, -1e6f), h.Sample(0, 0));
  EXPECT_FLOAT_EQ(h.HeightAt(1e6f, 1e6f), h.Sample(h.Samples() - 1, h.Samples() - 1));
  // NaN has no nearest edge to hold to, so it gets a fixed height of 0.
  EXPECT_EQ(h.HeightAt(std::numeric_limits<float>::quiet_NaN(), 0.0f), 0.0f);
}

TEST(TerrainHeightsTest, SeaDropAndCentreLiftBoundTheGroundWhateverTheNoise) {
  TerrainShape shape = SmallShape(11);
  shape.base_height = -200.0f;
  shape.max_height = 600.0f;
  shape.centre_lift = 300.0f;
  shape.centre_radius = 200.0f;
  shape.centre_fade = 100.0f;
  shape.sea_drop = 1000.0f;
  shape.sea_radius = 400.0f;
  shape.sea_fade = 100.0f;
  const TerrainHeights h(shape);
  // The point is 150 from the centre, inside the 200 radius where the lift is whole: -200 + 300 =
  // 100 is the lowest the ground may be.
  EXPECT_GE(h.HeightAt(0.0f, 150.0f), 100.0f);
  // At 560 the sea drop is whole, since its fade ends at 400 + 100 = 500, and the centre lift has
  // ended at 300. The highest possible ground is then -200 + 600 - 1000 = -600, under the limit.
  EXPECT_LT(h.HeightAt(560.0f, 0.0f), -500.0f);
}

TEST(TerrainHeightsTest, UnusableNumbersGiveASmallFlatSafeGrid) {
  for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    TerrainShape shape;
    shape.size = bad;
    shape.cell_size = bad;
    shape.octaves = 0;
    shape.exponent = bad;
    const TerrainHeights h(shape);
    // Two samples a side is the least that makes one cell to interpolate in.
    EXPECT_GE(h.Samples(), 2);
    EXPECT_EQ(h.Grid().size(), static_cast<size_t>(h.Samples() * h.Samples()));
    for (float y : h.Grid()) {
      EXPECT_TRUE(std::isfinite(y));
    }
  }
}

class TerrainComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameplayKinds();
    RegisterPhysicsComponents();
    world_.MakeCurrent();
  }
  World world_;
  // The physics world and the stepper are both constructed from world_, so they must stay declared
  // after it.
  PhysicsWorld physics_{world_};
  FrameStepper stepper_{world_};
};

TEST_F(TerrainComponentTest, BuildsTilesAColliderOfTheSameHeightsAndTheSeaPlane) {
  Object& sea = world_.CreateObject("Sea");
  Terrain* terrain = nullptr;
  {
    CreationBatch batch(world_);
    Object& late = world_.CreateObject("Late");
    auto* built = late.AddComponent<Terrain>();
    // The shape has to be set between AddComponent and Commit; values written after the commit
    // would come too late for the build.
    built->shape = SmallShape(5);
    built->cells_per_tile = 20;
    built->water = sea.Handle();
    batch.Commit();
    terrain = built;
  }
  stepper_.Step();
  ASSERT_NE(terrain->Heights(), nullptr);
  Object& late = terrain->GetObject();
  int tiles = 0;
  TerrainCollider* collider = nullptr;
  for (Object* child : late.Children()) {
    if (child->GetComponent<MeshRenderer>() != nullptr) {
      EXPECT_EQ(child->Layer(), Terrain::kTerrainRenderLayer);
      ++tiles;
    }
    if (auto* c = child->GetComponent<TerrainCollider>()) {
      EXPECT_EQ(child->Layer(), Terrain::kGroundLayer);
      collider = c;
    }
  }
  // 60 cells at 20 per tile make 3 tiles a side, so 9 in all.
  EXPECT_EQ(tiles, 9);
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->heights, terrain->Heights()->Grid());
  // The sea object was created bare, so its renderer can only have come from the terrain.
  ASSERT_NE(sea.GetComponent<MeshRenderer>(), nullptr);

  const TerrainHeights& h = *terrain->Heights();
  // At a sample the height does not depend on how a cell is split into triangles, so the ray must
  // agree closely with the grid. Rays start at 3000 and run 6000 down, well past the lowest
  // ground.
  for (auto [c, r] : {std::pair{0, 0}, {13, 41}, {59, 59}, {30, 2}}) {
    const float x = h.Origin().x + static_cast<float>(c) * h.CellSize();
    const float z = h.Origin().z + static_cast<float>(r) * h.CellSize();
    RaycastHit hit;
    ASSERT_TRUE(physics_.Raycast(Vector3(x, 3000, z), Vector3(0, -1, 0), hit, 6000,
                                 LayerBit(Terrain::kGroundLayer), TriggerPolicy::kIgnore));
    EXPECT_NEAR(hit.point.y, h.Sample(c, r), 0.05f);
  }
  // Inside a cell the physics triangles stay between the cell's corner heights.
  const float x = h.Origin().x + 20.3f * h.CellSize();
  const float z = h.Origin().z + 33.6f * h.CellSize();
  RaycastHit hit;
  ASSERT_TRUE(physics_.Raycast(Vector3(x, 3000, z), Vector3(0, -1, 0), hit, 6000,
                               LayerBit(Terrain::kGroundLayer), TriggerPolicy::kIgnore));
  const float lo =
      std::min({h.Sample(20, 33), h.Sample(21, 33), h.Sample(20, 34), h.Sample(21, 34)});
  const float hi =
      std::max({h.Sample(20, 33), h.Sample(21, 33), h.Sample(20, 34), h.Sample(21, 34)});
  EXPECT_GE(hit.point.y, lo - 0.05f);
  EXPECT_LE(hit.point.y, hi + 0.05f);
}

// Every tile carries its coarser levels in increasing distance, each with fewer points; tiles
// wholly under the sea plane are not drawn, those reaching above it are.
TEST_F(TerrainComponentTest, TilesCarryCoarserLevelsAndThoseUnderTheSeaAreNotDrawn) {
  Object& sea = world_.CreateObject("Sea");
  // The sea is placed before the commit because its height decides which tiles are drawn.
  sea.GetTransform().SetPosition(Vector3(0, 40, 0));
  CreationBatch batch(world_);
  Object& root = world_.CreateObject("Isle");
  auto* terrain = root.AddComponent<Terrain>();
  terrain->shape = SmallShape(3);
  terrain->shape.sea_drop = 600.0f;
  terrain->shape.sea_radius = 300.0f;
  terrain->shape.sea_fade = 100.0f;
  terrain->cells_per_tile = 10;
  terrain->water = sea.Handle();
  batch.Commit();
  ASSERT_NE(terrain->Heights(), nullptr);
  int drawn = 0;
  int hidden = 0;
  for (Object* child : root.Children()) {
    auto* renderer = child->GetComponent<MeshRenderer>();
    if (renderer == nullptr) {
      continue;
    }
    ASSERT_EQ(renderer->lods.size(), 3u) << child->Name();  // strides 2, 5 and 10 divide 10
    // Starting from the full mesh's count and a distance of 0, the first coarser level must
    // already have fewer points and a positive distance.
    size_t points = renderer->mesh->Vertices().size();
    float distance = 0.0f;
    float top = -1e9f;
    for (const MeshLod& lod : renderer->lods) {
      EXPECT_GT(lod.distance, distance);
      EXPECT_LT(lod.mesh->Vertices().size(), points);
      distance = lod.distance;
      points = lod.mesh->Vertices().size();
    }
    for (const Vector3& v : renderer->mesh->Vertices()) {
      top = std::max(top, v.y);
    }
    // Mesh heights can be compared directly with the sea's world height of 40 because the terrain
    // object stays at the origin.
    EXPECT_EQ(renderer->Enabled(), top >= 40.0f) << child->Name() << " top " << top;
    (renderer->Enabled() ? drawn : hidden) += 1;
  }
  // 60 cells at 10 per tile make 6 tiles a side, 36 in all. Both outcomes must occur, or half of
  // the visibility rule would go untested.
  EXPECT_EQ(drawn + hidden, 36);
  EXPECT_GT(drawn, 0);
  EXPECT_GT(hidden, 0);
}

TEST_F(TerrainComponentTest, TilesThatDoNotDivideTheGridAreNarrowedWithALogLine) {
  LogCapture capture;
  CreationBatch batch(world_);
  Object& root = world_.CreateObject("Odd");
  auto* terrain = root.AddComponent<Terrain>();
  terrain->shape = SmallShape(2);
  terrain->cells_per_tile = 7;
  batch.Commit();
  // 7 does not divide 60, so the width goes down to 6, which does.
  EXPECT_EQ(capture.Count("[Terrain] 'Odd': 7 cells per tile do not divide 60 cells; using 6"), 1u);
  // 60 / 6 = 10 tiles a side make 100 children, and the collider's child is one more.
  EXPECT_EQ(root.Children().size(), 101u);
}

TEST_F(TerrainComponentTest, PaletteTurnsSteepGroundToRockAndHighGroundToPeakColour) {
  // A terrain outside any world is enough, since the colour comes from the palette, the height and
  // the normal. Pure red and pure blue let a single channel tell which colour won.
  Terrain terrain;
  terrain.palette.cliff = Color(1, 0, 0);
  terrain.palette.peak = Color(0, 0, 1);
  // The normalised normal has a y of about 0.22, a slope of roughly 77 degrees.
  const Color cliff = terrain.ColorAt(300.0f, Vector3(0.9f, 0.2f, 0.0f).Normalized());
  EXPECT_GT(cliff.r, 0.99f);
  const Color peak = terrain.ColorAt(1400.0f, Vector3::Up());
  EXPECT_GT(peak.b, 0.99f);
  // The same slope at height -50 must not come out as full cliff colour, so steepness alone does
  // not decide.
  const Color under = terrain.ColorAt(-50.0f, Vector3(0.9f, 0.2f, 0.0f).Normalized());
  EXPECT_LT(under.r, 0.99f);
}

}  // namespace
}  // namespace kestrel::game
