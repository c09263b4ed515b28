#pragma once
// Registers the map-content component kinds: "Terrain" (with its "TerrainShape" and
// "TerrainPalette" records), "WaveTarget" and "TemplateSlot". Calling it again is harmless.

namespace kestrel::game {

void RegisterTerrainKinds();

}  // namespace kestrel::game
