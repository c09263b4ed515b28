#include "weapons/lock_rule.h"

#include <cmath>

namespace kestrel::game {

namespace {

// The search starts from a distance no marker on any screen reaches.
constexpr float kNoCandidateDistance = 100000.0f;

}  // namespace

float MarkerDistance(Vector2 crosshair, Vector2 marker) {
  return std::hypot(marker.x - crosshair.x, marker.y - crosshair.y);
}

bool PassesLockTests(const LockView& view, Vector2 marker, Vector3 position) {
  const Vector3 to_target = position - view.plane_position;
  const float distance = to_target.Length();
  // A target at the plane's own position has no direction and is not ahead.
  const bool ahead =
      distance > 0.0f && Vector3::Dot(view.plane_forward, to_target / distance) > 0.0f;
  return MarkerDistance(view.crosshair, marker) < view.ui_radius && ahead && distance < view.range;
}

std::optional<LockCandidate> NearestCandidate(const LockView& view,
                                              std::span<const LockSubject> subjects) {
  std::optional<LockCandidate> best;
  float best_distance = kNoCandidateDistance;
  for (size_t i = 0; i < subjects.size(); ++i) {
    const LockSubject& subject = subjects[i];
    if (!subject.present || !subject.has_marker || subject.team_mate ||
        !PassesLockTests(view, subject.marker, subject.position)) {
      continue;
    }
    const float distance = MarkerDistance(view.crosshair, subject.marker);
    if (distance < best_distance) {
      best_distance = distance;
      best = LockCandidate{static_cast<int>(i), distance};
    }
  }
  return best;
}

}  // namespace kestrel::game
