#pragma once
// A smooth path through authored points (a Catmull-Rom curve that passes through every point),
// measured by arc length so that movers can travel it at an even speed. Fewer than two points
// make a path of length 0 that sits at the one point (or the origin). Distances outside the
// path clamp to its ends, or wrap round on a closed path.
#include <vector>

#include "platform/math/vector.h"

namespace kestrel {

class SplinePath {
 public:
  SplinePath() = default;
  explicit SplinePath(std::vector<Vector3> points, bool closed = false);

  const std::vector<Vector3>& Points() const { return points_; }
  bool Closed() const { return closed_; }
  float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

  Vector3 PointAtDistance(float distance) const;
  // Unit direction of travel; forward (0, 0, 1) on a path of length 0.
  Vector3 TangentAtDistance(float distance) const;

 private:
  // Point on segment `segment` at parameter t in [0, 1].
  Vector3 Evaluate(int segment, float t) const;
  int SegmentCount() const;
  // Segment and parameter for a distance.
  void Locate(float distance, int& segment, float& t) const;

  std::vector<Vector3> points_;
  bool closed_ = false;
  // Arc length at each sample; kSamples per segment plus the start.
  std::vector<float> lengths_;
};

}  // namespace kestrel
