#pragma once
// GameplayLink: the gameplay controller as the player's plane sees it, for what only the
// controller owns: the start mode, the outcome of the game, the map and its battle start points,
// the battle score and the missiles homing on the player. The controller derives from it and
// hands itself to the plane it spawns; the plane holds a Handle and makes every call only while
// that handle is live (a showroom or a test plane may have none).

#include <vector>

#include "aircraft/tracked_missile.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class AircraftCarrier;

class GameplayLink : public Component {
 public:
  // The plane starts in the air rather than on the carrier.
  virtual bool SpawnFromAir() const = 0;
  // The game has ended as won or failed.
  virtual bool WinOrFail() const = 0;
  virtual void JobComplete(bool win) = 0;
  virtual int MapId() const = 0;
  // The battle start point of `spawn_point_id`, or the map's initial spawn when there is none.
  virtual Object* RespawnPoint(int spawn_point_id) = 0;
  // Counts one battle death of the local player.
  virtual void AddMultiplayerDeath() = 0;
  // Scores the battle death for the other team.
  virtual void AddPointsToTeam() = 0;
  // The missiles homing on the player's plane; entries read empty once a missile is gone.
  virtual std::vector<Handle<TrackedMissile>> EnemyMissiles() const = 0;
  // The carrier of the running mission, or null when the mission names none (or there is no
  // mission: free ride, survival, battles).
  virtual AircraftCarrier* MissionCarrier() const { return nullptr; }
};

}  // namespace kestrel::game
