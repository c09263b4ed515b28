#pragma once
// Registers the component kinds of start-up, loading and the main menu, so that scenes can name
// them, with the widget kinds those scenes place. Idempotent.

namespace kestrel::game {

void RegisterMenuKinds();

}  // namespace kestrel::game
