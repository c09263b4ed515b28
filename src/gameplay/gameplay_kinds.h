#pragma once
// Registers the gameplay component kinds with their fields, so scene files can place and set
// them: "Map", "Mission", "Level" and the gameplay controller "MainGameplay" with the kinds
// of the behaviours it calls into. The app and the tests call it at start; calling it again is
// harmless.

namespace kestrel::game {

void RegisterGameplayKinds();

}  // namespace kestrel::game
