/*
 * Keeps an arrow a set distance from one object along the line to another, and turned along that
 * line. Init stores both ends as handles, the late-frame hook calls Point, which looks them up
 * afresh, and Disable clears them before giving the arrow back to its pool.
 */
#include "enemies/arrow_point_to_target.h"

#include <cmath>

#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::game {

namespace {

// Shorter lines than this give no reliable direction, and Point divides by the length.
constexpr float kMinDistance = 1e-4f;

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void ArrowPointToTarget::OnLateFrame() {
  Point();
}

void ArrowPointToTarget::Init(Object* mTarget, Object* mPlayer) {
  target = mTarget != nullptr ? mTarget->Handle() : ObjectHandle();
  player = mPlayer != nullptr ? mPlayer->Handle() : ObjectHandle();
}

void ArrowPointToTarget::Disable() {
  target = ObjectHandle();
  player = ObjectHandle();
  if (IsDestroying()) {
    return;
  }
  World& world = GetWorld();
  // With no such pool, or when Despawn reports false, the arrow is switched off instead.
  if (!world.GetPools().Exists(kPool) || !world.GetPools().Get(kPool).Despawn(&GetObject())) {
    GetObject().SetActive(false);
  }
}

void ArrowPointToTarget::SetTeamMate() {
  MeshRenderer* renderer = GetObject().GetComponent<MeshRenderer>();
  if (renderer == nullptr || renderer->SharedMaterial() == nullptr) {
    return;
  }
  Material* own = renderer->MaterialCopy();
  own->SetMainColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
  own->SetColor("_EmissionColor", Color(0.2f, 0.4f, 1.0f, 1.0f));
  own->EnableKeyword("_EMISSION");
}

bool ArrowPointToTarget::Point() {
  const Object* to = target.Get();
  const Object* from = player.Get();
  if (to == nullptr || from == nullptr) {
    return false;
  }
  const Vector3 pivot = from->GetTransform().Position();
  const Vector3 aim = to->GetTransform().Position();
  const Vector3 offset = aim - pivot;
  const float distance = offset.Length();
  // All checks come before the first write, so a rejected pose leaves both position and rotation
  // as they were.
  if (!Finite(pivot) || !Finite(aim) || !std::isfinite(distance) || distance < kMinDistance ||
      !std::isfinite(distanceOffset)) {
    return false;
  }
  Transform& self = GetObject().GetTransform();
  // Unit direction: an offset of (0, 0, 50) gives (0, 0, 1), so a distanceOffset of 1 puts the
  // arrow one unit from the pivot.
  const Vector3 toward = offset * (1.0f / distance);
  self.SetPosition(pivot + toward * distanceOffset);
  // Along the line rather than at the target, so an offset longer than the distance still
  // points away from the plane.
  self.SetRotation(Quaternion::LookRotation(toward));
  return true;
}

}  // namespace kestrel::game
