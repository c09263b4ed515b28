/*
 * Bodies are pushed, spun, moved and put to sleep in a world advanced by small fixed steps, and
 * the resulting velocities and poses are compared with closed formulas. Most tests create a body,
 * queue forces or write a velocity, call Steps, and then read the body or its object's transform.
 * Forces wait for the next step and are used up by it, whereas a velocity write shows at once.
 * Interpolation is tested through RunFrame instead, because what it draws depends on the time left
 * over between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics_fixture.h"
#include "platform/core/log.h"
#include "platform/math/quaternion.h"

namespace kestrel {
namespace {

// Compares axis by axis, so a failure names the component that is off. The reported line is the
// one in here, not the caller's, which is why tests that loop over cases add a trace or keep the
// cases distinct.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using RigidBodyTest = PhysicsFixture;

// The acceleration is the one the body should feel; for cases in force mode the test multiplies it
// by the mass before pushing.
struct DragCase {
  float acceleration;
  float drag;
  double dt;
  float mass;
  ForceMode mode;
};

// Drag acts after the force: v <- (v + a*dt) * (1 - c*dt), so the speed after n steps is
// a*dt*r*(1 - r^n)/(1 - r) with r = 1 - c*dt, and the terminal speed a*(1 - c*dt)/c.
TEST_F(RigidBodyTest, SpeedUnderConstantAccelerationFollowsTheDampedRecurrence) {
  const DragCase cases[] = {
      {10.0f, 0.5f, 0.02, 1.0f, ForceMode::kAcceleration},
      {3.0f, 2.0f, 0.03, 4.0f, ForceMode::kForce},
      {100.0f, 0.1f, 0.025, 1000.0f, ForceMode::kForce},
  };
  for (const DragCase& test : cases) {
    SCOPED_TRACE(testing::Message() << "a " << test.acceleration << " drag " << test.drag);
    Object& object = Make("plane", Vector3::Zero());
    RigidBody& body = AddBody(object, test.mass);
    body.drag = test.drag;
    // A force is divided by the mass again during the step, so 3 m/s² on a mass of 4 is pushed as
    // 12. The recurrence is then the same for both modes.
    const float push =
        test.mode == ForceMode::kForce ? test.acceleration * test.mass : test.acceleration;
    // For drag 0.5 and a step of 0.02 this is 0.99. The first step from rest gives 10 * 0.02 *
    // 0.99 = 0.198, and the terminal speed is 10 * 0.99 / 0.5 = 19.8.
    const double r = 1.0 - test.drag * test.dt;
    // The push is queued anew before every step because a step uses it up. The slowest case keeps
    // 0.9975 of its speed per step, and after 4000 steps less than a ten-thousandth of the gap to
    // the terminal speed remains.
    for (int n = 1; n <= 4000; ++n) {
      body.AddForce(Vector3(0.0f, 0.0f, push), test.mode);
      physics.Step(test.dt);
      if (n == 1 || n == 50) {
        const double expected =
            test.acceleration * test.dt * r * (1.0 - std::pow(r, n)) / (1.0 - r);
        // The tolerance is absolute below a speed of 1 and relative above it, so fast cases are
        // not held to a precision that float cannot keep.
        EXPECT_NEAR(body.Velocity().z, expected, 1e-3 * std::max(1.0, expected)) << "step " << n;
      }
    }
    const double terminal = test.acceleration * r / test.drag;
    EXPECT_NEAR(body.Velocity().z, terminal, 2e-3 * terminal);
    EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-6f);
    // A disabled body leaves the simulation, so later cases do not step it along.
    body.SetEnabled(false);
  }
}

TEST_F(RigidBodyTest, EachForceModeChangesVelocityByItsOwnRule) {
  struct Case {
    ForceMode mode;
    float expected;  // change of speed for a push of 2 on a body of mass 4
  };
  // A step lasts 0.02 s. Force uses both time and mass and gives 0.01, acceleration only time and
  // gives 0.04, impulse only mass and gives 0.5, and a velocity change neither, giving 2.
  const Case cases[] = {
      {ForceMode::kForce, 2.0f * 0.02f / 4.0f},
      {ForceMode::kAcceleration, 2.0f * 0.02f},
      {ForceMode::kImpulse, 2.0f / 4.0f},
      {ForceMode::kVelocityChange, 2.0f},
  };
  for (const Case& test : cases) {
    Object& object = Make("body", Vector3::Zero());
    RigidBody& body = AddBody(object, 4.0f);
    // The push of 2 is given in two halves, so the test also shows that calls before one step add
    // up and do not replace each other.
    body.AddForce(Vector3(1.0f, 0.0f, 0.0f), test.mode);
    body.AddForce(Vector3(1.0f, 0.0f, 0.0f), test.mode);
    EXPECT_EQ(body.Velocity(), Vector3::Zero()) << "forces wait for the step";
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, test.expected, 1e-6f) << static_cast<int>(test.mode);
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, test.expected, 1e-6f) << "forces are cleared after a step";
    body.SetEnabled(false);
  }
}

// At a yaw of 90 degrees the body's z axis points along world x. The object is turned back before
// the step, so a push converted only during the step would end up on z instead.
TEST_F(RigidBodyTest, RelativeForceUsesTheBodyAxesAtTheCall) {
  Object& object = Make("body", Vector3::Zero());
  object.GetTransform().SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
  RigidBody& body = AddBody(object, 2.0f);
  body.AddRelativeForce(Vector3(0.0f, 0.0f, 3.0f), ForceMode::kVelocityChange);
  object.GetTransform().SetRotation(Quaternion::Identity());
  Steps(1);
  ExpectNear(body.Velocity(), Vector3(3.0f, 0.0f, 0.0f));
}

TEST_F(RigidBodyTest, VelocityWriteActsAtOnceWithThisStepsForcesOnTop) {
  Object& object = Make("body", Vector3::Zero());
  RigidBody& body = AddBody(object, 1.0f, /*gravity=*/true);
  body.drag = 0.5f;
  body.AddForce(Vector3(0.0f, 5.0f, 0.0f), ForceMode::kAcceleration);
  // Written after the force was queued: the new velocity replaces the old one but must not throw
  // the waiting force away.
  body.SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
  EXPECT_EQ(body.Velocity(), Vector3(10.0f, 0.0f, 0.0f));
  Steps(1);
  // One step keeps 0.99 of the speed. Drag covers the written velocity as well as the gain from
  // force and gravity, so x ends at 9.9 and y at (5 - 9.81) * 0.02 * 0.99.
  const float keep = 1.0f - 0.5f * 0.02f;
  ExpectNear(body.Velocity(), Vector3(10.0f, (5.0f - 9.81f) * 0.02f, 0.0f) * keep);
  // The position moves by the velocity after the step's forces and drag: 9.9 * 0.02 = 0.198 on x,
  // where the velocity before the step would give 0.2.
  ExpectNear(object.GetTransform().Position(), body.Velocity() * 0.02f);
}

