/*
 * Each query walks afresh from the gameplay controller to the current wave, or through the flown
 * plane to its weapons, so only the starting health is remembered between calls. A gap in that
 * chain ends in zero, false or an empty optional, never in a null dereference. The optionals let a
 * caller tell a missing plane or wave from a real count of zero.
 */
#include "gameplay/mission_figures.h"

namespace kestrel::game {

// The controller named by `main` wins; the one on this object is used only when that handle gives
// null.
MainGameplay* MissionFigures::Gameplay() const {
  if (MainGameplay* named = main.Get()) {
    return named;
  }
  return GetObject().GetComponent<MainGameplay>();
}

VehicleWeapons* MissionFigures::Weapons() const {
  const MainGameplay* gameplay = Gameplay();
  const Vehicle* vehicle = gameplay != nullptr ? gameplay->CurrentVehicle() : nullptr;
  return vehicle != nullptr ? vehicle->weaponController.Get() : nullptr;
}

float MissionFigures::TotalTimeLeft() const {
  const MainGameplay* gameplay = Gameplay();
  return gameplay != nullptr ? gameplay->totalTimeLeft : 0.0f;
}

int MissionFigures::CurrentPoints() const {
  const MainGameplay* gameplay = Gameplay();
  return gameplay != nullptr ? gameplay->currPoints : 0;
}

std::optional<int> MissionFigures::TargetsLeft() const {
  const MainGameplay* gameplay = Gameplay();
  const Level* wave = gameplay != nullptr ? gameplay->level.Get() : nullptr;
  if (wave == nullptr) {
    return std::nullopt;
  }
  return wave->AliveEnemies();
}

float MissionFigures::InitHealth() const {
  VehicleWeapons* weapons = Weapons();
  if (weapons == nullptr) {
    return init_health_;
  }
  // The baseline is taken once per weapons object and kept in mutable members, as the query is
  // const. Weapons first seen at health 100 and later at 60 still give 100; a plane with other
  // weapons is sampled anew. With no plane, the last baseline is returned.
  if (seen_weapons_.Get() != weapons) {
    seen_weapons_ = weapons;
    init_health_ = weapons->Health();
  }
  return init_health_;
}

int MissionFigures::MissilesLeft() const {
  const VehicleWeapons* weapons = Weapons();
  return weapons != nullptr ? weapons->Loadout().tot_missiles : 0;
}

std::optional<int> MissionFigures::MachineGunRounds() const {
  const VehicleWeapons* weapons = Weapons();
  return weapons != nullptr ? std::optional<int>(weapons->MachineGunRounds()) : std::nullopt;
}

std::optional<int> MissionFigures::FlaresLeft() const {
  const VehicleWeapons* weapons = Weapons();
  return weapons != nullptr ? std::optional<int>(weapons->FlaresLeft()) : std::nullopt;
}

std::optional<float> MissionFigures::MachineGunHeat() const {
  const VehicleWeapons* weapons = Weapons();
  return weapons != nullptr ? std::optional<float>(weapons->MachineGunHealth()) : std::nullopt;
}

int MissionFigures::FlaresTotal() const {
  const VehicleWeapons* weapons = Weapons();
  return weapons != nullptr ? weapons->Loadout().tot_flares : 0;
}

bool MissionFigures::SpawnFromAir() const {
  const MainGameplay* gameplay = Gameplay();
  return gameplay != nullptr && gameplay->spawnFromAir;
}

int MissionFigures::MissionId() const {
  const MainGameplay* gameplay = Gameplay();
  return gameplay != nullptr ? gameplay->mission_id : 0;
}

void MissionFigures::TutorialFinished() {
  if (MainGameplay* gameplay = Gameplay()) {
    gameplay->isTutorial = false;
  }
}

}  // namespace kestrel::game
