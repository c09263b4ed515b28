#pragma once
// Map: the record on the object "Map" + map number in each map scene. It names the map, where a
// plane starts outside campaign missions, the map's water, the pause-screen map and the battle
// start points. Spawn-point lookups are range-checked: an id that names no point gives null (or
// the initial spawn, for the local plane) and one log line, so a bad peer or profile value can
// never read outside the list.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class Map : public Component {
 public:
  // Battle start points: ids 0-3 fly for one team, 4-7 for the other.
  static constexpr int kMultiplayerSpawnPoints = 8;

  // The pause-screen map stays hidden until the game is paused.
  void OnStart() override;

  // The battle start point of `spawn_point_id`, or null (logged) when there is none.
  Object* MultiplayerSpawnPoint(int spawn_point_id) const;
  // The same for the local plane, which starts at init_spawn rather than nowhere.
  Object* MultiplayerSpawnPointOrInit(int spawn_point_id) const;

  int id = 0;
  ObjectHandle init_spawn;
  // Nothing reads it; scenes still carry it.
  int falldown_limit = -100;
  ObjectHandle water;
  ObjectHandle minimap_pause;
  std::vector<ObjectHandle> multiplayer_spawn_points;
};

}  // namespace kestrel::game
