#include "gameplay/level_record.h"

#include "enemies/enemy.h"
#include "platform/core/log.h"

namespace kestrel::game {

void Level::AddEnemy(Object* temp_plane, Vector3 spawn_pos, Object* player) {
  if (temp_plane == nullptr) {
    Log::Warning("[Level] AddEnemy was given no plane; nothing added");
    return;
  }
  enemies.push_back(temp_plane->Handle());
  // The enemy autopilot is attached and aimed here once it exists; until then the plane is
  // listed as a target but does not fly.
  Log::Warning("[Level] enemy plane AI not available: {0} at ({1}, {2}, {3}) does not hunt {4}",
               temp_plane->Name(), spawn_pos.x, spawn_pos.y, spawn_pos.z,
               player != nullptr ? player->Name() : std::string("nobody"));
}

void Level::AddEnemyMultiplayer(Object* temp_plane) {
  if (temp_plane == nullptr) {
    Log::Warning("[Level] AddEnemyMultiplayer was given no plane; nothing added");
    return;
  }
  enemies.push_back(temp_plane->Handle());
}

int Level::AliveEnemies() const {
  int alive = 0;
  for (const ObjectHandle& enemy : enemies) {
    // A killed ship keeps its hull while it sinks; its wave must still clear.
    if (enemy && !enemy->CompareTag(Enemy::kKilledTag)) {
      ++alive;
    }
  }
  return alive;
}

}  // namespace kestrel::game
