#pragma once
// A heightfield: a regular grid of heights over the object's local x-z plane, with its first
// sample at the object's origin and the grid spanning `size.x` by `size.z` metres. Heights are
// in metres, local y. Samples are stored row by row: heights[row * columns + column], columns
// along x, rows along z.

#include <vector>

#include "platform/physics/collider.h"

namespace kestrel {

class TerrainCollider : public Collider {
 public:
  ColliderShape Shape() const override { return ColliderShape::kTerrain; }

  // At least 2 x 2 samples, heights.size() == columns * rows; otherwise refused with a log line.
  bool SetHeights(int new_columns, int new_rows, std::vector<float> new_heights);
  void MarkChanged() { BumpRevision(); }

  // Extent of the grid in x and z (y unused).
  Vector3 size = Vector3(1000.0f, 0.0f, 1000.0f);
  int columns = 0;
  int rows = 0;
  std::vector<float> heights;

 protected:
  std::array<float, 6> ShapeParameters() const override {
    return {size.x, size.z, static_cast<float>(columns), static_cast<float>(rows), 0.0f, 0.0f};
  }
};

}  // namespace kestrel
