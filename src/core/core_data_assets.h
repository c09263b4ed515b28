#pragma once
// Registers the game's own data asset kinds ("MapCollection", "VehicleTuningParts") with the
// asset registry, so that Resources can make them from their files. The app and the tests call
// it once at start; calling it again changes nothing.

namespace kestrel::game {

void RegisterCoreDataAssets();

}  // namespace kestrel::game
