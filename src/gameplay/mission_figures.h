#pragma once
// MissionFigures: the flight's figures for the in-flight interface, read from the gameplay
// controller on the same object (or the one `main` names): the campaign clock, the score, the
// current wave's targets still alive, the mission, the start in the air, and from the flown
// plane's weapons its rounds, missiles, flares and gun heat, which read empty while no plane
// flies. The plane's starting health is the health its weapons hold
// the first time a plane is seen, which is what the plane's own set-up takes it to be. Closing
// the tutorial's last pop-up ends the controller's tutorial.

#include <optional>

#include "gameplay/main_gameplay.h"
#include "platform/core/handle.h"
#include "ui/flight/flight_figures_link.h"

namespace kestrel::game {

class MissionFigures : public FlightFigures {
 public:
  Handle<MainGameplay> main;

  float TotalTimeLeft() const override;
  int CurrentPoints() const override;
  std::optional<int> TargetsLeft() const override;
  float InitHealth() const override;
  std::optional<int> MachineGunRounds() const override;
  int MissilesLeft() const override;
  std::optional<int> FlaresLeft() const override;
  int FlaresTotal() const override;
  std::optional<float> MachineGunHeat() const override;
  bool SpawnFromAir() const override;
  int MissionId() const override;
  void TutorialFinished() override;

 private:
  MainGameplay* Gameplay() const;
  VehicleWeapons* Weapons() const;

  // The weapons whose first health was taken, and that health.
  mutable Handle<VehicleWeapons> seen_weapons_;
  mutable float init_health_ = 0.0f;
};

}  // namespace kestrel::game
