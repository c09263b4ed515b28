#pragma once
// Registers the component kinds of the in-flight interface, so that scenes can name them.
// Idempotent.

namespace kestrel::game {

void RegisterFlightInterfaceKinds();

}  // namespace kestrel::game
