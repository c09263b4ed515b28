// Only what moved is pushed into the simulation each step. These scenes check the cases that
// lean on it: a body left resting for a long time, a static collider and a carried trigger that
// stood still for many steps must still be met where they are, and a pose written by script
// after a long rest must reach the simulation.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace kestrel {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

using PosePushTest = PhysicsFixture;

TEST_F(PosePushTest, ARestingBodyNeverMovedByScriptIsStillHitAndPushed) {
  Object& ground = Make("ground", Vector3(0.0f, -0.5f, 0.0f));
  AddBox(ground, Vector3(40.0f, 1.0f, 40.0f));
  Object& crate = Make("crate", Vector3(0.0f, 0.5f, 0.0f));
  RigidBody& crate_body = AddBody(crate, 5.0f, true);
  AddBox(crate, Vector3(1.0f, 1.0f, 1.0f));
  crate.AddComponent<ContactRecorder>();
  // Long enough to settle and fall asleep.
  Steps(150);
  ASSERT_TRUE(crate_body.IsSleeping());
  const Vector3 rest = crate.GetTransform().Position();
  Take();

  Object& ball = Make("ball", Vector3(-6.0f, 0.5f, 0.0f));
  RigidBody& ball_body = AddBody(ball, 5.0f, false);
  AddSphere(ball, 0.5f);
  ball_body.SetVelocity(Vector3(20.0f, 0.0f, 0.0f));
  std::vector<std::string> seen;
  for (int i = 0; i < 30; ++i) {
    Steps(1);
    for (const std::string& entry : Take()) {
      seen.push_back(entry);
    }
  }
  EXPECT_THAT(seen, Contains("crate collision-enter ball"));
  EXPECT_GT(crate.GetTransform().Position().x, rest.x + 0.1f) << "the hit moves it";
}

TEST_F(PosePushTest, APoseWrittenAfterALongRestIsWhereTheBodyAndItsTriggerAre) {
  struct Case {
    const char* name;
    bool kinematic;
    bool teleport;
  };
  const Case cases[] = {{"dynamic, pose written", false, false},
                        {"dynamic, teleported", false, true},
                        {"kinematic, pose written", true, false},
                        {"kinematic, teleported", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World scene_world;
    scene_world.Time().SetFixedStep(kDt);
    PhysicsWorld scene{scene_world};
    Object& post = scene_world.CreateObject("post");
    post.GetTransform().SetPosition(Vector3(30.0f, 0.0f, 0.0f));
    post.AddComponent<BoxCollider>()->size = Vector3(1.0f, 4.0f, 1.0f);
    post.AddComponent<ContactRecorder>();
    Object& probe = scene_world.CreateObject("probe");
    auto* body = probe.AddComponent<RigidBody>();
    body->use_gravity = false;
    body->SetKinematic(c.kinematic);
    Object& sensor = scene_world.CreateObject("sensor");
    sensor.SetParent(&probe, false);
    auto* sphere = sensor.AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    sphere->is_trigger = true;
    for (int i = 0; i < 100; ++i) {
      scene.Step(kDt);
    }
    Take();
    const Vector3 there(30.0f, 2.2f, 0.0f);
    if (c.teleport) {
      body->Teleport(there, Quaternion::Identity());
    } else {
      probe.GetTransform().SetPosition(there);
    }
    scene.Step(kDt);
    EXPECT_THAT(Take(), Contains("post trigger-enter sensor"));
    EXPECT_EQ(probe.GetTransform().Position(), there);
    RaycastHit hit;
    EXPECT_TRUE(scene.Raycast(Vector3(30.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), hit, 20.0f,
                              kAllLayers, TriggerPolicy::kInclude));
    EXPECT_NEAR(hit.distance, 7.3f, 1e-3f) << "the sensor, above the post";
  }
}

TEST_F(PosePushTest, AStaticColliderMovedAfterStandingStillIsMetAtItsNewPlace) {
  struct Case {
    const char* name;
    bool move_holder;
  };
  const Case cases[] = {{"the wall moved", false}, {"what holds the wall moved", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World scene_world;
    scene_world.Time().SetFixedStep(kDt);
    PhysicsWorld scene{scene_world};
    Object& holder = scene_world.CreateObject("holder");
    holder.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 50.0f));
    Object& wall = scene_world.CreateObject("wall");
    wall.SetParent(&holder, false);
    wall.AddComponent<BoxCollider>()->size = Vector3(10.0f, 10.0f, 1.0f);
    wall.AddComponent<ContactRecorder>();
    Object& round = scene_world.CreateObject("round");
    round.GetTransform().SetPosition(Vector3(0.0f, 0.0f, -10.0f));
    round.AddComponent<RigidBody>()->SetKinematic(true);
    auto* sphere = round.AddComponent<SphereCollider>();
    sphere->radius = 0.1f;
    sphere->is_trigger = true;
    for (int i = 0; i < 100; ++i) {
      scene.Step(kDt);
    }
    EXPECT_THAT(Take(), IsEmpty());

    // Queries between steps see it moved at once; the next sweep of the round crosses it.
    (c.move_holder ? holder : wall).GetTransform().SetPosition(Vector3(0.0f, 0.0f, 0.0f));
    scene_world.RunFrame(0.0);
    RaycastHit hit;
    ASSERT_TRUE(scene.Raycast(Vector3(0.0f, 0.0f, -5.0f), Vector3(0.0f, 0.0f, 1.0f), hit, 10.0f,
                              kAllLayers, TriggerPolicy::kIgnore));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    round.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    scene.Step(kDt);
    EXPECT_THAT(Take(), UnorderedElementsAre("wall trigger-enter round"));
  }
}

