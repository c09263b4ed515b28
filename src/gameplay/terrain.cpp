/*
 * Generates the height samples first, then derives the drawn tiles, their coarser versions and the
 * collider from that one grid, so what is seen and what is hit agree. The ground is coloured per
 * vertex from height and slope. The sea's position decides which tiles are drawn, and its mesh is
 * made last. Creation runs all of this in one pass, and the later height and colour queries only
 * read.
 */
#include "gameplay/terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_toolkit.h"

namespace kestrel::game {

namespace {

// The clamp lets callers pass a factor outside 0 to 1 and get a plain end colour. Alpha is always
// 1.
Color Mix(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f);
}

// Blend width around each colour line, so bands do not show hard steps.
constexpr float kBlend = 0.25f;

// How far the ground along the tile edges strays from the straight lines between the samples a
// coarser level keeps: two neighbouring levels part by at most twice that, which the skirts
// must cover (plus a metre for rounding).
float SkirtDepth(const TerrainHeights& h, int per_tile, const std::vector<int>& strides) {
  const int last = h.Samples() - 1;
  float worst = 0.0f;
  // Only lines between two tiles are measured; the outer border has no neighbour to part from.
  for (int line = per_tile; line < last; line += per_tile) {
    for (int stride : strides) {
      for (int along = 0; along <= last; ++along) {
        // The kept samples on either side of this one: stride 5 at sample 7 gives 5 and 10, with t
        // 0.4.
        const int before = along / stride * stride;
        const int after = std::min(before + stride, last);
        const float t =
            after > before ? static_cast<float>(along - before) / static_cast<float>(after - before)
                           : 0.0f;
        // Along a column edge (x fixed), then along a row edge (z fixed).
        const float column =
            h.Sample(line, before) + (h.Sample(line, after) - h.Sample(line, before)) * t;
        const float row =
            h.Sample(before, line) + (h.Sample(after, line) - h.Sample(before, line)) * t;
        worst = std::max({worst, std::fabs(column - h.Sample(line, along)),
                          std::fabs(row - h.Sample(along, line))});
      }
    }
  }
  return strides.empty() ? 0.0f : 2.0f * worst + 1.0f;
}

// The highest sample of one tile.
float TileTop(const TerrainHeights& h, int tile_x, int tile_z, int per_tile) {
  float top = -std::numeric_limits<float>::infinity();
  // Both ends are inclusive because neighbouring tiles share their edge samples.
  for (int r = tile_z * per_tile; r <= (tile_z + 1) * per_tile; ++r) {
    for (int c = tile_x * per_tile; c <= (tile_x + 1) * per_tile; ++c) {
      top = std::max(top, h.Sample(c, r));
    }
  }
  return top;
}

}  // namespace

void Terrain::OnCreate() {
  Object& root = GetObject();
  // heights_ doubles as the mark that the terrain is built, so a second call does nothing.
  if (heights_ || root.IsDormant()) {
    return;
  }
  heights_ = std::make_shared<TerrainHeights>(shape);
  BuildGround(root);
  BuildWater();
}

float Terrain::HeightAt(float x, float z) const {
  return heights_ ? heights_->HeightAt(x, z) : 0.0f;
}

Color Terrain::ColorAt(float height, Vector3 normal) const {
  const TerrainPalette& p = palette;
  Color c;
  if (height < 0.0f) {
    // With a shore line of 12 the seabed colour is reached 48 below sea level.
    c = Mix(p.shore, p.seabed, -height / std::max(1.0f, p.shore_line * 4.0f));
  } else if (height < p.shore_line) {
    // With a shore line of 12 the blend runs from 9 to 12, so 10.5 is an even mix; lower ground
    // gives a negative factor and stays plain shore.
    c = Mix(p.shore, p.low, (height - p.shore_line * (1.0f - kBlend)) / (p.shore_line * kBlend));
  } else if (height < p.high_line) {
    const float span = std::max(1.0f, p.high_line - p.shore_line);
    c = Mix(p.low, p.high, (height - p.shore_line) / span);
  } else {
    // With lines at 500 and 1100 the band is 150, so peak colour starts to mix in at 950 and is
    // full at 1100.
    const float band = std::max(1.0f, (p.peak_line - p.high_line) * kBlend);
    c = Mix(p.high, p.peak, (height - p.peak_line + band) / band);
  }
  // Steep ground is bare rock, except under the sea.
  const float steepness = 1.0f - std::clamp(normal.y, 0.0f, 1.0f);
  if (height >= 0.0f && steepness > p.cliff_slope) {
    // At a cliff slope of 0.35 the rock fades in from there and is full at 0.4375.
    c = Mix(c, p.cliff, (steepness - p.cliff_slope) / std::max(0.05f, p.cliff_slope * kBlend));
  }
  return c;
}

