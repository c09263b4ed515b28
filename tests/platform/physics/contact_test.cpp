/*
 * Checks which contact events the physics step raises, to which objects and in what order. Most
 * tests place objects with the fixture's builders, attach recorders, move something by transform,
 * velocity or teleport, then step and compare the journal taken since the last read. An object
 * without a recorder leaves no entry, so the expected lists depend on who carries one. The
 * ordering test builds its own world twice instead, with a different handle history before each
 * run, and compares the two journals.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/log.h"

namespace kestrel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

using ContactTest = PhysicsFixture;

TEST_F(ContactTest, CollisionEntersOnceStaysEachStepAndExitsOnce) {
  Object& ground = Make("ground", Vector3(0.0f, -0.5f, 0.0f));
  AddBox(ground, Vector3(20.0f, 1.0f, 20.0f));
  ground.AddComponent<ContactRecorder>();
  // The ground's top is at y = 0 and the ball's lowest point at 0.1, so the pair starts apart and
  // meets during the loop.
  Object& ball = Make("ball", Vector3(0.0f, 0.6f, 0.0f));
  RigidBody& body = AddBody(ball, 1.0f, true);
  AddSphere(ball, 0.5f);
  ball.AddComponent<ContactRecorder>();

  std::vector<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    for (const std::string& entry : Take()) {
      seen.push_back(entry);
    }
  }
  ASSERT_GE(seen.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(seen.begin(), seen.begin() + 2),
              UnorderedElementsAre("ball collision-enter ground", "ground collision-enter ball"));
  int enters = 0;
  for (const std::string& entry : seen) {
    enters += entry.find("enter") != std::string::npos;
    EXPECT_EQ(entry.find("exit"), std::string::npos) << entry;
  }
  // One contact, heard once by each of the two recorders.
  EXPECT_EQ(enters, 2);
  Steps(1);
  EXPECT_THAT(Take(),
              UnorderedElementsAre("ball collision-stay ground", "ground collision-stay ball"));

  // The jump separates the pair. The next step reports the exit to both sides, and the one after
  // that must be silent.
  body.Teleport(Vector3(0.0f, 10.0f, 0.0f), Quaternion::Identity());
  Steps(1);
  EXPECT_THAT(Take(),
              UnorderedElementsAre("ball collision-exit ground", "ground collision-exit ball"));
  Steps(1);
  EXPECT_THAT(Take(), IsEmpty());
}

// The body sits on a parent object and its trigger on a child: both objects hear the trigger.
TEST_F(ContactTest, ScriptMovedKinematicTriggerReachesColliderAndBodyObjects) {
  Object& missile = Make("missile", Vector3(0.0f, 0.0f, -5.0f));
  AddBody(missile).SetKinematic(true);
  missile.AddComponent<ContactRecorder>();
  Object& warhead = world.CreateObject("warhead");
  warhead.SetParent(&missile, false);
  AddSphere(warhead, 0.5f, /*trigger=*/true);
  warhead.AddComponent<ContactRecorder>();
  Object& target = Make("target", Vector3::Zero());
  AddBox(target, Vector3(2.0f, 2.0f, 2.0f));
  target.AddComponent<ContactRecorder>();

  Steps(1);
  EXPECT_THAT(Take(), IsEmpty());
  missile.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 0.5f));
  Steps(1);
  // At z = 0.5 the warhead's centre is inside the target, which spans -1 to 1. There are three
  // entries, not four: the target has a single object to notify, and its entry names the warhead
  // because that child owns the collider.
  EXPECT_THAT(Take(),
              UnorderedElementsAre("warhead trigger-enter target", "missile trigger-enter target",
                                   "target trigger-enter warhead"));
  Steps(3);
  EXPECT_THAT(Take(), IsEmpty()) << "triggers have no stay";
  missile.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 8.0f));
  Steps(1);
  EXPECT_THAT(Take(),
              UnorderedElementsAre("warhead trigger-exit target", "missile trigger-exit target",
                                   "target trigger-exit warhead"));
}