TEST_F(RigidBodyTest, GravityFlagAndWorldGravity) {
  Object& falling = Make("falling", Vector3::Zero());
  RigidBody& with = AddBody(falling, 1.0f, true);
  Object& floating = Make("floating", Vector3(10.0f, 0.0f, 0.0f));
  RigidBody& without = AddBody(floating, 1.0f, false);
  // Changed after both bodies exist, so the new value has to reach bodies already in the world.
  // Ten steps make 0.2 s and a falling speed of 0.4.
  physics.SetGravity(Vector3(0.0f, -2.0f, 0.0f));
  Steps(10);
  ExpectNear(with.Velocity(), Vector3(0.0f, -2.0f * 0.2f, 0.0f));
  EXPECT_EQ(without.Velocity(), Vector3::Zero());
  EXPECT_EQ(floating.GetTransform().Position(), Vector3(10.0f, 0.0f, 0.0f));
}

// A 2 x 1 x 4 box of mass 3 has principal moments m/12 (y^2 + z^2, ...) = (4.25, 5, 1.25).
TEST_F(RigidBodyTest, TorqueTurnsByTheWorldInertiaOfTheCurrentOrientation) {
  const Vector3 moments(4.25f, 5.0f, 1.25f);
  // At 0 degrees the box's axes match the world's, at 90 x and z trade places, and 35 mixes them,
  // which catches an inertia that is right only along the axes.
  for (float yaw : {0.0f, 90.0f, 35.0f}) {
    SCOPED_TRACE(yaw);
    Object& object = Make("box", Vector3(yaw, 0.0f, 0.0f));
    const Quaternion rotation = Quaternion::Euler(0.0f, yaw, 0.0f);
    object.GetTransform().SetRotation(rotation);
    RigidBody& body = AddBody(object, 3.0f);
    AddBox(object, Vector3(2.0f, 1.0f, 4.0f));
    const Vector3 torque(2.0f, 0.0f, 0.5f);
    body.AddTorque(torque);
    Steps(1);
    // w = R diag(1/I) R^T tau dt
    const Vector3 local = rotation.Inverse() * torque;
    // At a yaw of 90 the torque (2, 0, 0.5) is (-0.5, 0, 2) in the box's axes. Divided by the
    // moments and turned back it gives (1.6, 0, 0.118), times 0.02 s. Unturned, the x part would
    // be 2 / 4.25, less than a third of that.
    const Vector3 expected =
        rotation * Vector3(local.x / moments.x, local.y / moments.y, local.z / moments.z) * 0.02f;
    ExpectNear(body.AngularVelocity(), expected, 1e-5f);
    body.SetEnabled(false);
  }
}

