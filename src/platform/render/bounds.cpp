/*
 * Carries a box through an affine transform by moving the centre and summing absolute axis
 * contributions, which avoids transforming all eight corners.
 */
#include "platform/render/bounds.h"

#include <cmath>

namespace kestrel {

Bounds Bounds::Transformed(const Matrix4x4& m) const {
  const Vector3 c = m.MultiplyPoint3x4(center);
  Vector3 e;
  for (int row = 0; row < 3; ++row) {
    const float v = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y +
                    std::fabs(m(row, 2)) * extents.z;
    (row == 0 ? e.x : row == 1 ? e.y : e.z) = v;
  }
  return {c, e};
}

}  // namespace kestrel
