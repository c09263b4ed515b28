/*
 * Gives the process-wide play flags their storage and restores all three starting values together.
 */
#include "core/play_state.h"

namespace kestrel::game {

bool PlayState::global_go = false;
bool PlayState::paused = false;
bool PlayState::controlsAvailable = true;

void PlayState::Reset() {
  global_go = false;
  paused = false;
  controlsAvailable = true;
}

}  // namespace kestrel::game
