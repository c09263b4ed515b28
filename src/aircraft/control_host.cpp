/*
 * Keeps one shared host pointer, null until set, without owning the host.
 */
#include "aircraft/control_host.h"

namespace kestrel::game {

namespace {
ControlHost* g_host = nullptr;
}  // namespace

ControlHost* ControlHost::Current() {
  return g_host;
}

void ControlHost::SetCurrent(ControlHost* host) {
  g_host = host;
}

}  // namespace kestrel::game
