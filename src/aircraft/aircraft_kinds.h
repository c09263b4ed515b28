#pragma once
// Registers the aircraft record's component kinds with their fields and bindable methods
// ("Vehicle", "VehicleCameras" and the link kinds the plane and its controls hold), and the texture
// loader that skins and decals are read through (PNG files under the content root). The app and the
// tests call it at start; calling it again is harmless.

namespace kestrel::game {

void RegisterAircraftKinds();

}  // namespace kestrel::game
