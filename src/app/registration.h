#pragma once
// Every component kind and data asset kind the game's scenes and content may name, registered
// once at start-up (and by the content check), so that a scene file can name any of them.

namespace kestrel::app {

// Idempotent.
void RegisterAllKinds();

}  // namespace kestrel::app
