#pragma once
// A generated scene to look at and to time the renderer with: terrain tiles with vertex
// colours over a square area, a water plane, a sky, fog, and procedural jets. Used by the window
// and offscreen demo, the render benchmark and tests; it needs no content files. It is the
// game's look (its jets and landscape), drawn through the engine's renderer.

#include <memory>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace kestrel::game {

struct ShowcaseOptions {
  float terrain_size = 2000.0f;  // metres along each side, centred on the origin
  float cell_size = 10.0f;
  int cells_per_tile = 25;
  int jets = 1;
};

struct ShowcaseJet {
  Vector3 position;
  Quaternion rotation;
};

class ShowcaseScene {
 public:
  explicit ShowcaseScene(const ShowcaseOptions& options = {});

  // Terrain height above the water (negative under it) at a world position.
  static float TerrainHeight(float x, float z);
  // A jet about 14 m long, nose along +z, in vertex colours.
  static std::shared_ptr<Mesh> BuildJetMesh();

  std::vector<ShowcaseJet>& Jets() { return jets_; }
  const RenderSettings& Settings() const { return settings_; }
  RenderSettings& Settings() { return settings_; }
  // Terrain and water first, then one item per jet; valid while the scene lives.
  std::vector<DrawItem> Items() const;
  // Where the first jet is; the demo camera orbits it.
  Vector3 Focus() const { return jets_.empty() ? Vector3() : jets_.front().position; }

 private:
  std::vector<std::shared_ptr<Mesh>> terrain_;
  std::shared_ptr<Mesh> water_;
  std::shared_ptr<Mesh> jet_;
  std::shared_ptr<Material> terrain_material_;
  std::shared_ptr<Material> water_material_;
  std::shared_ptr<Material> jet_material_;
  std::vector<ShowcaseJet> jets_;
  RenderSettings settings_;
};

}  // namespace kestrel::game
