#pragma once
// The lock-on's rule as plain values: which target may be locked, and which of several the
// search picks. A target qualifies when its screen marker lies within the lock radius of the
// crosshair (in x and y of the frame they share), it lies ahead of the plane, and it is nearer
// than the lock range. The search takes the qualifying target whose marker is nearest the
// crosshair; on equal distance the earlier one wins. Team mates and targets without a marker are
// never picked.

#include <optional>
#include <span>

#include "platform/math/vector.h"

namespace kestrel::game {

struct LockView {
  Vector2 crosshair;
  // In the markers' frame.
  float ui_radius = 0.0f;
  Vector3 plane_position;
  Vector3 plane_forward;
  // Metres.
  float range = 0.0f;
};

struct LockSubject {
  bool present = false;
  bool has_marker = false;
  bool team_mate = false;
  Vector2 marker;
  Vector3 position;
};

struct LockCandidate {
  int index = 0;
  float marker_distance = 0.0f;
};

// The crosshair-to-marker distance in x and y.
float MarkerDistance(Vector2 crosshair, Vector2 marker);
// The three tests; team mates are not the rule's concern here.
bool PassesLockTests(const LockView& view, Vector2 marker, Vector3 position);
std::optional<LockCandidate> NearestCandidate(const LockView& view,
                                              std::span<const LockSubject> subjects);

}  // namespace kestrel::game