TEST_F(RigidBodyTest, SpinWithoutTorqueKeepsItsWorldAxisAndIsLimited) {
  Object& object = Make("box", Vector3::Zero());
  RigidBody& body = AddBody(object, 3.0f);
  AddBox(object, Vector3(2.0f, 1.0f, 4.0f));
  // Not about a principal axis: a gyroscopic term would tumble it.
  body.SetAngularVelocity(Vector3(1.0f, 2.0f, 0.5f));
  Steps(50);
  ExpectNear(body.AngularVelocity(), Vector3(1.0f, 2.0f, 0.5f), 1e-4f);

  // The setter takes 30 rad/s, and the step then cuts the spin to the limit of 7.
  body.SetAngularVelocity(Vector3(0.0f, 30.0f, 0.0f));
  Steps(1);
  EXPECT_NEAR(body.AngularVelocity().Length(), 7.0f, 1e-4f);
}

// Positive spin about y turns the nose towards +x, as a positive angle about y does.
TEST_F(RigidBodyTest, SpinTurnsTheSameWayAsRotations) {
  Object& object = Make("ball", Vector3::Zero());
  RigidBody& body = AddBody(object);
  AddSphere(object, 0.5f);
  // A quarter turn per second; fifty steps make one second, so forward, which began along z, ends
  // along x.
  body.SetAngularVelocity(Vector3(0.0f, 1.5707963f, 0.0f));
  Steps(50);
  ExpectNear(object.GetTransform().Forward(), Vector3::Right(), 1e-3f);
}

TEST_F(RigidBodyTest, AngularDragAppliesAfterTheTorque) {
  Object& object = Make("ball", Vector3::Zero());
  RigidBody& body = AddBody(object, 2.0f);
  AddSphere(object, 0.5f);
  body.angular_drag = 1.5f;
  body.AddTorque(Vector3(0.0f, 0.4f, 0.0f), ForceMode::kImpulse);
  Steps(1);
  // A solid sphere has 2/5 of m r squared, here 0.2. The impulse of 0.4 gives a spin of 2, and
  // drag then leaves 0.97 of it, 1.94. Drag taken before the torque would leave the full 2.
  const float inertia = 0.4f * 2.0f * 0.25f;
  EXPECT_NEAR(body.AngularVelocity().y, 0.4f / inertia * (1.0f - 1.5f * 0.02f), 1e-5f);
}

TEST_F(RigidBodyTest, KinematicBodyIgnoresForcesAndVelocityAndMovesByPose) {
  Object& object = Make("wreck", Vector3::Zero());
  RigidBody& body = AddBody(object, 1.0f, true);
  AddBox(object, Vector3::One());
  body.SetVelocity(Vector3(5.0f, 0.0f, 0.0f));
  body.AddForce(Vector3(0.0f, 100.0f, 0.0f));
  // The switch drops both the velocity and the force still waiting from when the body was dynamic,
  // and the speed reads zero without a step.
  body.SetKinematic(true);
  EXPECT_EQ(body.Velocity(), Vector3::Zero());
  body.SetVelocity(Vector3(5.0f, 0.0f, 0.0f));
  body.SetAngularVelocity(Vector3(1.0f, 0.0f, 0.0f));
  body.AddForce(Vector3(0.0f, 100.0f, 0.0f), ForceMode::kVelocityChange);
  body.AddTorque(Vector3(0.0f, 100.0f, 0.0f), ForceMode::kVelocityChange);
  Steps(5);
  EXPECT_EQ(body.Velocity(), Vector3::Zero());
  EXPECT_EQ(body.AngularVelocity(), Vector3::Zero());
  EXPECT_EQ(object.GetTransform().Position(), Vector3::Zero());

  // Two ways to move a kinematic body: a write to the transform, which the step must keep, and
  // MovePosition, whose target is reached in the next step. Neither is blended or damped, so the
  // positions are compared exactly.
  object.GetTransform().SetPosition(Vector3(0.0f, 3.0f, 0.0f));
  Steps(1);
  EXPECT_EQ(object.GetTransform().Position(), Vector3(0.0f, 3.0f, 0.0f));
  body.MovePosition(Vector3(1.0f, 3.0f, 0.0f));
  Steps(1);
  EXPECT_EQ(object.GetTransform().Position(), Vector3(1.0f, 3.0f, 0.0f));

  // Gravity was on from the start. Just one step of it shows up here, which proves that the pushes
  // given while the body was kinematic were discarded and not saved up.
  body.SetKinematic(false);
  Steps(1);
  ExpectNear(body.Velocity(), Vector3(0.0f, -9.81f * 0.02f, 0.0f));
}

