#pragma once
// Registers what the game's looks add to the engine (its particle presets), so that templates
// and scenes can name them. The program and every test that loads the game's content call it
// once before loading; calling it again is harmless.

namespace kestrel::game {

void RegisterGraphicsKinds();

}  // namespace kestrel::game
