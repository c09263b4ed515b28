#pragma once
// FlightFigures: what the interface shows or asks of a flight that neither the flight model nor
// the weapons' health link carries: the campaign clock, the score, the targets left, the
// weapons' stores and gun heat, the start and mission of the flight, and the one thing the
// interface tells back (the player closed the tutorial's last pop-up). The gameplay controller
// and the weapons provide them; the interface holds a Handle and shows nothing of these while it
// is empty. A store the provider cannot read is empty and its read-out keeps its text.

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
  virtual std::optional<int> MachineGunRounds() const = 0;
  virtual int MissilesLeft() const = 0;
  virtual std::optional<int> FlaresLeft() const = 0;
  virtual int FlaresTotal() const = 0;
  // 1 for a cold gun, falling towards 0 as it heats.
  virtual std::optional<float> MachineGunHeat() const = 0;
  // The plane started in the air (no take-off button).
  virtual bool SpawnFromAir() const = 0;
  // The mission of the map being flown (9 is a map's last).
  virtual int MissionId() const = 0;
  // The tutorial's last pop-up was closed: the tutorial is over.
  virtual void TutorialFinished() = 0;
};

}  // namespace kestrel::game