void Terrain::BuildGround(Object& root) {
  World& world = root.GetWorld();
  const TerrainHeights& h = *heights_;
  const int cells = h.Samples() - 1;
  int per_tile = std::clamp(cells_per_tile, 1, cells);
  // Steps down to the nearest size that fills the grid with whole tiles: 40 over 100 cells ends at
  // 25. It stops at 1 at the latest.
  while (cells % per_tile != 0) {
    --per_tile;
  }
  if (per_tile != cells_per_tile) {
    Log::Warning("[Terrain] '{0}': {1} cells per tile do not divide {2} cells; using {3}",
                 root.Name(), cells_per_tile, cells, per_tile);
  }
  HeightfieldDesc desc;
  desc.height = [&h](float x, float z) { return h.HeightAt(x, z); };
  desc.color = [this](float y, Vector3 n) { return ColorAt(y, n); };
  desc.origin = h.Origin();
  desc.cell_size = h.CellSize();
  desc.cells_per_tile = per_tile;
  desc.tiles_x = cells / per_tile;
  desc.tiles_z = cells / per_tile;
  std::vector<int> strides;
  std::vector<float> distances;
  for (const DetailLevel& level : kDetailLevels) {
    // A stride that does not divide the tile would miss its far edge. Tiles of 40 cells keep
    // strides 2, 5 and 10, while tiles of 25 keep only 5.
    if (per_tile % level.stride == 0) {
      strides.push_back(level.stride);
      distances.push_back(level.distance);
    }
  }
  // Set before any tiles are made, because the full and coarser meshes share this one depth.
  desc.skirt = SkirtDepth(h, per_tile, strides);
  ground_material_ = Material::Create("Kestrel/Lit");
  ground_material_->name = root.Name() + " ground";
  const std::vector<std::shared_ptr<Mesh>> tiles = MeshToolkit::HeightfieldTiles(desc);
  std::vector<std::vector<std::shared_ptr<Mesh>>> coarse;
  for (int stride : strides) {
    desc.stride = stride;
    coarse.push_back(MeshToolkit::HeightfieldTiles(desc));
  }
  // The sea plane is opaque: ground wholly beneath it never shows.
  const Object* sea = water.Get();
  // Sea level is taken relative to the terrain's object, as the samples are. Without a sea it is
  // minus infinity, so no tile is hidden.
  const float sea_level = sea != nullptr
                              ? sea->GetTransform().Position().y - root.GetTransform().Position().y
                              : -std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < tiles.size(); ++i) {
    Object& tile = world.CreateObject(tiles[i]->name, root.Scene());
    tile.SetParent(&root, false);
    tile.SetLayer(kTerrainRenderLayer);
    auto* renderer = tile.AddComponent<MeshRenderer>();
    renderer->mesh = tiles[i];
    for (size_t level = 0; level < coarse.size(); ++level) {
      if (i < coarse[level].size()) {
        renderer->lods.push_back({distances[level], coarse[level][i]});
      }
    }
    renderer->SetMaterial(ground_material_);
    // Tiles are numbered along x first: with 5 tiles a side, index 7 is x 2, z 1.
    const int tile_x = static_cast<int>(i) % desc.tiles_x;
    const int tile_z = static_cast<int>(i) / desc.tiles_x;
    if (TileTop(h, tile_x, tile_z, per_tile) < sea_level) {
      // Only the drawing is switched off; the collider below still covers this ground.
      renderer->SetEnabled(false);
    }
  }
  // Filled while inactive, so the collider joins the physics world with its heights in place.
  Object& ground = world.CreateObject("Ground", root.Scene());
  ground.SetActive(false);
  ground.SetParent(&root, false);
  ground.GetTransform().SetLocalPosition(h.Origin());
  ground.SetLayer(kGroundLayer);
  auto* collider = ground.AddComponent<TerrainCollider>();
  collider->size = Vector3(h.CellSize() * static_cast<float>(cells), 0.0f,
                           h.CellSize() * static_cast<float>(cells));
  collider->SetHeights(h.Samples(), h.Samples(), h.Grid());
  ground.SetActive(true);
}

void Terrain::BuildWater() {
  Object* sea = water.Get();
  if (sea == nullptr) {
    return;
  }
  auto* renderer = sea->GetComponent<MeshRenderer>();
  if (renderer == nullptr) {
    renderer = sea->AddComponent<MeshRenderer>();
  }
  // The sea is never smaller than the ground, even when water_size is set below it.
  const float side = std::max(water_size, shape.size);
  renderer->mesh = MeshToolkit::Plane(side, side, 8, 8, Color::White());
  auto material = Material::Create("Kestrel/Lit");
  material->name = GetObject().Name() + " water";
  material->SetMainColor(palette.water);
  renderer->SetMaterial(std::move(material));
}

}  // namespace kestrel::game
