#pragma once
// PlayState: whether play is running, for every part of the game that acts only during play (the
// plane's record, flight model and controls, the gameplay controller). One process-wide place, so
// that the aircraft and gameplay libraries read the same flags without reaching each other.
//
// The gameplay controller opens play at the end of its set-up and every exit from play closes it;
// the pause panel sets `paused`; the opening cinematic clears and sets `controlsAvailable`.

namespace kestrel::game {

struct PlayState {
  // Play has started and no exit has been taken.
  static bool global_go;
  // The player paused outside a battle.
  static bool paused;
  // Flight input is accepted (cleared during the opening cinematic).
  static bool controlsAvailable;

  static bool Running() { return global_go; }
  // Play runs and the player's input is accepted.
  static bool ControlsLive() { return global_go && controlsAvailable; }
  // As a fresh process has them.
  static void Reset();
};

}  // namespace kestrel::game
