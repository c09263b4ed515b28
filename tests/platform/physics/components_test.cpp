/*
 * Checks how body and collider components behave on objects in a world: setup through named JSON
 * fields, repair of bad values, callback order, continuous collision and attachment to a parent's
 * body. Field tests apply values while the object is inactive and look at the result after
 * activation. Motion tests use world.RunFrame where OnStep matters, and otherwise the fixture's
 * Steps, which calls the physics step directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "physics_fixture.h"
#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/terrain_collider.h"

namespace kestrel {
namespace {

// Resolves every reference to null, which is enough here because the fields applied below are
// plain numbers, booleans and an array.
class NoReferences : public FieldContext {
 public:
  Object* ResolveObject(const nlohmann::json&) override { return nullptr; }
  Component* ResolveComponent(const nlohmann::json&, const ComponentKind&) override {
    return nullptr;
  }
  std::shared_ptr<DataAsset> LoadAsset(const std::string&) override { return nullptr; }
  Object* LoadTemplate(const std::string&) override { return nullptr; }
};

using ComponentsTest = PhysicsFixture;

TEST_F(ComponentsTest, ScenesConfigureBodiesAndCollidersByField) {
  NoReferences context;
  Object& plane = Make("plane", Vector3::Zero());
  // Built dormant-style: fields first, then the components join as the object activates.
  plane.SetActive(false);
  Component* body = plane.AddComponent("RigidBody");
  Component* box = plane.AddComponent("BoxCollider");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(box, nullptr);
  const ComponentKind& body_kind = body->Kind();
  // ApplyField reports through its returned string, and an empty one means success.
  EXPECT_EQ(body_kind.ApplyField(*body, "mass", 1000.0, context), "");
  EXPECT_EQ(body_kind.ApplyField(*body, "use_gravity", false, context), "");
  EXPECT_EQ(body_kind.ApplyField(*body, "never_sleep", true, context), "");
  EXPECT_EQ(body_kind.ApplyField(*body, "drag", 0.1, context), "");
  EXPECT_EQ(box->Kind().ApplyField(*box, "size", nlohmann::json::array({2, 1, 10}), context), "");
  EXPECT_EQ(box->Kind().ApplyField(*box, "is_trigger", true, context), "");
  plane.SetActive(true);
  auto* rigid = static_cast<RigidBody*>(body);
  EXPECT_EQ(rigid->Mass(), 1000.0f);
  EXPECT_FALSE(rigid->use_gravity);
  EXPECT_TRUE(static_cast<BoxCollider*>(box)->is_trigger);
  EXPECT_EQ(static_cast<BoxCollider*>(box)->size, Vector3(2.0f, 1.0f, 10.0f));
  for (const char* kind :
       {"SphereCollider", "CapsuleCollider", "MeshCollider", "TerrainCollider"}) {
    EXPECT_NE(ComponentKinds::Find(kind), nullptr) << kind;
  }
}

TEST_F(ComponentsTest, BadAuthoredValuesAreReplacedWithALogLine) {
  NoReferences context;
  Object& crate = Make("crate", Vector3::Zero());
  crate.SetActive(false);
  Component* body = crate.AddComponent("RigidBody");
  body->Kind().ApplyField(*body, "mass", -5.0, context);
  body->Kind().ApplyField(*body, "drag", -1.0, context);
  // Starts after the fields are applied, so the counted lines have to come from activation. The
  // mass of -5 ends up as 1.
  LogCapture capture;
  crate.SetActive(true);
  EXPECT_EQ(capture.Count("field mass -5"), 1);
  EXPECT_EQ(capture.Count("field drag -1"), 1);
  EXPECT_EQ(static_cast<RigidBody*>(body)->Mass(), 1.0f);
  Steps(1);
}

// Order inside each fixed step: OnStep, then the physics step (which sees what OnStep wrote),
// then contacts; the pose written back is what the next OnStep reads.
class Pusher : public Component {
 public:
  RigidBody* body = nullptr;
  std::vector<float>* seen = nullptr;
  void OnStep() override {
    seen->push_back(GetObject().GetTransform().Position().x);
    // True on the second call alone, as the size grows by one per call. The physics step that
    // follows has to start from both values written here.
    if (seen->size() == 2) {
      GetObject().GetTransform().SetPosition(Vector3(50.0f, 0.0f, 0.0f));
      body->SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
    }
  }
};

TEST_F(ComponentsTest, StepCallbacksRunBeforeThePhysicsStepTheyFeed) {
  Object& object = Make("plane", Vector3::Zero());
  RigidBody& body = AddBody(object);
  body.SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
  std::vector<float> seen;
  auto* pusher = object.AddComponent<Pusher>();
  pusher->body = &body;
  pusher->seen = &seen;
  world.RunFrame(kDt);
  world.RunFrame(kDt);
  world.RunFrame(kDt);
  ASSERT_EQ(seen.size(), 3u);
  // With 0.02 s steps, the first read is the start, 0. The first physics step adds 1 * 0.02 =
  // 0.02. The second OnStep jumps to 50 and the same step adds 10 * 0.02 = 0.2, giving 50.2.
  EXPECT_NEAR(seen[0], 0.0f, 1e-5f);
  EXPECT_NEAR(seen[1], 0.02f, 1e-5f);
  EXPECT_NEAR(seen[2], 50.2f, 1e-4f);
}

TEST_F(ComponentsTest, FastDynamicBodyWithContinuousCollisionStopsAtAThinWall) {
  Object& wall = Make("wall", Vector3(0.0f, 0.0f, 10.0f));
  AddBox(wall, Vector3(10.0f, 10.0f, 0.5f));
  Object& shell = Make("shell", Vector3::Zero());
  RigidBody& body = AddBody(shell);
  body.continuous = true;
  AddSphere(shell, 0.1f);
  shell.AddComponent<ContactRecorder>();
  // Unhindered, the shell would go from z 0 to 20 in one step and skip a wall spanning 9.75 to
  // 10.25 if just its end poses were tested.
  body.SetVelocity(Vector3(0.0f, 0.0f, 1000.0f));
  Steps(5);
  EXPECT_LT(shell.GetTransform().Position().z, 10.0f);
  bool hit = false;
  for (const std::string& entry : Take()) {
    hit = hit || entry == "shell collision-enter wall";
  }
  EXPECT_TRUE(hit);
}

TEST_F(ComponentsTest, ReparentedColliderMovesToItsNewBody) {
  Object& carrier = Make("carrier", Vector3::Zero());
  RigidBody& deck = AddBody(carrier);
  deck.SetKinematic(true);
  Object& plane = Make("plane", Vector3(0.0f, 5.0f, 0.0f));
  RigidBody& flier = AddBody(plane);
  Object& hull = world.CreateObject("hull");
  hull.SetParent(&plane, false);
  Collider& box = AddBox(hull, Vector3::One());
  Steps(1);
  EXPECT_EQ(box.AttachedBody(), &flier);
  // Keeps the world pose, so the hull changes owner without moving. The attachment is read after a
  // step each time; with no parent there is no body above the collider and the result is null.
  hull.SetParent(&carrier, true);
  Steps(1);
  EXPECT_EQ(box.AttachedBody(), &deck);
  hull.SetParent(nullptr, true);
  Steps(1);
  EXPECT_EQ(box.AttachedBody(), nullptr);
}

}  // namespace
}  // namespace kestrel
