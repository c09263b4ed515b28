/*
 * Builds a self-contained demonstration scene of tiled terrain, water, a jet formation, light, fog
 * and sky, all from code. The constructor makes the meshes, materials, jet placements and settings
 * once. TerrainHeight is the one source of ground shape: it feeds the terrain mesh and also sets
 * the formation's altitude. Items then turns the stored parts into a fresh draw list on each call,
 * without changing the scene.
 */
#include "graphics/showcase_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_toolkit.h"

namespace kestrel::game {
namespace {

constexpr float kPi = 3.14159265358979f;

// Smooth value noise on a lattice; deterministic, no tables.
float Hash(int x, int z) {
  // The casts to unsigned make negative coordinates and overflowing products wrap in a defined
  // way.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 24 bits, which a float holds exactly, so the result spans 0 to 1 with both ends
  // included.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Blends the hashes of the four surrounding lattice points. Neighbouring cells share corner
// values, so the surface has no seams.
float ValueNoise(float x, float z) {
  // Floor, not a plain cast, keeps cells even across zero: -0.5 belongs to cell -1 with fraction
  // 0.5, where a cast would give cell 0.
  const int ix = static_cast<int>(std::floor(x));
  const int iz = static_cast<int>(std::floor(z));
  const float fx = x - static_cast<float>(ix);
  const float fz = z - static_cast<float>(iz);
  // Eases the fraction so the slope is zero at lattice points, which hides creases between cells.
  const float sx = fx * fx * (3 - 2 * fx);
  const float sz = fz * fz * (3 - 2 * fz);
  const float a = Hash(ix, iz);
  const float b = Hash(ix + 1, iz);
  const float c = Hash(ix, iz + 1);
  const float d = Hash(ix + 1, iz + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sz;
}

Color Mix(Color a, Color b, float t) {
  return Color::Lerp(a, b, t);
}

// Layers the colours from the ground up: sand or greenery by height, then rock, then snow, each
// blended over the last.
Color TerrainColor(float height, Vector3 normal) {
  const Color sand{0.76f, 0.70f, 0.50f};
  const Color grass{0.33f, 0.50f, 0.22f};
  const Color forest{0.20f, 0.36f, 0.17f};
  const Color rock{0.50f, 0.46f, 0.42f};
  const Color snow{0.95f, 0.96f, 0.98f};
  Color c =
      height < 4.0f ? sand : Mix(grass, forest, std::clamp((height - 20.0f) / 60.0f, 0.0f, 1.0f));
  // Goes from 0 at normal.y = 0.85 to 1 at 0.65, so steeper faces turn to rock at any height.
  const float steep = std::clamp((0.85f - normal.y) * 5.0f, 0.0f, 1.0f);
  c = Mix(c, rock, std::max(steep, std::clamp((height - 120.0f) / 60.0f, 0.0f, 1.0f)));
  // Snow comes in between heights 190 and 220, but a fully steep face takes only 30 percent of it,
  // leaving cliffs visible.
  return Mix(c, snow, std::clamp((height - 190.0f) / 30.0f, 0.0f, 1.0f) * (1.0f - steep * 0.7f));
}

}  // namespace

float ShowcaseScene::TerrainHeight(float x, float z) {
  float h = 0.0f;
  float amplitude = 120.0f;
  float frequency = 1.0f / 400.0f;
  for (int octave = 0; octave < 5; ++octave) {
    // Taking off 0.45 lets the noise dig below zero as well as rise. The five amplitudes sum to
    // about 214, so this part stays between roughly -96 and 118.
    h += (ValueNoise(x * frequency, z * frequency) - 0.45f) * amplitude;
    amplitude *= 0.45f;
    frequency *= 2.1f;
  }
  // A broad valley along z where the jet flies, mountains rising to the sides.
  const float side = std::fabs(x) / 600.0f;
  // The side term grows with the square of the distance: nothing at x = 0, and 160 at x = 600, or
  // 135 after the 25 is taken off.
  return h + side * side * 160.0f - 25.0f;
}

// Lofts the hull first, then appends every other part into the same mesh, so a jet is drawn as one
// item. The nose points along positive z.
std::shared_ptr<Mesh> ShowcaseScene::BuildJetMesh() {
  const Color hull{0.55f, 0.58f, 0.62f};
  const Color dark{0.25f, 0.27f, 0.30f};
  std::vector<Vector2> profile;
  // The angle stops one step short of a full turn, so the first point is not repeated at the end
  // of the outline.
  for (int i = 0; i < 14; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / 14.0f;
    profile.push_back({std::cos(a), std::sin(a) * 0.85f});
  }
  const LoftRing rings[] = {{{0, 0, 7.5f}, 0.04f, 0.04f},     {{0, 0.05f, 5.5f}, 0.45f, 0.45f},
                            {{0, 0.1f, 2.5f}, 0.85f, 0.9f},   {{0, 0.1f, -2.5f}, 0.95f, 0.85f},
                            {{0, 0.05f, -6.0f}, 0.6f, 0.55f}, {{0, 0.05f, -6.6f}, 0.5f, 0.45f}};
  auto jet = MeshToolkit::Loft(profile, rings, true, hull);
  jet->name = "Jet";

  const Matrix4x4 identity = Matrix4x4::Identity();
  auto scaled = [](Vector3 p, Quaternion r, Vector3 s) { return Matrix4x4::TRS(p, r, s); };
  // Wings: a swept planform on each side.
  const Vector2 wing[] = {{0.6f, 1.5f}, {6.8f, -2.6f}, {6.8f, -3.6f}, {0.6f, -3.4f}};
  MeshToolkit::Append(*jet, *MeshToolkit::Extrude(wing, 0.22f, hull), identity);
  // The same outline scaled by -1 in x gives the opposite wing, so both sides follow from one set
  // of points.
  MeshToolkit::Append(*jet, *MeshToolkit::Extrude(wing, 0.22f, hull),
                      scaled({}, Quaternion::Identity(), {-1, 1, 1}));
  // Tailplanes.
  const Vector2 tail[] = {{0.4f, -4.4f}, {3.0f, -6.0f}, {3.0f, -6.7f}, {0.4f, -6.6f}};
  MeshToolkit::Append(*jet, *MeshToolkit::Extrude(tail, 0.15f, hull), identity);
  MeshToolkit::Append(*jet, *MeshToolkit::Extrude(tail, 0.15f, hull),
                      scaled({}, Quaternion::Identity(), {-1, 1, 1}));
  // Fin: the tail outline stood upright.
  const Vector2 fin[] = {{0.0f, -3.6f}, {2.9f, -6.0f}, {2.9f, -6.8f}, {0.0f, -6.6f}};
  // A quarter turn about z swings the outline's x axis up to y. Its 2.9 reach becomes height, and
  // the 0.5 offset puts the tip at 3.4.
  MeshToolkit::Append(*jet, *MeshToolkit::Extrude(fin, 0.15f, hull),
                      scaled({0, 0.5f, 0}, Quaternion::Euler(0, 0, 90), Vector3::One()));
  // Canopy and exhaust.
  MeshToolkit::Append(*jet, *MeshToolkit::Sphere(1.0f, 12, 8, {0.10f, 0.14f, 0.22f}),
                      scaled({0, 0.65f, 3.2f}, Quaternion::Identity(), {0.5f, 0.45f, 1.4f}));
  MeshToolkit::Append(*jet, *MeshToolkit::Cylinder(0.45f, 0.6f, 12, dark),
                      scaled({0, 0.05f, -6.8f}, Quaternion::Euler(90, 0, 0), Vector3::One()));
  return jet;
}

ShowcaseScene::ShowcaseScene(const ShowcaseOptions& options) {
  HeightfieldDesc desc;
  desc.height = TerrainHeight;
  desc.color = TerrainColor;
  // The lower limits on both values keep tile_size at 1 or more, so the division below is sound.
  desc.cell_size = std::max(options.cell_size, 1.0f);
  desc.cells_per_tile = std::max(options.cells_per_tile, 1);
  const float tile_size = desc.cell_size * static_cast<float>(desc.cells_per_tile);
  // Rounds up to whole tiles, so the ground can be larger than asked. With 4 unit cells, 32 to a
  // tile and a size of 1000, 8 tiles of 128 cover 1024.
  const int tiles = std::max(1, static_cast<int>(std::ceil(options.terrain_size / tile_size)));
  desc.tiles_x = desc.tiles_z = tiles;
  const float half = tile_size * static_cast<float>(tiles) * 0.5f;
  desc.origin = {-half, 0.0f, -half};
  terrain_ = MeshToolkit::HeightfieldTiles(desc);

  // Uses the rounded-up extent, so the water reaches as far as the terrain does.
  water_ = MeshToolkit::Plane(half * 2.0f, half * 2.0f, 1, 1, {0.16f, 0.34f, 0.46f});
  jet_ = BuildJetMesh();

  terrain_material_ = Material::Create("Kestrel/Lit");
  water_material_ = Material::Create("Kestrel/Lit");
  jet_material_ = Material::Create("Kestrel/Lit");

  // Measured from the ground at the origin or from height 0, whichever is higher, so a valley
  // floor below the water does not pull the formation down.
  const float altitude = std::max(TerrainHeight(0, 0), 0.0f) + 90.0f;
  for (int i = 0; i < options.jets; ++i) {
    // A loose formation of vees behind the leader.
    const int row = (i + 1) / 2;
    const float side = (i % 2 == 0) ? 1.0f : -1.0f;
    // Row 0 puts the leader on the centre line; jets 1 and 2 share row 1 at x = -18 and 18, and
    // jets 3 and 4 share row 2 at -36 and 36. Each row sits 2 higher and 22 further back.
    jets_.push_back({{side * 18.0f * static_cast<float>(row), altitude + 2.0f * row,
                      -22.0f * static_cast<float>(row)},
                     Quaternion::Euler(0, 0, i == 0 ? -12.0f : 0.0f)});
  }

  settings_.sun.direction = Vector3(-0.45f, -0.55f, 0.7f).Normalized();
  settings_.sun.color = {1.0f, 0.95f, 0.86f};
  settings_.ambient = {0.52f, 0.56f, 0.62f};
  settings_.fog.enabled = true;
  settings_.fog.color = {0.70f, 0.77f, 0.86f};
  settings_.fog.start = 250.0f;
  settings_.fog.end = 1900.0f;
  settings_.skybox = Material::Create("Kestrel/Sky");
  settings_.skybox->SetColor("_SkyTint", {0.30f, 0.50f, 0.85f});
  settings_.skybox->SetColor("_HorizonColor", {0.72f, 0.80f, 0.90f});
  settings_.skybox->SetColor("_GroundColor", {0.45f, 0.47f, 0.50f});
  settings_.skybox->SetFloat("_SunSize", 0.0015f);
}

// The items hold raw pointers to meshes and materials owned by the scene, so the list must not
// outlive it.
std::vector<DrawItem> ShowcaseScene::Items() const {
  std::vector<DrawItem> items;
  items.reserve(terrain_.size() + jets_.size() + 1);
  for (const auto& tile : terrain_) {
    DrawItem item;
    item.mesh = tile.get();
    item.material = terrain_material_.get();
    // Local bounds serve as world bounds because terrain and water are drawn without a transform
    // of their own.
    item.world_bounds = tile->LocalBounds();
    item.layer = 14;
    items.push_back(item);
  }
  DrawItem water;
  water.mesh = water_.get();
  water.material = water_material_.get();
  water.world_bounds = water_->LocalBounds();
  water.layer = 4;
  items.push_back(water);
  for (const ShowcaseJet& jet : jets_) {
    DrawItem item;
    item.mesh = jet_.get();
    item.material = jet_material_.get();
    item.object_to_world = Matrix4x4::TRS(jet.position, jet.rotation, Vector3::One());
    // All jets share one mesh, so each needs its bounds moved by its own matrix.
    item.world_bounds = jet_->LocalBounds().Transformed(item.object_to_world);
    items.push_back(item);
  }
  return items;
}

}  // namespace kestrel::game
