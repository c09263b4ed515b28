/*
 * Copies the mount's world position and rotation without easing; an empty target leaves the object
 * where it is.
 */
#include "cameras/cam_fixed.h"

namespace kestrel::game {

void CamFixed::OnLateFrame() {
  const Object* mount = target.Get();
  if (mount == nullptr) {
    return;
  }
  Transform& transform = GetObject().GetTransform();
  transform.SetRotation(mount->GetTransform().Rotation());
  transform.SetPosition(mount->GetTransform().Position());
}

}  // namespace kestrel::game
