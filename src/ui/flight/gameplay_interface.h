#pragma once
// GameplayInterface: the in-flight interface as the gameplay controller's set-up uses it, on top
// of what the plane asks of it (FlightDisplayLink). It lives with the interface so that the
// interface can implement it without linking the gameplay library; the controller holds a
// Handle to it and calls only while it is live.

#include "aircraft/flight_display_link.h"

namespace kestrel::game {

class GameplayInterface : public FlightDisplayLink {
 public:
  virtual void Init() = 0;
  virtual void MainPanelsVisibility(bool shown) = 0;
  // The "waiting for players" line of a battle.
  virtual void ShowWaitingForPlayers(bool shown) = 0;
  virtual void CinematicBars(bool shown) = 0;
  virtual void ShowCalibratingCountdown() = 0;
};

}  // namespace kestrel::game