TEST_F(ContactTest, KinematicAgainstStaticCollidesButStaticAgainstStaticNever) {
  Object& wall = Make("wall", Vector3::Zero());
  AddBox(wall, Vector3(1.0f, 4.0f, 4.0f));
  wall.AddComponent<ContactRecorder>();
  Object& door = Make("door", Vector3(5.0f, 0.0f, 0.0f));
  AddBox(door, Vector3::One());
  door.AddComponent<ContactRecorder>();
  Object& sensor = Make("sensor", Vector3(-5.0f, 0.0f, 0.0f));
  AddBox(sensor, Vector3::One(), /*trigger=*/true);
  sensor.AddComponent<ContactRecorder>();
  Steps(1);
  // The door now spans x 0 to 1 and the sensor -1 to 0, so both overlap the wall's -0.5 to 0.5.
  // None of the three has a body, so no event is raised, trigger or not.
  door.GetTransform().SetPosition(Vector3(0.5f, 0.0f, 0.0f));
  sensor.GetTransform().SetPosition(Vector3(-0.5f, 0.0f, 0.0f));
  Steps(2);
  EXPECT_THAT(Take(), IsEmpty());

  Object& lift = Make("lift", Vector3(0.0f, 5.0f, 0.0f));
  AddBody(lift).SetKinematic(true);
  AddBox(lift, Vector3::One());
  lift.AddComponent<ContactRecorder>();
  Steps(1);
  // The wall's top is at y = 2 and the lift's underside at 2.2 - 0.5 = 1.7, an overlap of 0.3 m.
  lift.GetTransform().SetPosition(Vector3(0.0f, 2.2f, 0.0f));
  Steps(1);
  EXPECT_THAT(Take(),
              UnorderedElementsAre("lift collision-enter wall", "wall collision-enter lift"));
}

TEST_F(ContactTest, KinematicPairsAndTriggerPairsRaiseContacts) {
  struct Case {
    bool trigger_a;
    bool trigger_b;
    const char* expected_a;
  };
  // One trigger in the pair is enough to make the event a trigger-enter; collision-enter needs
  // both colliders to be solid.
  const Case cases[] = {
      {true, true, "a trigger-enter b"},
      {false, true, "a trigger-enter b"},
      {false, false, "a collision-enter b"},
  };
  float x = 0.0f;
  for (const Case& test : cases) {
    Object& a = Make("a", Vector3(x, 0.0f, 0.0f));
    AddBody(a).SetKinematic(true);
    AddSphere(a, 0.5f, test.trigger_a);
    a.AddComponent<ContactRecorder>();
    Object& b = Make("b", Vector3(x + 5.0f, 0.0f, 0.0f));
    AddBody(b).SetKinematic(true);
    AddSphere(b, 0.5f, test.trigger_b);
    Steps(1);
    // Two spheres of radius 0.5 with centres 0.8 m apart overlap by 0.2 m. Just one side carries a
    // recorder, so one entry is expected.
    b.GetTransform().SetPosition(Vector3(x + 0.8f, 0.0f, 0.0f));
    Steps(1);
    EXPECT_THAT(Take(), testing::ElementsAre(test.expected_a));
    // Deactivation must not leave an exit in the journal, since the next case expects a single
    // entry. The shift of 20 m keeps the cases apart.
    a.SetActive(false);
    b.SetActive(false);
    x += 20.0f;
  }
}

TEST_F(ContactTest, LayerMatrixSilencesPairs) {
  constexpr int kWater = 4;
  constexpr int kPlane = 8;
  // Set in one order and queried in the other below, as the rule is symmetric.
  physics.SetLayerCollision(kWater, kPlane, false);
  EXPECT_FALSE(physics.LayersCollide(kPlane, kWater));
  EXPECT_TRUE(physics.LayersCollide(kPlane, kPlane));
  Object& sea = Make("sea", Vector3::Zero(), kWater);
  AddBox(sea, Vector3(10.0f, 1.0f, 10.0f), true);
  sea.AddComponent<ContactRecorder>();
  Object& plane = Make("plane", Vector3(0.0f, 0.2f, 0.0f), kPlane);
  AddBody(plane);
  AddSphere(plane, 0.5f);
  plane.AddComponent<ContactRecorder>();
  Steps(2);
  EXPECT_THAT(Take(), IsEmpty());
  // The two already overlap, so allowing the layers again must raise the enter without any
  // movement.
  physics.SetLayerCollision(kWater, kPlane, true);
  Steps(1);
  EXPECT_THAT(Take(), UnorderedElementsAre("sea trigger-enter plane", "plane trigger-enter sea"));
}

// Silences the other object as soon as it hears of the contact.
class Silencer : public ContactRecorder {
 public:
  Object* victim = nullptr;
  bool destroy = false;
  void OnTriggerEnter(Collider& other) override {
    // Recorded first, so this side's entry is in the journal before the victim is silenced.
    ContactRecorder::OnTriggerEnter(other);
    if (destroy) {
      GetWorld().Destroy(victim);
    } else {
      victim->SetActive(false);
    }
  }
};

