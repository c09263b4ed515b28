/*
 * Keeps the one current host in a file-local pointer, null until a controller registers.
 */
#include "aircraft/flight_controller_host.h"

namespace kestrel::game {

namespace {
FlightHost* g_host = nullptr;
}  // namespace

FlightHost* FlightHost::Current() {
  return g_host;
}

void FlightHost::SetCurrent(FlightHost* host) {
  g_host = host;
}

}  // namespace kestrel::game
