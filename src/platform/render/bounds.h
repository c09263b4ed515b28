#pragma once
// Axis-aligned boxes for culling and cull distances: centre and half extents, grown point by
// point, carried through a transform, and asked for the nearest point to a position.

#include "platform/math/matrix4x4.h"
#include "platform/math/vector.h"

namespace kestrel {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  static Bounds FromMinMax(Vector3 min, Vector3 max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  void Encapsulate(Vector3 p) {
    *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p));
  }
  Vector3 ClosestPoint(Vector3 p) const { return Vector3::Min(Vector3::Max(p, Min()), Max()); }
  float Distance(Vector3 p) const { return Vector3::Distance(p, ClosestPoint(p)); }
  // The box around this box after the transform.
  Bounds Transformed(const Matrix4x4& m) const;
};

}  // namespace kestrel
