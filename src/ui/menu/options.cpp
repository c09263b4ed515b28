// Stand-in for the settings panel, which arrives in its own change and replaces this file.
#include "ui/menu/options.h"

namespace kestrel::game {

void Options::Init() {}

}  // namespace kestrel::game
