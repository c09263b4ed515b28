#pragma once
// Registers the flight screen's target markers and floating instruments with content:
// "FlightMarkers", "CrosshairEnemy", "UIMissile", "CrosshairUI", "HorizonLevel", "Compass",
// "Minimap" and "UIMPPlayerTop". Safe to call more than once.

namespace kestrel::game {

void RegisterMarkerKinds();

}  // namespace kestrel::game
