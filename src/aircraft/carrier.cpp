/*
 * Drives the carrier's two deck actions, each started by a call. RotateParavant only raises a flag
 * that OnFrame works off, pitching the hinge until its angle passes the limit, while TakeOff hands
 * the whole run to the spline mover.
 */
#include "aircraft/carrier.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/scalar.h"

namespace kestrel::game {

void AircraftCarrier::RotateParavant() {
  rotate_paravant_ = true;
}

void AircraftCarrier::TakeOff() {
  SplineMover* mover = catapultMover.Get();
  if (mover == nullptr) {
    Log::Warning("[AircraftCarrier] {0} has no catapult mover; the catapult does not run",
                 GetObject().Name());
    return;
  }
  mover->Start();
}

void AircraftCarrier::OnFrame() {
  if (!rotate_paravant_) {
    return;
  }
  Object* hinge = pivot_paravant.Get();
  if (hinge == nullptr) {
    rotate_paravant_ = false;
    Log::Warning("[AircraftCarrier] {0} has no deflector hinge; nothing rises", GetObject().Name());
    return;
  }
  Transform& transform = hinge->GetTransform();
  Vector3 angles = transform.EulerAngles();
  // Clamp01 caps the step, so a 0.5 s frame adds 1 degree, not 5.
  angles.x += Clamp01(kDeflectorRate * static_cast<float>(GetWorld().Time().DeltaTime()));
  transform.SetEulerAngles(angles);
  if (transform.EulerAngles().x > kDeflectorTop) {
    rotate_paravant_ = false;
  }
}

}  // namespace kestrel::game
