#pragma once
// Level: the record of one wave, on the object "Level" + wave index (or "Level_Tutorial") in each
// wave scene, or added at run time, empty, for survival and battles. It lists the wave's targets;
// a destroyed target reads as empty and the list is never compacted, so indices stay stable.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class Level : public Component {
 public:
  // Appends the enemy plane `temp_plane` to the wave and sets its pilot (AIPlane) flying from
  // `spawn_pos` after `player`.
  void AddEnemy(Object* temp_plane, Vector3 spawn_pos, Object* player);
  // Appends a remote player's plane; nothing else is set up for it.
  void AddEnemyMultiplayer(Object* temp_plane);

  // Targets still alive: non-empty entries, less the killed ships still sinking.
  int AliveEnemies() const;

  std::vector<ObjectHandle> enemies;
  // Non-empty: the wave shows its localised radio subtitle.
  std::string radioText;
};

}  // namespace kestrel::game
