/*
 * Each frame turns elapsed time into a distance along the path, and Place() turns that distance
 * into a position and a facing. Start() builds the path from the current points, so later edits to
 * them or to loop have no effect until it is called again. Progress is kept in run_, which
 * Advance() leaves alone unless moving is set.
 */
#include "platform/anim/spline_mover.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {

void SplineMover::RemoveFrom(Object& object) {
  for (SplineMover* mover : object.GetComponents<SplineMover>()) {
    mover->Stop();
    object.GetWorld().Destroy(mover);
  }
}

void SplineMover::Start() {
  run_.path = SplinePath(points, loop);
  run_.distance = 0.0f;
  run_.moving = true;
  run_.reached_end = false;
  Place();
}

void SplineMover::Place() {
  Transform& transform = GetObject().GetTransform();
  const Object* root = path_root.Get();
  Vector3 position = run_.path.PointAtDistance(run_.distance);
  Vector3 direction = run_.path.TangentAtDistance(run_.distance);
  if (root != nullptr) {
    position = root->GetTransform().TransformPoint(position);
    direction = root->GetTransform().TransformDirection(direction);
  }
  transform.SetPosition(position);
  if (face_path && run_.path.Length() > 0.0f) {
    transform.SetForward(direction);
  }
}

void SplineMover::Advance(double seconds) {
  if (!run_.moving) {
    return;
  }
  const double step = seconds * static_cast<double>(speed);
  // A zero, negative or non-finite step leaves the distance unchanged, but Place() still runs, so
  // the object keeps up with a moving path_root.
  if (std::isfinite(step) && step > 0.0) {
    run_.distance += static_cast<float>(step);
  }
  const float length = run_.path.Length();
  const bool ends = !run_.path.Closed() && run_.distance >= length;
  if (ends) {
    run_.distance = length;
  } else if (run_.path.Closed() && length > 0.0f) {
    run_.distance = std::fmod(run_.distance, length);
  }
  Place();
  if (ends) {
    // Cleared before the signal goes out, so a handler that calls Start() is not undone
    // afterwards.
    run_.moving = false;
    run_.reached_end = true;
    on_end_reached.Invoke();
    if (run_.callback) {
      // Copied: the callback may replace itself or destroy this mover.
      auto callback = run_.callback;
      callback(*this);
    }
  }
}

void SplineMover::OnEnable() {
  if (start_on_enable) {
    Start();
  }
}

void SplineMover::OnFrame() {
  Advance(GetWorld().Time().DeltaTime());
}

}  // namespace kestrel
