/*
 * Hides the map's pause minimap at start and turns battle spawn ids into objects, with the initial
 * spawn as the fallback for an unusable id.
 */
#include "gameplay/map_record.h"

#include "platform/core/log.h"

namespace kestrel::game {

void Map::OnStart() {
  if (Object* minimap = minimap_pause.Get()) {
    minimap->SetActive(false);
  }
}

Object* Map::MultiplayerSpawnPoint(int spawn_point_id) const {
  const int count = static_cast<int>(multiplayer_spawn_points.size());
  if (spawn_point_id < 0 || spawn_point_id >= count) {
    Log::Warning("[Map] Map{0} has no multiplayer spawn point {1} (it has {2})", id, spawn_point_id,
                 count);
    return nullptr;
  }
  Object* point = multiplayer_spawn_points[static_cast<size_t>(spawn_point_id)].Get();
  if (point == nullptr) {
    Log::Warning("[Map] Map{0}: multiplayer spawn point {1} is not set", id, spawn_point_id);
  }
  return point;
}

// With four points, id 4 or -1 logs a warning and yields init_spawn, which may itself be null.
Object* Map::MultiplayerSpawnPointOrInit(int spawn_point_id) const {
  if (Object* point = MultiplayerSpawnPoint(spawn_point_id)) {
    return point;
  }
  return init_spawn.Get();
}

}  // namespace kestrel::game
