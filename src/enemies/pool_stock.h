#pragma once
// PoolStock: declares in content what one of the world's named pools hands out. At creation it
// registers each listed template root ({"template": "<path>"}, which the scene keeps loaded)
// with the pool `pool`, so that the pool spawns it by the root's name, caps its copies at `cap`,
// and makes its own object the root under which despawned copies wait.
//
// Promises: an empty entry is skipped with one log line naming the object; a cap below 1 leaves
// the pool's default.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace kestrel::game {

class PoolStock : public Component {
 public:
  void OnCreate() override;

  std::string pool;
  std::vector<ObjectHandle> templates;
  int cap = 0;
};

}  // namespace kestrel::game
