/*
 * Turns the camera toward the cockpit mount and holds it at a helper object beside that mount.
 * ResetTHelper needs target to be set first; until it has made a helper, only the rotation is
 * updated. The helper shares the mount's parent, so the mount's local position plus a forward
 * offset can be written to it directly.
 */
#include "cameras/cam_touch_int.h"

#include "core/play_state.h"
#include "platform/core/world.h"
#include "platform/math/angles.h"
#include "platform/math/scalar.h"

namespace kestrel::game {

namespace {

constexpr float kTurnRate = 10.0f;
constexpr float kNudgeOut = 0.075f;
constexpr float kNudgeTurn = 0.07f;
constexpr float kNudgeDone = 0.02f;

}  // namespace

void CamTouchInt::ResetTHelper() {
  Object* mount = target.Get();
  if (mount == nullptr) {
    return;
  }
  Object& helper = GetWorld().CreateObject("t_helper");
  // With the mount as parent, the zero position puts the helper exactly on the mount; moving it up
  // to the mount's parent then keeps that place.
  helper.SetParent(mount, false);
  helper.GetTransform().SetLocalPosition(Vector3::Zero());
  helper.SetParent(mount->Parent(), true);
  t_helper = &helper;
}

void CamTouchInt::OnLateFrame() {
  if (!targetAvailable || PlayState::paused) {
    return;
  }
  Object* mount = target.Get();
  if (mount == nullptr) {
    return;
  }
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  Transform& transform = GetObject().GetTransform();
  const Vector3 own = transform.LocalEulerAngles();
  const Vector3 aim = mount->GetTransform().EulerAngles();
  transform.SetLocalEulerAngles(Vector3(LerpAngle(own.x, aim.x, kTurnRate * dt),
                                        LerpAngle(own.y, aim.y, kTurnRate * dt), aim.z));
  if (gearChangeShake) {
    if (gearShakeDir == 1) {
      // The ease only approaches 0.075, so the turn comes at 0.07, after 19 frames at 60 frames a
      // second. The way back ends below 0.02 for the same reason.
      distGear = Lerp(distGear, kNudgeOut, Clamp01(8.0f * dt));
      if (distGear > kNudgeTurn) {
        gearShakeDir = -1;
      }
    }
    if (gearShakeDir == -1) {
      distGear = Lerp(distGear, 0.0f, Clamp01(5.0f * dt));
      if (distGear < kNudgeDone) {
        gearChangeShake = false;
      }
    }
  }
  if (Object* helper = t_helper.Get()) {
    helper->GetTransform().SetLocalPosition(mount->GetTransform().LocalPosition() +
                                            Vector3(0.0f, 0.0f, distGear));
    transform.SetPosition(helper->GetTransform().Position());
  }
}

}  // namespace kestrel::game
