#include "enemies/enemy_route.h"

#include <cmath>

#include "core/play_state.h"
#include "enemies/enemy.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel::game {

namespace {

// Closer than this a point counts as reached.
constexpr float kArrived = 1e-3f;

}  // namespace

void EnemyRoute::OnFrame() {
  if (!PlayState::global_go) {
    return;
  }
  const Enemy* enemy = GetObject().GetComponent<Enemy>();
  if (enemy == nullptr || enemy->IsDestroying() || enemy->Dead()) {
    return;
  }
  Advance(speed * static_cast<float>(GetWorld().Time().DeltaTime()));
}

void EnemyRoute::Advance(float distance) {
  const int count = static_cast<int>(route.size());
  if (count < 2 || !std::isfinite(distance) || distance <= 0.0f) {
    return;
  }
  Transform& transform = GetObject().GetTransform();
  Vector3 position = transform.Position();
  // A route of repeated points gains no ground; give up once every point was reached without
  // moving, so it cannot hold the loop.
  int idle_arrivals = 0;
  while (distance > 0.0f && idle_arrivals <= count) {
    if (next_point < 0 || next_point >= count) {
      if (!loop) {
        break;
      }
      next_point = 0;
    }
    const Vector3 to_point = route[static_cast<size_t>(next_point)] - position;
    const float gap = to_point.Length();
    if (!std::isfinite(gap)) {
      break;
    }
    if (gap > kArrived) {
      transform.SetForward(to_point / gap);
      idle_arrivals = 0;
    } else {
      ++idle_arrivals;
    }
    if (gap > distance) {
      position = position + to_point * (distance / gap);
      distance = 0.0f;
    } else {
      position = route[static_cast<size_t>(next_point)];
      distance -= gap;
      ++next_point;
      if (next_point >= count && loop) {
        next_point = 0;
      }
    }
  }
  transform.SetPosition(position);
}

}  // namespace kestrel::game
