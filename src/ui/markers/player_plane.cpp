/*
 * Finds the plane through a handle the caller keeps, so the search by name is repeated only while
 * that handle is empty.
 */
#include "ui/markers/player_plane.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel::game {

Object* PlayerPlane(const Component& owner, Handle<EnemyGameplayLink>& main) {
  if (!main) {
    if (Object* controller = owner.GetWorld().Find(EnemyGameplayLink::kObjectName)) {
      main = controller->GetComponent<EnemyGameplayLink>();
    }
  }
  EnemyGameplayLink* link = main.Get();
  return link != nullptr ? link->PlayerPlane() : nullptr;
}

}  // namespace kestrel::game
