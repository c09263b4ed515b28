#pragma once
// FlightFigures: the figures of a flight that the interface shows but neither the flight model
// nor the weapons' health link carries: the campaign clock, the score, the targets left and the
// weapons' stores. The gameplay controller and the weapons provide them; the interface holds a
// Handle and shows nothing of these while it is empty.

#include <optional>

#include "platform/core/component.h"

namespace kestrel::game {

class FlightFigures : public Component {
 public:
  // Seconds of the campaign clock left.
  virtual float TotalTimeLeft() const = 0;
  virtual int CurrentPoints() const = 0;
  // Targets of the wave still alive; empty when no wave is loaded.
  virtual std::optional<int> TargetsLeft() const = 0;
  // The health the plane started the flight with.
  virtual float InitHealth() const = 0;
  virtual int MachineGunRounds() const = 0;
  virtual int MissilesLeft() const = 0;
  virtual int FlaresLeft() const = 0;
  virtual int FlaresTotal() const = 0;
};

}  // namespace kestrel::game
