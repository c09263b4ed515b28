#pragma once
// The local player's plane as the flight screen's floating widgets see it: through the gameplay
// controller's link held in `main`, which is looked up on the object of the link's name while it
// is empty. Null while there is no controller or no plane (it may be destroyed at any time).

#include "enemies/enemy_links.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kestrel::game {

Object* PlayerPlane(const Component& owner, Handle<EnemyGameplayLink>& main);

}  // namespace kestrel::game
