#pragma once
// Lays its active children out in cells, left to right and top to bottom (or top to bottom
// first when vertical), starting at its own origin. Reposition runs on demand, after children
// were added, removed, shown or hidden.

#include <string>

#include "platform/ui/widget.h"

namespace kestrel {

class GridLayout : public Widget {
 public:
  explicit GridLayout(std::string name = {}) : Widget(std::move(name)) {}

  Vector2 cell_size{200.0f, 200.0f};
  // Cells per line before the next line starts; 0 puts every child on one line.
  int max_per_line = 0;
  bool vertical = false;
  // Inactive children take no cell.
  bool hide_inactive = true;

  void Reposition();
};

}  // namespace kestrel