TEST_F(RigidBodyTest, ExplosionFallsOffLinearlyAndLiftsWithTheModifier) {
  struct Case {
    Vector3 body;
    float radius;
    float upwards;
    Vector3 expected;  // velocity change for an impulse of 10 on mass 1
  };
  // At 3 m of a 6 m radius half of the impulse of 10 is left. Lifting by 4 lowers the apparent
  // centre, so the direction becomes (3, 4) / 5, while the strength still uses the true 3 m: (3,
  // 4). A radius of 0 means no fall-off. Beyond the radius there is no push, nor at the centre
  // itself, where no direction exists.
  const Case cases[] = {
      {{3.0f, 0.0f, 0.0f}, 6.0f, 0.0f, {5.0f, 0.0f, 0.0f}},
      {{3.0f, 0.0f, 0.0f}, 6.0f, 4.0f, {3.0f, 4.0f, 0.0f}},
      {{3.0f, 0.0f, 0.0f}, 0.0f, 0.0f, {10.0f, 0.0f, 0.0f}},
      {{7.0f, 0.0f, 0.0f}, 6.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, 0.0f}, 6.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& test : cases) {
    Object& object = Make("crate", test.body);
    RigidBody& body = AddBody(object);
    body.AddExplosionForce(10.0f, Vector3::Zero(), test.radius, test.upwards, ForceMode::kImpulse);
    Steps(1);
    ExpectNear(body.Velocity(), test.expected);
    body.SetEnabled(false);
  }
}

TEST_F(RigidBodyTest, CentreAndInertiaComeFromTheChildColliders) {
  Object& root = Make("plane", Vector3(10.0f, 0.0f, 0.0f));
  // The root carries the body but no collider, so its mass properties can come only from the two
  // children.
  RigidBody& body = AddBody(root, 2.0f);
  Object& left = world.CreateObject("left");
  left.SetParent(&root, false);
  left.GetTransform().SetLocalPosition(Vector3(-1.0f, 0.0f, 0.0f));
  AddBox(left, Vector3::One());
  Object& right = world.CreateObject("right");
  right.SetParent(&root, false);
  right.GetTransform().SetLocalPosition(Vector3(1.0f, 0.0f, 0.0f));
  AddBox(right, Vector3::One());
  Steps(1);
  ExpectNear(body.WorldCenterOfMass(), Vector3(10.0f, 0.0f, 0.0f));
  // Two unit cubes of mass 1 at +-1: 1/6 each about their own centres, plus 1 each off-axis.
  Vector3 inertia = body.InertiaTensor();
  float moments[3] = {inertia.x, inertia.y, inertia.z};
  // Sorted because the order in which the principal moments are returned is not part of what is
  // tested. The smallest, 1/3, belongs to the line through both cubes.
  std::sort(moments, moments + 3);
  EXPECT_NEAR(moments[0], 2.0f / 6.0f, 1e-4f);
  EXPECT_NEAR(moments[1], 2.0f / 6.0f + 2.0f, 1e-4f);
  EXPECT_NEAR(moments[2], 2.0f / 6.0f + 2.0f, 1e-4f);

  // A bigger box on one side pulls the centre towards it (by volume).
  right.GetComponent<BoxCollider>()->size = Vector3(2.0f, 1.0f, 1.0f);
  // The volumes are now 1 and 2, so a mass of 3 is shared as 1 and 2, and the centre moves to 10 +
  // (-1 + 2) / 3 = 10.333. The step below lets the edited size take effect.
  body.SetMass(3.0f);
  Steps(1);
  EXPECT_NEAR(body.WorldCenterOfMass().x, 10.0f + (-1.0f * 1.0f + 1.0f * 2.0f) / 3.0f, 1e-4f);
}

