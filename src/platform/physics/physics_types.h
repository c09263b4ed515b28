#pragma once
// Small value types shared by the physics queries, forces and contact callbacks: how a force is
// applied, whether a query sees trigger volumes, what a hit or a collision reports, and layer
// masks. Pointers in hits and collisions are valid until the end of the frame (destroys are
// deferred); keep a Handle to hold on to them longer.

#include <cstdint>
#include <limits>

#include "platform/math/vector.h"

namespace kestrel {

class Collider;
class RigidBody;
class Object;

// How AddForce and AddTorque turn their argument into a change of motion at the next step.
enum class ForceMode {
  kForce,           // dv = F * dt / m, dw = I^-1 * tau * dt
  kAcceleration,    // dv = a * dt, mass and inertia ignored
  kImpulse,         // dv = J / m, dw = I^-1 * L
  kVelocityChange,  // dv given directly
};

// Whether a query stops on trigger colliders. Every query takes one explicitly: area queries
// (overlaps, splash damage) want them, sight and ground rays do not.
enum class TriggerPolicy { kIgnore, kInclude };

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? (LayerMask{1} << layer) : 0u;
}

// A ray or sweep may be unlimited; such queries stop at this distance.
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  // The body the collider moves with, or nullptr for a static collider.
  RigidBody* body = nullptr;
  // Interpolated texture coordinate of the hit on a mesh collider that has them, else zero.
  Vector2 texture_coord;
  // The triangle hit on a mesh collider, else -1.
  int triangle_index = -1;

  Object* GetObject() const;
};

// What a collision callback learns about the other side of the contact.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  RigidBody* body = nullptr;     // the body it moves with, or nullptr
  Object* object = nullptr;      // the other collider's object
  Vector3 point;                 // a contact point, world space
  Vector3 normal;                // pointing from the other side towards the receiver
  Vector3 relative_velocity;     // receiver's velocity minus the other's
};

}  // namespace kestrel