// A flying body carries its colliders without working their places out again; anything that
// moves a collider on the body, however far down, must still reach the shape.
TEST_F(PosePushTest, AColliderMovedOnAFlyingBodyAnyLevelDownIsWhereItsObjectIs) {
  enum class Change { kMountMoved, kPartMovedToOtherMount, kPartMoved };
  struct Case {
    const char* name;
    Change change;
  };
  const Case cases[] = {{"mount moved under the body", Change::kMountMoved},
                        {"part handed to the other mount", Change::kPartMovedToOtherMount},
                        {"part moved on its mount", Change::kPartMoved}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World scene_world;
    scene_world.Time().SetFixedStep(kDt);
    PhysicsWorld scene{scene_world};
    Object& plane = scene_world.CreateObject("plane");
    auto* body = plane.AddComponent<RigidBody>();
    body->use_gravity = false;
    body->SetVelocity(Vector3(0.0f, 0.0f, 50.0f));
    plane.AddComponent<BoxCollider>()->size = Vector3(1.0f, 1.0f, 4.0f);
    Object& left = scene_world.CreateObject("left");
    left.SetParent(&plane, false);
    left.GetTransform().SetLocalPosition(Vector3(-4.0f, 0.0f, 0.0f));
    Object& right = scene_world.CreateObject("right");
    right.SetParent(&plane, false);
    right.GetTransform().SetLocalPosition(Vector3(4.0f, 0.0f, 0.0f));
    Object& pod = scene_world.CreateObject("pod");
    pod.SetParent(&left, false);
    pod.AddComponent<BoxCollider>()->size = Vector3(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 20; ++i) {
      scene.Step(kDt);
    }
    switch (c.change) {
      case Change::kMountMoved:
        left.GetTransform().SetLocalPosition(Vector3(-8.0f, 0.0f, 0.0f));
        break;
      case Change::kPartMovedToOtherMount:
        pod.SetParent(&right, false);
        break;
      case Change::kPartMoved:
        pod.GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.0f));
        pod.GetTransform().SetLocalPosition(Vector3(0.0f, 3.0f, 0.0f));
        break;
    }
    scene.Step(kDt);
    const Vector3 at = pod.GetTransform().Position();
    RaycastHit hit;
    ASSERT_TRUE(scene.Raycast(at + Vector3(0.0f, 20.0f, 0.0f), Vector3::Down(), hit, 40.0f,
                              kAllLayers, TriggerPolicy::kIgnore));
    EXPECT_EQ(hit.GetObject(), &pod);
    EXPECT_NEAR(hit.point.y, at.y + 0.5f, 0.01f);
  }
}

// Shapes take the scale of the whole chain above them, and a rescale anywhere up the chain, even
// long after the shape was built, rebuilds it.
TEST_F(PosePushTest, AShapeIsSizedByEveryScaleAboveItAndFollowsARescale) {
  Object& base = Make("base", Vector3(0.0f, 0.0f, 0.0f));
  base.GetTransform().SetLocalScale(Vector3(2.0f, 2.0f, 2.0f));
  Object& arm = world.CreateObject("arm");
  arm.SetParent(&base, false);
  arm.GetTransform().SetLocalScale(Vector3(1.0f, 1.5f, 1.0f));
  Object& block = world.CreateObject("block");
  block.SetParent(&arm, false);
  AddBox(block, Vector3(1.0f, 1.0f, 1.0f));
  auto top = [&] {
    RaycastHit hit;
    return physics.Raycast(Vector3(0.0f, 20.0f, 0.0f), Vector3::Down(), hit, 40.0f, kAllLayers,
                           TriggerPolicy::kIgnore)
               ? hit.point.y
               : -1.0f;
  };
  Steps(1);
  EXPECT_NEAR(top(), 1.5f, 1e-3f) << "half a metre times 2 times 1.5";
  Steps(50);
  base.GetTransform().SetLocalScale(Vector3(4.0f, 4.0f, 4.0f));
  Steps(1);
  EXPECT_NEAR(top(), 3.0f, 1e-3f);
  // Hung under another holder without keeping its world pose, it takes that holder's scale,
  // seen by the very next query.
  Object& plain = Make("plain", Vector3(0.0f, 0.0f, 0.0f));
  arm.SetParent(&plain, false);
  EXPECT_NEAR(top(), 0.75f, 1e-3f) << "half a metre times 1.5";
  arm.GetTransform().SetLocalScale(Vector3(1.0f, 3.0f, 1.0f));
  EXPECT_NEAR(top(), 1.5f, 1e-3f);
}

}  // namespace
}  // namespace kestrel
