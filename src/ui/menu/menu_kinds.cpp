#include "ui/menu/menu_kinds.h"

#include "platform/core/component_kind.h"

namespace kestrel::game {

void RegisterMenuKinds() {}

}  // namespace kestrel::game
