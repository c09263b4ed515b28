#pragma once
// Registers the flight model, exhaust effect, carrier and control mapping component kinds with
// their content names, fields and bindable methods, so plane templates and the gameplay scene can
// use them. Calling it again is harmless.

namespace kestrel::game {

void RegisterFlightKinds();

}  // namespace kestrel::game
