#pragma once
// The swept contact search of a round: the path of one frame is cast against the world (rays
// for bullets, spheres for missiles, triggers included) so a round meets a thin target or the
// ground at any speed instead of stepping over it. The path starts behind the round by as far
// as the fastest target can close in one frame (never behind its launch point), so a target
// flying head-on is met even when it moved past the round's previous position this frame.
//
// Promises: hits are offered nearest first; one the round flies through (`accept` says false)
// does not hide what lies behind it. A zero, non-finite or overlong path finds nothing.

#include <functional>
#include <optional>

#include "platform/math/vector.h"
#include "platform/physics/physics_types.h"

namespace kestrel {
class PhysicsWorld;
}

namespace kestrel::game {

// Fastest closing speed a target adds to a round's own, metres per second: the top speed of the
// fastest plane with a margin.
inline constexpr float kFastestTargetSpeed = 300.0f;

struct SweepPath {
  Vector3 from;
  Vector3 to;
  float radius = 0.0f;
};

// The path of a round that moved from `previous` to `current` in `dt` seconds and has flown
// `flown` metres since its launch, this frame included.
SweepPath FramePath(Vector3 previous, Vector3 current, float dt, float flown);

std::optional<RaycastHit> Sweep(PhysicsWorld& physics, const SweepPath& path,
                                const std::function<bool(const RaycastHit&)>& accept);

}  // namespace kestrel::game
