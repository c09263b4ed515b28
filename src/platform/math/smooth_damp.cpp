/*
 * Advances a spring by one time step in closed form. Both overloads turn the smooth time into a
 * frequency, limit the distance to cover, then derive the new velocity and position from one
 * shared intermediate. The velocity is in-out state, so each moving value needs its own variable,
 * passed again on the next call.
 */
#include "platform/math/smooth_damp.h"

#include <algorithm>

#include "platform/math/scalar.h"

namespace kestrel {

namespace {

constexpr float kMinSmoothTime = 1e-4f;

// The exact decay exp(-omega * dt) replaced by its cubic fit, cheap and stable for large steps.
float Decay(float x) {
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smooth_time, float max_speed,
                 float delta_time) {
  // Written as a negation so that NaN is caught too.
  if (!(delta_time > 0.0f)) {
    return current;
  }
  const float time = std::max(kMinSmoothTime, smooth_time);
  const float omega = 2.0f / time;
  const float decay = Decay(omega * delta_time);

  // The speed limit acts as a distance limit: speed 10 with time 0.5 pulls from at most 5 away.
  const float max_change = std::max(0.0f, max_speed) * time;
  const float change = Clamp(current - target, -max_change, max_change);
  const float clamped_target = current - change;

  const float temp = (velocity + omega * change) * delta_time;
  // temp must be computed first, since it needs the velocity from before this update.
  velocity = (velocity - omega * temp) * decay;
  float output = clamped_target + (change + temp) * decay;

  // Never pass the real target.
  const float to_target = target - current;
  if ((to_target > 0.0f && output > target) || (to_target < 0.0f && output < target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smooth_time,
                   float max_speed, float delta_time) {
  if (!(delta_time > 0.0f)) {
    return current;
  }
  const float time = std::max(kMinSmoothTime, smooth_time);
  const float omega = 2.0f / time;
  const float decay = Decay(omega * delta_time);

  const float max_change = std::max(0.0f, max_speed) * time;
  const Vector3 change = Vector3::ClampLength(current - target, max_change);
  const Vector3 clamped_target = current - change;

  const Vector3 temp = (velocity + change * omega) * delta_time;
  velocity = (velocity - temp * omega) * decay;
  Vector3 output = clamped_target + (change + temp) * decay;

  // A positive dot product means output lies beyond the plane through target that faces current,
  // the vector form of the sign test in the scalar overload.
  if (Vector3::Dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = Vector3::Zero();
  }
  return output;
}

}  // namespace kestrel