TEST_F(RigidBodyTest, ScriptPoseWriteTeleportsAndKeepsVelocity) {
  Object& object = Make("body", Vector3::Zero());
  RigidBody& body = AddBody(object);
  AddSphere(object, 0.5f);
  body.SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
  Steps(1);
  // A jump by script is taken as the new pose and not as motion: one step later the body is at
  // 100.02, and its speed is still 1 and not that of the jump.
  object.GetTransform().SetPosition(Vector3(100.0f, 0.0f, 0.0f));
  Steps(1);
  ExpectNear(object.GetTransform().Position(), Vector3(100.02f, 0.0f, 0.0f));
  // Teleport shows in the transform at once, without a step. The velocity is kept in world axes,
  // so the turn of 90 degrees does not swing it round.
  body.Teleport(Vector3(0.0f, 50.0f, 0.0f), Quaternion::Euler(0.0f, 90.0f, 0.0f));
  EXPECT_EQ(object.GetTransform().Position(), Vector3(0.0f, 50.0f, 0.0f));
  Steps(1);
  ExpectNear(object.GetTransform().Position(), Vector3(0.02f, 50.0f, 0.0f));
  ExpectNear(body.Velocity(), Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(RigidBodyTest, MoveRotationTurnsTheBody) {
  Object& object = Make("ai", Vector3::Zero());
  RigidBody& body = AddBody(object);
  AddBox(object, Vector3::One());
  const Quaternion target = Quaternion::Euler(0.0f, 45.0f, 10.0f);
  // The body is not kinematic, yet a single step must bring it to the full target rotation.
  body.MoveRotation(target);
  Steps(1);
  EXPECT_LT(Quaternion::Angle(object.GetTransform().Rotation(), target), 0.01f);
}

// The ground's top is at y = 0 and both boxes start resting on it, so the 2 s of steps are spent
// on settling and not on a fall.
TEST_F(RigidBodyTest, RestingBodiesSleepUnlessToldNotToAndForcesWakeThem) {
  Object& ground = Make("ground", Vector3(0.0f, -0.5f, 0.0f));
  AddBox(ground, Vector3(100.0f, 1.0f, 100.0f));
  Object& crate = Make("crate", Vector3(0.0f, 0.5f, 0.0f));
  RigidBody& sleeper = AddBody(crate, 1.0f, true);
  AddBox(crate, Vector3::One());
  Object& plane = Make("plane", Vector3(5.0f, 0.5f, 0.0f));
  RigidBody& awake = AddBody(plane, 1.0f, true);
  awake.never_sleep = true;
  AddBox(plane, Vector3::One());
  Steps(100);
  EXPECT_TRUE(sleeper.IsSleeping());
  EXPECT_FALSE(awake.IsSleeping());
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
  const Vector3 rest = crate.GetTransform().Position();
  Steps(50);
  // Compared exactly: a sleeping body is not moved at all, whereas one still being solved could
  // drift by tiny amounts.
  EXPECT_EQ(crate.GetTransform().Position(), rest);

  // A force wakes the body in the call itself, before any step; otherwise the push could wait on a
  // body that is never stepped.
  sleeper.AddForce(Vector3(0.0f, 5.0f, 0.0f), ForceMode::kVelocityChange);
  EXPECT_FALSE(sleeper.IsSleeping());
  Steps(1);
  EXPECT_GT(crate.GetTransform().Position().y, rest.y);
  // A body marked never_sleep refuses even a direct request to sleep.
  awake.Sleep();
  EXPECT_FALSE(awake.IsSleeping());
}

TEST_F(RigidBodyTest, BodiesAddedAndRemovedAtRunTimeTakeAndReleaseTheirColliders) {
  Object& object = Make("prop", Vector3::Zero());
  Collider& box = AddBox(object, Vector3::One());
  Steps(1);
  // A collider without a body is static and reports none. Adding a body to the same object later
  // takes over the collider already there, and disabling the body hands it back.
  EXPECT_EQ(box.AttachedBody(), nullptr);
  RigidBody& body = AddBody(object, 1.0f, true);
  Steps(1);
  EXPECT_EQ(box.AttachedBody(), &body);
  EXPECT_LT(object.GetTransform().Position().y, 0.0f);
  body.SetEnabled(false);
  // Read after the body is disabled; from here on gravity must no longer move the object.
  const Vector3 stopped = object.GetTransform().Position();
  Steps(3);
  EXPECT_EQ(box.AttachedBody(), nullptr);
  EXPECT_EQ(object.GetTransform().Position(), stopped);
  EXPECT_EQ(physics.BodyCount(), 0);
}

TEST_F(RigidBodyTest, BadValuesAreRefusedWithoutHarm) {
  Object& object = Make("body", Vector3::Zero());
  RigidBody& body = AddBody(object, 2.0f);
  // Zero, negative and NaN masses are ignored and the old mass of 2 stays. The force, velocity and
  // move below are likewise dropped whole, because one NaN in the state would spread to the pose
  // with the next step.
  body.SetMass(0.0f);
  body.SetMass(-1.0f);
  body.SetMass(std::nanf(""));
  EXPECT_EQ(body.Mass(), 2.0f);
  body.AddForce(Vector3(std::nanf(""), 0.0f, 0.0f));
  body.SetVelocity(Vector3(INFINITY, 0.0f, 0.0f));
  body.MovePosition(Vector3(std::nanf(""), 0.0f, 0.0f));
  // Steps of NaN or negative length must leave the world as it was, so that the ordinary step
  // afterwards still finds the body at rest at the origin.
  physics.Step(std::nan(""));
  physics.Step(-1.0);
  Steps(1);
  EXPECT_EQ(body.Velocity(), Vector3::Zero());
  EXPECT_EQ(object.GetTransform().Position(), Vector3::Zero());

  LogCapture capture;
  // The transform itself accepts the value; the step notices it, logs once and puts the object
  // back to the body's last good pose.
  object.GetTransform().SetPosition(Vector3(std::nanf(""), 0.0f, 0.0f));
  Steps(1);
  EXPECT_EQ(capture.Count("not a number"), 1);
  EXPECT_EQ(object.GetTransform().Position(), Vector3::Zero());
}

// Frames that fall between steps draw the body part-way from its last pose to its current one.
TEST_F(RigidBodyTest, InterpolationDrawsBetweenTheLastTwoSteps) {
  Object& object = Make("plane", Vector3::Zero());
  RigidBody& body = AddBody(object);
  body.interpolate = true;
  body.SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
  // The step carries the body from 0 to 0.02, and the 0.01 s left over is half a step, so the
  // object is drawn at 0.01. When nothing is left over, as in the next frame, it is drawn at the
  // older pose, 0.02, while the body is already at 0.04.
  world.RunFrame(0.03);  // one step, half a step left over
  EXPECT_NEAR(object.GetTransform().Position().x, 0.01f, 1e-4f);
  world.RunFrame(0.01);  // one more step, none left over
  EXPECT_NEAR(object.GetTransform().Position().x, 0.02f, 1e-4f);
  world.RunFrame(0.02);
  EXPECT_NEAR(object.GetTransform().Position().x, 0.04f, 1e-4f);
  ExpectNear(body.Velocity(), Vector3(1.0f, 0.0f, 0.0f));
}

// A script that turns an interpolated body between frames writes only its rotation: the body
// keeps going from where its last step left it, not from the in-between pose the object showed.
// With frames one step long that pose is the step's start, and the body once stood still.
TEST_F(RigidBodyTest, TurningAnInterpolatedBodyLeavesItsPositionWhereItsStepsPutIt) {
  struct Case {
    const char* what;
    double frame;
  };
  // The first case ends its frames on a step boundary, where the drawn pose is the older one; the
  // second also ends halfway between steps.
  const Case cases[] = {{"frames one step long", 0.02}, {"frames one and a half steps long", 0.03}};
  for (const Case& c : cases) {
    Object& object = Make(c.what, Vector3::Zero());
    RigidBody& body = AddBody(object);
    body.interpolate = true;
    double elapsed = 0.0;
    for (int frame = 0; frame < 50; ++frame) {
      body.SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
      world.RunFrame(c.frame);
      elapsed += c.frame;
      // Only the rotation is written, but it is written on an object whose shown position lags
      // behind the body. Taking the whole pose from the object would pull the body back every
      // frame.
      object.GetTransform().SetRotation(
          Quaternion::Euler(0.0f, 0.5f * static_cast<float>(frame), 0.0f));
    }
    // The object is drawn at most one step behind the body.
    EXPECT_NEAR(object.GetTransform().Position().x, static_cast<float>(elapsed), 0.021f) << c.what;
    world.Destroy(&object);
  }
}

}  // namespace
}  // namespace kestrel
