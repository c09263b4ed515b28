#pragma once
// Registers the component kinds of the game's own interface widgets (the thumb stick, the menu
// navigation helpers, the screen-fit adjustments), so that scenes can name them. Idempotent.

namespace kestrel::game {

void RegisterWidgetKinds();

}  // namespace kestrel::game
