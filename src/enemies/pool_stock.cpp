/*
 * Makes its own object the root of one named world pool, then feeds that pool the listed templates
 * in order, capping each as it goes.
 */
#include "enemies/pool_stock.h"

#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"

namespace kestrel::game {

void PoolStock::OnCreate() {
  if (pool.empty()) {
    Log::Warning("[PoolStock] {0} names no pool; nothing stocked", GetObject().Name());
    return;
  }
  Pool& stocked = GetWorld().GetPools().Get(pool);
  stocked.SetRoot(&GetObject());
  for (size_t i = 0; i < templates.size(); ++i) {
    const Object* root = templates[i].Get();
    if (root == nullptr) {
      Log::Warning("[PoolStock] {0}: template {1} of pool {2} is missing; skipped",
                   GetObject().Name(), i, pool);
      continue;
    }
    stocked.AddTemplate(*root);
    // Tested before the cast, because a cap of -1 turned into size_t would become an enormous
    // number.
    if (cap > 0) {
      stocked.SetCap(*root, static_cast<size_t>(cap));
    }
  }
}

}  // namespace kestrel::game