TEST_F(ContactTest, ObjectSilencedEarlierInTheDispatchHearsNothing) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Object& a = Make("a", Vector3(destroy ? 20.0f : 0.0f, 0.0f, 0.0f));
    AddBody(a).SetKinematic(true);
    AddSphere(a, 0.5f, true);
    Object& b = Make("b", Vector3(destroy ? 20.3f : 0.3f, 0.0f, 0.0f));
    AddBox(b, Vector3::One());
    auto* silence_a = a.AddComponent<Silencer>();
    auto* silence_b = b.AddComponent<Silencer>();
    silence_a->victim = &b;
    silence_b->victim = &a;
    silence_a->destroy = silence_b->destroy = destroy;
    Steps(1);
    const auto heard = Take();
    // The two objects silence each other, so whichever is told first suppresses the other's
    // callback. The test fixes the count, not which side wins.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0] == "a trigger-enter b" || heard[0] == "b trigger-enter a") << heard[0];
    Steps(2);
    EXPECT_THAT(Take(), IsEmpty()) << "a silenced pair raises no exit, nor a new enter";
    if (!destroy) {
      // Back from the pool: the pair starts afresh.
      a.SetActive(true);
      b.SetActive(true);
      // Disabled so that they neither record nor silence again; the recorder added to b then
      // accounts for the single entry.
      silence_a->SetEnabled(false);
      silence_b->SetEnabled(false);
      b.AddComponent<ContactRecorder>();
      Steps(1);
      EXPECT_THAT(Take(), ElementsAre("b trigger-enter a"));
      a.SetActive(false);
      b.SetActive(false);
    }
  }
}

// Moves its object forward by `stride` metres in every fixed step, as projectiles do.
class Mover : public ContactRecorder {
 public:
  float stride = 0.0f;
  void OnStep() override {
    // Shares the journal with the contacts, which lets a test check that the step callback comes
    // before them.
    if (journal != nullptr) {
      journal->push_back(GetObject().Name() + " step");
    }
    GetObject().GetTransform().Translate(Vector3(0.0f, 0.0f, stride), Space::kWorld);
  }
};

// A 1,000 m/s round covers 20 m per 0.02 s step: far more than the 0.5 m wall it must not miss.
TEST_F(ContactTest, FastScriptMovedRoundSweepsThroughEverythingOnItsPathInOrder) {
  Object& wall = Make("wall", Vector3(0.0f, 0.0f, 3.0f));
  AddBox(wall, Vector3(4.0f, 4.0f, 0.5f));
  Object& gate = Make("gate", Vector3(0.0f, 0.0f, 9.0f));
  AddBox(gate, Vector3(4.0f, 4.0f, 0.5f), true);
  Object& round = Make("round", Vector3(0.0f, 0.0f, -5.0f));
  AddBody(round).SetKinematic(true);
  AddSphere(round, 0.05f);
  round.AddComponent<Mover>()->stride = 1000.0f * static_cast<float>(kDt);

  world.RunFrame(kDt);  // start and first step: -5 -> 15, through the wall and the gate
  const auto first = Take();
  // The wall at z = 3 is met before the gate at 9, and that order is asserted. The round is
  // kinematic, so the solid wall reports a collision without stopping it.
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], "round step");
  EXPECT_EQ(first[1], "round collision-enter wall");
  EXPECT_EQ(first[2], "round trigger-enter gate");
  // This frame goes from 15 to 35 and touches neither obstacle, so both pairs end. The order of
  // the exits is left open.
  world.RunFrame(kDt);
  const auto second = Take();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0], "round step");
  EXPECT_THAT(std::vector<std::string>(second.begin() + 1, second.end()),
              UnorderedElementsAre("round collision-exit wall", "round trigger-exit gate"));

  // A teleport jumps: nothing on the way is touched.
  round.GetComponent<Mover>()->stride = 0.0f;
  // With stride at zero OnStep adds no movement of its own. The jump from 35 back to -5 passes
  // both obstacles and must leave nothing but the step note.
  round.GetComponent<RigidBody>()->Teleport(Vector3(0.0f, 0.0f, -5.0f), Quaternion::Identity());
  world.RunFrame(kDt);
  EXPECT_THAT(Take(), ElementsAre("round step"));
}

// A round with no body of its own, spawned and moved in the same frame, against a body.
TEST_F(ContactTest, BodilessRoundSweepsFromWhereItAppeared) {
  Object& target = Make("target", Vector3(0.0f, 0.0f, 10.0f));
  AddBody(target).SetKinematic(true);
  AddBox(target, Vector3(0.2f, 0.2f, 0.2f));
  target.AddComponent<ContactRecorder>();
  Object& round = Make("round", Vector3::Zero());
  AddBox(round, Vector3(0.02f, 0.02f, 0.5f), /*trigger=*/true);
  // The round is created at 0 and stands at 20 before the first step, with the target at 10
  // between. It overlaps the target at neither end, so the enter has to come from a sweep that
  // begins at the creation pose.
  round.GetTransform().SetPosition(Vector3(0.0f, 0.0f, 20.0f));
  Steps(1);
  EXPECT_THAT(Take(), ElementsAre("target trigger-enter round"));
}

