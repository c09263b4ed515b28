/*
 * Tabulates the running arc length at evenly spaced curve parameters, then answers distance
 * queries by searching that table. The constructor fills it through Evaluate(); later Locate()
 * turns a distance into a segment and parameter, which go back to Evaluate(). With fewer than two
 * points the table stays empty, and both public queries test for that before they call Locate(),
 * which needs at least two entries.
 */
#include "platform/anim/spline_path.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {
constexpr int kSamples = 24;
}  // namespace

// A closed path needs three points or more; two stay open even when closing is asked for. The test
// reads points_ after the move, so points_ must stay declared before closed_.
SplinePath::SplinePath(std::vector<Vector3> points, bool closed)
    : points_(std::move(points)), closed_(closed && points_.size() > 2) {
  const int segments = SegmentCount();
  if (segments <= 0) {
    return;
  }
  lengths_.reserve(static_cast<size_t>(segments * kSamples + 1));
  lengths_.push_back(0.0f);
  Vector3 previous = Evaluate(0, 0.0f);
  for (int segment = 0; segment < segments; ++segment) {
    for (int i = 1; i <= kSamples; ++i) {
      const Vector3 point = Evaluate(segment, static_cast<float>(i) / kSamples);
      lengths_.push_back(lengths_.back() + Vector3::Distance(previous, point));
      previous = point;
    }
  }
}

int SplinePath::SegmentCount() const {
  const int count = static_cast<int>(points_.size());
  if (count < 2) {
    return 0;
  }
  return closed_ ? count : count - 1;
}

Vector3 SplinePath::Evaluate(int segment, float t) const {
  const int count = static_cast<int>(points_.size());
  auto at = [&](int index) {
    if (closed_) {
      // Adding count brings a negative remainder back into range: with 4 points, index -1 gives 3.
      return points_[static_cast<size_t>(((index % count) + count) % count)];
    }
    // Open ends mirror the neighbouring point, so the curve leaves each end straight.
    if (index < 0) {
      return points_[0] * 2.0f - points_[1];
    }
    if (index >= count) {
      return points_[static_cast<size_t>(count - 1)] * 2.0f -
             points_[static_cast<size_t>(count - 2)];
    }
    return points_[static_cast<size_t>(index)];
  };
  const Vector3 p0 = at(segment - 1);
  const Vector3 p1 = at(segment);
  const Vector3 p2 = at(segment + 1);
  const Vector3 p3 = at(segment + 2);
  const float t2 = t * t;
  const float t3 = t2 * t;
  // At t = 0 this reduces to p1 and at t = 1 to p2, so neighbouring segments meet at the authored
  // points.
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

void SplinePath::Locate(float distance, int& segment, float& t) const {
  const float length = Length();
  float d = std::isfinite(distance) ? distance : 0.0f;
  if (closed_ && length > 0.0f) {
    d = std::fmod(d, length);
    if (d < 0.0f) {
      d += length;
    }
  }
  d = std::clamp(d, 0.0f, length);
  auto upper = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  size_t index = static_cast<size_t>(upper - lengths_.begin());
  // At d equal to the length, upper_bound returns end(); the clamp keeps a valid pair of entries
  // around d.
  index = std::clamp<size_t>(index, 1, lengths_.size() - 1);
  const float a = lengths_[index - 1];
  const float b = lengths_[index];
  const float within = b > a ? (d - a) / (b - a) : 0.0f;
  const float sample = static_cast<float>(index - 1) + within;
  // With 24 samples per segment, sample 30.5 gives segment 1 and t = 6.5 / 24. The very end of the
  // path would give one segment too many, so it becomes the last segment at t = 1.
  segment = std::min(static_cast<int>(sample) / kSamples, SegmentCount() - 1);
  t = std::clamp((sample - static_cast<float>(segment * kSamples)) / kSamples, 0.0f, 1.0f);
}

Vector3 SplinePath::PointAtDistance(float distance) const {
  if (lengths_.empty()) {
    return points_.empty() ? Vector3::Zero() : points_.front();
  }
  int segment = 0;
  float t = 0.0f;
  Locate(distance, segment, t);
  return Evaluate(segment, t);
}

Vector3 SplinePath::TangentAtDistance(float distance) const {
  if (lengths_.empty() || Length() <= 0.0f) {
    return Vector3::Forward();
  }
  int segment = 0;
  float t = 0.0f;
  Locate(distance, segment, t);
  const float h = 1e-3f;
  const Vector3 ahead = Evaluate(segment, std::min(1.0f, t + h));
  const Vector3 behind = Evaluate(segment, std::max(0.0f, t - h));
  const Vector3 direction = (ahead - behind).Normalized();
  return direction == Vector3::Zero() ? Vector3::Forward() : direction;
}

}  // namespace kestrel
