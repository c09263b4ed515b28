/*
 * Builds the path a round covered in a frame and walks it from one collider to the next until the
 * caller accepts a hit. FramePath stretches the start backwards, and Sweep casts again past each
 * refused hit.
 */
#include "weapons/projectile_sweep.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace kestrel::game {
namespace {

// Steps past a collider the round flies through, and the most such colliders on one path.
constexpr float kPassThroughGap = 0.01f;
constexpr int kMaxPassThrough = 16;
// Longer than any round flies in a frame; a path this long is a teleport or bad data.
constexpr float kMaxPathLength = 100000.0f;

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// At `dt` 0.02 the start moves back by up to 300 * 0.02 = 6 m. With 10 m flown, 8 of them in this
// frame, only 2 m remain behind the round, so it moves back 2. On the first frame it does not move
// back.
SweepPath FramePath(Vector3 previous, Vector3 current, float dt, float flown) {
  const Vector3 direction = (current - previous).Normalized();
  const float back = std::clamp(kFastestTargetSpeed * std::max(dt, 0.0f), 0.0f,
                                std::max(flown - Vector3::Distance(previous, current), 0.0f));
  return {previous - direction * back, current, 0.0f};
}

std::optional<RaycastHit> Sweep(PhysicsWorld& physics, const SweepPath& path,
                                const std::function<bool(const RaycastHit&)>& accept) {
  if (!Finite(path.from) || !Finite(path.to) || !std::isfinite(path.radius)) {
    return std::nullopt;
  }
  const Vector3 line = path.to - path.from;
  float remaining = line.Length();
  if (remaining <= 0.0f || remaining > kMaxPathLength) {
    return std::nullopt;
  }
  const Vector3 direction = line / remaining;
  Vector3 origin = path.from;
  // Ends without a hit after 16 refusals, even if path is left.
  for (int i = 0; i < kMaxPassThrough && remaining > 0.0f; ++i) {
    RaycastHit hit;
    const bool found = path.radius > 0.0f
                           ? physics.SphereCast(origin, path.radius, direction, hit, remaining,
                                                kAllLayers, TriggerPolicy::kInclude)
                           : physics.Raycast(origin, direction, hit, remaining, kAllLayers,
                                             TriggerPolicy::kInclude);
    if (!found || hit.collider == nullptr) {
      return std::nullopt;
    }
    if (accept(hit)) {
      return hit;
    }
    // A refused hit at 4 m on a 10 m path restarts the cast at 4.01 m with 5.99 m left.
    const float advance = hit.distance + kPassThroughGap;
    origin += direction * advance;
    remaining -= advance;
  }
  return std::nullopt;
}

}  // namespace kestrel::game