TEST_F(ContactTest, EachChildColliderIsItsOwnPair) {
  Object& ground = Make("ground", Vector3(0.0f, -0.5f, 0.0f));
  AddBox(ground, Vector3(20.0f, 1.0f, 20.0f));
  // The undersides of the wheels start 0.02 m above the ground, so both land within the ten steps.
  Object& cart = Make("cart", Vector3(0.0f, 0.52f, 0.0f));
  AddBody(cart, 1.0f, true);
  for (float x : {-1.0f, 1.0f}) {
    Object& wheel = world.CreateObject(x < 0 ? "left" : "right");
    wheel.SetParent(&cart, false);
    wheel.GetTransform().SetLocalPosition(Vector3(x, 0.0f, 0.0f));
    AddBox(wheel, Vector3::One());
  }
  cart.AddComponent<ContactRecorder>();
  Steps(10);
  int enters = 0;
  for (const std::string& entry : Take()) {
    enters += entry.find("enter") != std::string::npos;
  }
  EXPECT_EQ(enters, 2) << "one enter per wheel, on the body's object";
}

// A replay, or a battle peer, builds the same scene after a different history in the process: the
// handles its colliders get depend on what was made and freed before. Contact events must come
// in the same order and to the same side first whatever that history left behind.
std::vector<std::string> DropPileAfterFreeingSlots(bool reversed) {
  constexpr double kDt = 0.02;
  std::vector<HandleId> spare;
  // Takes 64 handles and frees them in one order or the other, so the table's free slots are left
  // in a different state for the objects made next.
  for (int i = 0; i < 64; ++i) {
    spare.push_back(handle_detail::Table::Allocate(nullptr, false));
  }
  if (reversed) {
    std::reverse(spare.begin(), spare.end());
  }
  for (HandleId id : spare) {
    handle_detail::Table::Release(id);
  }

  RegisterPhysicsComponents();
  World world;
  world.Time().SetFixedStep(kDt);
  PhysicsWorld physics(world);
  std::vector<std::string> journal;
  ContactRecorder::journal = &journal;
  Object& ground = world.CreateObject("ground");
  ground.GetTransform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
  ground.AddComponent<BoxCollider>()->size = Vector3(20.0f, 1.0f, 20.0f);
  ground.AddComponent<ContactRecorder>();
  std::vector<RigidBody*> balls;
  for (int i = 0; i < 4; ++i) {
    Object& ball = world.CreateObject("ball" + std::to_string(i));
    // The balls sit at x = -3, -1, 1 and 3, too far apart to touch each other. At y = 0.45 with
    // radius 0.5 they already dip 0.05 m into the ground, so the first step raises the enters.
    ball.GetTransform().SetPosition(Vector3(-3.0f + 2.0f * i, 0.45f, 0.0f));
    balls.push_back(ball.AddComponent<RigidBody>());
    ball.AddComponent<SphereCollider>()->radius = 0.5f;
    ball.AddComponent<ContactRecorder>();
  }
  physics.Step(kDt);
  for (RigidBody* ball : balls) {
    // Lifting the balls together makes the next step raise four pairs of exits at once, so their
    // order is tested too.
    ball->Teleport(ball->GetObject().GetTransform().Position() + Vector3(0.0f, 10.0f, 0.0f),
                   Quaternion::Identity());
  }
  physics.Step(kDt);
  // Cleared before returning, because the static pointer would otherwise outlive the local vector
  // while the recorders are still in the world being torn down.
  ContactRecorder::journal = nullptr;
  return journal;
}

TEST(ContactOrderTest, EventsComeInTheSameOrderWhateverHandlesThePastLeftFree) {
  const std::vector<std::string> first = DropPileAfterFreeingSlots(false);
  // Four balls with two sides per contact give 8 enters in the first step and 8 exits in the
  // second.
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(std::count_if(first.begin(), first.end(),
                          [](const std::string& e) { return e.find("exit") != std::string::npos; }),
            8);
  EXPECT_EQ(DropPileAfterFreeingSlots(true), first);
}

TEST_F(ContactTest, NoPhysicsWorldMeansAWarningNotACrash) {
  World bare;
  LogCapture capture;
  // This world has no PhysicsWorld attached, unlike the fixture's. The body and the collider warn
  // once each, hence the count of two.
  Object& object = bare.CreateObject("lonely");
  object.AddComponent<RigidBody>();
  object.AddComponent<BoxCollider>();
  bare.RunFrame(0.02);
  EXPECT_EQ(capture.Count("has no physics world"), 2);
}

}  // namespace
}  // namespace kestrel
