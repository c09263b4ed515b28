/*
 * Binds the names used in scene data to the members of the terrain, wave target and template slot
 * types. The two plain records are registered first, then the components, among them Terrain with
 * its shape and palette fields. Each call chain stands alone, and a member without a Field line
 * gets no name here.
 */
#include "gameplay/terrain_kinds.h"

#include "gameplay/template_slot.h"
#include "gameplay/terrain.h"
#include "gameplay/terrain_placed_records.h"
#include "platform/core/component_kind.h"
#include "platform/core/field.h"

namespace kestrel::game {

void RegisterTerrainKinds() {
  // Covers all fifteen members of TerrainShape. Values are not range-checked here; the
  // TerrainHeights constructor is where a bad size, cell size or octave count is replaced.
  RecordKinds::Register<TerrainShape>("TerrainShape")
      .Field("size", &TerrainShape::size)
      .Field("cell_size", &TerrainShape::cell_size)
      .Field("seed", &TerrainShape::seed)
      .Field("frequency", &TerrainShape::frequency)
      .Field("octaves", &TerrainShape::octaves)
      .Field("max_height", &TerrainShape::max_height)
      .Field("base_height", &TerrainShape::base_height)
      .Field("exponent", &TerrainShape::exponent)
      .Field("ridges", &TerrainShape::ridges)
      .Field("centre_lift", &TerrainShape::centre_lift)
      .Field("centre_radius", &TerrainShape::centre_radius)
      .Field("centre_fade", &TerrainShape::centre_fade)
      .Field("sea_drop", &TerrainShape::sea_drop)
      .Field("sea_radius", &TerrainShape::sea_radius)
      .Field("sea_fade", &TerrainShape::sea_fade);
  RecordKinds::Register<TerrainPalette>("TerrainPalette")
      .Field("seabed", &TerrainPalette::seabed)
      .Field("shore", &TerrainPalette::shore)
      .Field("low", &TerrainPalette::low)
      .Field("high", &TerrainPalette::high)
      .Field("peak", &TerrainPalette::peak)
      .Field("cliff", &TerrainPalette::cliff)
      .Field("shore_line", &TerrainPalette::shore_line)
      .Field("high_line", &TerrainPalette::high_line)
      .Field("peak_line", &TerrainPalette::peak_line)
      .Field("cliff_slope", &TerrainPalette::cliff_slope)
      .Field("water", &TerrainPalette::water);
  // The water field here and the one in TerrainPalette are separate members that share a name.
  ComponentKinds::Register<Terrain>("Terrain")
      .Field("shape", &Terrain::shape)
      .Field("palette", &Terrain::palette)
      .Field("cells_per_tile", &Terrain::cells_per_tile)
      .Field("water", &Terrain::water)
      .Field("water_size", &Terrain::water_size);
  // The kind is bound as a plain integer, and wave_targets.cpp compares it with
  // Enemy::EnemyType::SeaMoving, so the numbers in data must keep matching that enum.
  ComponentKinds::Register<WaveTarget>("WaveTarget")
      .Field("kind", &WaveTarget::kind)
      .Field("template_path", &WaveTarget::template_path)
      .Field("on_ground", &WaveTarget::on_ground)
      .Field("route", &WaveTarget::route)
      .Field("loop_route", &WaveTarget::loop_route);
  ComponentKinds::Register<TemplateSlot>("TemplateSlot")
      .Field("template_path", &TemplateSlot::template_path);
}

}  // namespace kestrel::game
