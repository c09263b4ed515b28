#pragma once
// Terrain: a map's ground and sea, built when the map scene creates it from a few numbers and a
// seed (terrain_heights.h), so a map scene stays small. It makes, under its own object, square
// tiles of vertex-coloured ground on the terrain render layer (so the graphics tiers can drop far
// tiles), each with coarser levels of detail for distance and skirts that hide the cracks
// between levels, one heightfield collider on the ground layer whose heights are exactly the tiles'
// samples, and gives the `water` object a sea-level plane; tiles wholly under that opaque plane
// are not drawn. Built once; a template copy (dormant)
// builds nothing.

#include <memory>

#include "gameplay/terrain_heights.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace kestrel {
class Material;
}  // namespace kestrel

namespace kestrel::game {

// Ground colours of one map; gamma, as authored.
struct TerrainPalette {
  Color seabed = Color(0.76f, 0.70f, 0.52f);
  Color shore = Color(0.86f, 0.80f, 0.58f);
  Color low = Color(0.30f, 0.52f, 0.24f);
  Color high = Color(0.44f, 0.40f, 0.34f);
  Color peak = Color(0.95f, 0.96f, 0.98f);
  Color cliff = Color(0.40f, 0.37f, 0.33f);
  // Heights where shore turns low, low turns high, high turns peak.
  float shore_line = 12.0f;
  float high_line = 500.0f;
  float peak_line = 1100.0f;
  // Slopes steeper than this (1 - normal.y) show the cliff colour.
  float cliff_slope = 0.35f;
  Color water = Color(0.12f, 0.36f, 0.52f);
};

class Terrain : public Component {
 public:
  static constexpr int kGroundLayer = 10;
  static constexpr int kTerrainRenderLayer = 14;
  // Coarser levels of detail: every `stride`-th sample from `distance` metres on. Levels whose
  // stride does not divide the cells per tile are left out.
  struct DetailLevel {
    int stride;
    float distance;
  };
  static constexpr DetailLevel kDetailLevels[] = {{2, 3000.0f}, {5, 6000.0f}, {10, 10000.0f}};

  void OnCreate() override;

  // Null until built.
  const TerrainHeights* Heights() const { return heights_.get(); }
  // The generated height (sea level 0) at a world x, z, treating the terrain's object as placed
  // at the origin; 0 before the terrain is built.
  float HeightAt(float x, float z) const;
  // The ground colour for a height and a unit normal.
  Color ColorAt(float height, Vector3 normal) const;

  TerrainShape shape;
  TerrainPalette palette;
  int cells_per_tile = 40;
  // Receives the sea plane; may be empty.
  ObjectHandle water;
  // Side of the sea plane, beyond the ground so the horizon never shows an edge.
  float water_size = 40000.0f;

 private:
  void BuildGround(Object& root);
  void BuildWater();

  std::shared_ptr<TerrainHeights> heights_;
  std::shared_ptr<Material> ground_material_;
};

}  // namespace kestrel::game
