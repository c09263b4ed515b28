#include "gameplay/level_record.h"

#include "enemies/ai_plane.h"
#include "enemies/enemy.h"
#include "platform/core/log.h"

namespace kestrel::game {

void Level::AddEnemy(Object* temp_plane, Vector3 spawn_pos, Object* player) {
  if (temp_plane == nullptr) {
    Log::Warning("[Level] AddEnemy was given no plane; nothing added");
    return;
  }
  enemies.push_back(temp_plane->Handle());
  // Templates carry their pilot with its tuning; a plane without one gets the default pilot.
  AIPlane* pilot = temp_plane->GetComponent<AIPlane>();
  if (pilot == nullptr) {
    pilot = temp_plane->AddComponent<AIPlane>();
  }
  pilot->Init(spawn_pos, Vector3(), player);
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
