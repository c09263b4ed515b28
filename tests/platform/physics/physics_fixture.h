/*
 * Gives each physics test its own world with physics attached, helpers that place objects and add
 * bodies and colliders, and a text journal of contact callbacks. Recorder components reach the
 * journal through a static pointer that the fixture sets on construction and clears on
 * destruction. A test adds recorders to the objects it wants heard, calls Steps to simulate, then
 * Take to read the entries.
 */
#pragma once
// A world with physics and a few builders shared by the physics tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_listener.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace kestrel {

// Writes "<object> <event> <other object>" for every contact callback into a shared journal.
class ContactRecorder : public Component, public ContactListener {
 public:
  static inline std::vector<std::string>* journal = nullptr;

  void Note(const char* what, const Collider& other) {
    // With no journal set the event is dropped. The names are copied into the entry at once, so it
    // stays readable after either object is gone.
    if (journal != nullptr) {
      journal->push_back(GetObject().Name() + " " + what + " " + other.GetObject().Name());
    }
  }
  void OnTriggerEnter(Collider& other) override { Note("trigger-enter", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger-exit", other); }
  void OnCollisionEnter(const Collision& collision) override {
    Note("collision-enter", *collision.collider);
  }
  void OnCollisionStay(const Collision& collision) override {
    Note("collision-stay", *collision.collider);
  }
  void OnCollisionExit(const Collision& collision) override {
    Note("collision-exit", *collision.collider);
  }
};

class PhysicsFixture : public testing::Test {
 protected:
  static constexpr double kDt = 0.02;

  PhysicsFixture() {
    RegisterPhysicsComponents();
    world.Time().SetFixedStep(kDt);
    ContactRecorder::journal = &journal;
  }
  // Runs before the members are destroyed. The journal goes first and the world with its recorders
  // last, so a callback during teardown must find a null pointer.
  ~PhysicsFixture() override { ContactRecorder::journal = nullptr; }

  Object& Make(const std::string& name, Vector3 position, int layer = 0) {
    Object& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.SetLayer(layer);
    return object;
  }
  RigidBody& AddBody(Object& object, float mass = 1.0f, bool gravity = false) {
    auto* body = object.AddComponent<RigidBody>();
    body->SetMass(mass);
    body->use_gravity = gravity;
    body->angular_drag = 0.0f;
    return *body;
  }
  BoxCollider& AddBox(Object& object, Vector3 size, bool trigger = false) {
    auto* box = object.AddComponent<BoxCollider>();
    box->size = size;
    box->is_trigger = trigger;
    return *box;
  }
  SphereCollider& AddSphere(Object& object, float radius, bool trigger = false) {
    auto* sphere = object.AddComponent<SphereCollider>();
    sphere->radius = radius;
    sphere->is_trigger = trigger;
    return *sphere;
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      physics.Step(kDt);
    }
  }
  // Journal entries since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    // The swap empties the member but leaves it at the same address, so the recorders' pointer
    // stays valid.
    taken.swap(journal);
    return taken;
  }

  // Declaration order matters: physics is built from the world, so the world must be constructed
  // first and destroyed after it.
  World world;
  PhysicsWorld physics{world};
  std::vector<std::string> journal;
};

}  // namespace kestrel
