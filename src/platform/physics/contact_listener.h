#pragma once
// Contact callbacks. A component that wants them derives from ContactListener as well as from
// Component; the physics world finds it on the objects involved with dynamic_cast, so no other
// registration is needed:
//   class Missile : public Component, public ContactListener { void OnTriggerEnter(...) override;
//   };
//
// For each pair of touching colliders where at least one side moves with a rigid body, once per
// step: enter on the first step they touch, stay on each further step (collisions only), exit on
// the first step they no longer do. A pair with a trigger on either side raises trigger
// callbacks, otherwise collision callbacks. Each side is told on the collider's own object and,
// when different, on its body's object. Only active and enabled components on active objects that
// are not being destroyed are called, checked before every single call, so an object destroyed,
// despawned or deactivated by an earlier callback of the same step hears nothing more. A collider
// that is disabled, deactivated or destroyed forgets its pairs without exit callbacks; it starts
// afresh with enters when it comes back.

#include "platform/physics/physics_types.h"

namespace kestrel {

class ContactListener {
 public:
  virtual ~ContactListener() = default;

  // `other` is the collider on the far side of the pair.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

}  // namespace kestrel
