/*
 * Gives each child that counts the next cell index and turns that index into a position.
 */
#include "platform/ui/grid_layout.h"

namespace kestrel {

void GridLayout::Reposition() {
  int index = 0;
  for (const auto& child : Children()) {
    if (child->IsDestroying() || (hide_inactive && !child->ActiveSelf())) {
      continue;
    }
    const int line = max_per_line > 0 ? index / max_per_line : 0;
    const int cell = max_per_line > 0 ? index % max_per_line : index;
    const int column = vertical ? line : cell;
    const int row = vertical ? cell : line;
    child->SetLocalPosition(
        {static_cast<float>(column) * cell_size.x, -static_cast<float>(row) * cell_size.y});
    // Skipped children do not advance the index, so they leave no gap.
    ++index;
  }
}

}  // namespace kestrel
