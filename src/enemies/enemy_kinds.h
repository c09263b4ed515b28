#pragma once
// Registers the target kinds and the links they reach their neighbours through.

namespace kestrel::game {

void RegisterEnemyKinds();

}  // namespace kestrel::game
