// The flight model on a real rigid body in a real physics world, stepped frame by frame: forces
// and torques against the integrator's closed form at each step length, then the alerts, the
// shared warning sound and the evasive loop.

#include "aircraft/flight_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aircraft/flight_kinds.h"
#include "core/settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "support/flight_fixture.h"

namespace kestrel::game {
namespace {

constexpr float kMass = 1000.0f;
constexpr float kDrag = 0.1f;
constexpr int kGroundLayer = 10;

class FlightFixture : public ::testing::Test, public kestrel::testing::FlightSky {
 protected:
  // The cube, air-started at 40 m/s.
  FlightController& MakePlane(double step, Vector3 position = Vector3(0.0f, 500.0f, 0.0f)) {
    // The step is set before the cube exists, so the plane is built and initialised under the step
    // length being tested.
    SetStep(step);
    FlightController& flight = MakeCube(position);
    flight.maxSpeed = 10000.0f;
    flight.minSpeed = 0.0f;
    // 0.2 lies between the bands the force cases probe: brake below 0.15, thrust above 0.25. A
    // plane left alone therefore gets the basic force only.
    flight.throttleInput = 0.2f;
    flight.groundCheck_layers = LayerBit(kGroundLayer);
    flight.Init();
    return flight;
  }
  float Dt() const { return static_cast<float>(Step()); }
};

// --- forces -----------------------------------------------------------------------------------

struct ForceCase {
  const char* name;
  float throttle;
  float max_speed;  // km/h; the plane flies at 144
  float min_speed;
  float force;  // net forward force of the step, newtons
};

class FlightForceTest : public FlightFixture, public ::testing::WithParamInterface<double> {};

TEST_P(FlightForceTest, ThrottleBandsGiveThrustBasicOrBrakeForce) {
  const ForceCase cases[] = {
      {"full throttle thrusts", 1.0f, 10000.0f, 0.0f, 100.0f},
      {"0.25 is not yet thrust", 0.25f, 10000.0f, 0.0f, 3000.0f},
      {"0.15 gives no brake", 0.15f, 10000.0f, 0.0f, 3000.0f},
      {"below 0.15 brakes on top of the basic force", 0.1f, 10000.0f, 0.0f, 3000.0f - 20.0f},
      {"below min speed the brake gives way", 0.1f, 10000.0f, 500.0f, 6000.0f},
      {"at max speed only the brake acts", 0.1f, 144.0f, 0.0f, -20.0f},
      {"at max speed no thrust", 1.0f, 144.0f, 0.0f, 0.0f},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlightController& flight = MakePlane(GetParam());
    flight.throttleInput = c.throttle;
    flight.maxSpeed = c.max_speed;
    flight.minSpeed = c.min_speed;
    Frames(1);
    // The integrator adds the force first and applies drag to the sum. Full throttle at 0.02 s
    // gives (40 + 100 / 1000 x 0.02) x (1 - 0.1 x 0.02) = 40.002 x 0.998 = 39.922.
    const float expected = (40.0f + c.force / kMass * Dt()) * (1.0f - kDrag * Dt());
    EXPECT_NEAR(body->Velocity().z, expected, 1e-4f);
    // 144 is 40 m/s x 3.6, the speed before this step's force and drag, so currSpeed must be read
    // ahead of the integration. After it the body is already slower.
    EXPECT_NEAR(flight.currSpeed, 144.0f, 1e-3f);
    EXPECT_FLOAT_EQ(flight.throttle, c.throttle);
    // Every case starts its plane at the same default position, so the old one is destroyed and a
    // frame is run before the next is built there.
    Destroy(&flight.GetObject());
    Frames(1);
  }
}

TEST_P(FlightForceTest, FullThrottleSettlesAtTheDragBalance) {
  FlightController& flight = MakePlane(GetParam());
  flight.throttleInput = 1.0f;
  const float dt = Dt();
  // The flight lasts about 100 s at every step length: 3333, 4000 or 5000 steps. lround keeps a
  // quotient that falls just under a whole number from losing a step.
  const int steps = static_cast<int>(std::lround(100.0 / GetParam()));
  Frames(steps);
  // v <- (v + a dt)(1 - k dt) converges geometrically on a (1 - k dt) / k.
  const float keep = 1.0f - kDrag * dt;
  const float terminal = (flight.power / kMass) * keep / kDrag;
  // The start speed's distance from the terminal speed shrinks by keep each step. At 0.02 s that
  // leaves about 0.998^5000, or 0.000045 of it, so the result is almost purely the drag balance.
  const float expected = terminal + (40.0f - terminal) * std::pow(keep, static_cast<float>(steps));
  EXPECT_NEAR(body->Velocity().Length(), expected, 0.01f);
}

// Drag per step differs with the length (keep is 0.997, 0.9975 and 0.998), so a force applied with
// a hard-coded step would miss the expected values in at least two of the runs.
INSTANTIATE_TEST_SUITE_P(StepLengths, FlightForceTest, ::testing::Values(0.03, 0.025, 0.02));

// --- torque -----------------------------------------------------------------------------------

struct TorqueCase {
  const char* name;
  int mobile;  // 0 thumb stick, 1 tilt
  bool simple;
  bool zoomed;
  float roll, pitch, yaw;
  Vector3 torque;  // relative torque before the thumb stick's step-length factor
};

class FlightTorqueTest : public FlightFixture, public ::testing::WithParamInterface<double> {};

TEST_P(FlightTorqueTest, TorquePerSchemeAndStepLength) {
  const TorqueCase cases[] = {
      {"stick pitch", 0, false, false, 0.0f, 1.0f, 0.0f, {100.0f, 0.0f, 0.0f}},
      {"tilt pitch", 1, false, false, 0.0f, 1.0f, 0.0f, {100.0f, 0.0f, 0.0f}},
      {"stick roll is negative z", 0, false, false, 0.5f, 0.0f, 0.0f, {0.0f, 0.0f, -50.0f}},
      {"tilt yaw", 1, false, false, 0.0f, 0.0f, -0.25f, {0.0f, -25.0f, 0.0f}},
      {"zoom scales pitch and roll", 0, false, true, 1.0f, 1.0f, 1.0f, {20.0f, 100.0f, -20.0f}},
      {"simple roll turns about y", 0, true, false, 1.0f, 0.0f, 0.0f, {0.0f, 50.0f, 0.0f}},
      {"simple zoom scales the yaw", 1, true, true, 1.0f, 0.0f, 0.25f, {0.0f, 15.0f, 0.0f}},
  };
  for (const TorqueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings and the zoom flag go in before the plane is built, because simpleControls is
    // expected to match the scheme as soon as MakePlane returns.
    Settings::SetControlsMobile(c.mobile);
    Settings::SetControls(c.simple ? 0 : 1);
    host.zoomed = c.zoomed;
    FlightController& flight = MakePlane(GetParam());
    EXPECT_EQ(flight.simpleControls, c.simple);
    flight.rollInput = c.roll;
    flight.pitchInput = c.pitch;
    flight.yawInput = c.yaw;
    Frames(1);
    const float dt = Dt();
    // Thumb stick torque carries an extra factor of the step length and tilt torque does not. A
    // full stick pitch at 0.02 s therefore acts as 100 x 0.02 = 2, the same tilt pitch as 100.
    const float scale = c.mobile == 1 ? 1.0f : dt;
    const Vector3 inertia = body->InertiaTensor();
    const float keep = 1.0f - kDrag * dt;
    const Vector3 w = body->AngularVelocity();
    EXPECT_NEAR(w.x, c.torque.x * scale * dt / inertia.x * keep, 1e-6f);
    EXPECT_NEAR(w.y, c.torque.y * scale * dt / inertia.y * keep, 1e-6f);
    EXPECT_NEAR(w.z, c.torque.z * scale * dt / inertia.z * keep, 1e-6f);
    Destroy(&flight.GetObject());
    Frames(1);
  }
}

TEST_P(FlightTorqueTest, IdleAxesDampAndEveryAxisIsLimited) {
  FlightController& flight = MakePlane(GetParam());
  // With no pitch or yaw power the inputs add no torque, so any change in the spin comes from
  // damping, the limit and drag alone.
  flight.pitchPower = 0.0f;
  flight.yawPower = 0.0f;
  flight.pitchInput = 1e-6f;  // any input at all keeps the axis undamped
  flight.yawInput = 0.0f;
  body->SetAngularVelocity(Vector3(0.3f, 0.3f, 2.0f));
  Frames(1);
  const float dt = Dt();
  const float keep = 1.0f - kDrag * dt;
  // An idle axis keeps 0.2 of its spin per second whatever the step length. At 0.02 s the factor
  // is 0.2^0.02 = 0.968, which takes y from 0.3 to 0.2905 before drag.
  const float damped = std::pow(0.2f, dt);
  const Vector3 w = body->AngularVelocity();
  EXPECT_NEAR(w.x, 0.3f * keep, 1e-5f);
  EXPECT_NEAR(w.y, 0.3f * damped * keep, 1e-5f);
  // Roll starts at 2.0 and ends on the limit of 0.5 less drag. Damping after the limit would give
  // about 0.484 instead, so the limit has to come last.
  EXPECT_NEAR(w.z, 0.5f * keep, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(StepLengths, FlightTorqueTest, ::testing::Values(0.03, 0.025, 0.02));

TEST_F(FlightFixture, VelocityTurnsTowardsTheNose) {
  FlightController& flight = MakePlane(0.02);
  // A limit of zero puts the plane at max speed, where thrust and basic force stop, and the 0.2
  // throttle is too high for the brake. Only the turning of the velocity and drag are left.
  flight.maxSpeed = 0.0f;  // no thrust and no basic force
  body->SetVelocity(Vector3(10.0f, 0.0f, 0.0f));
  Frames(1);
  // 10 sideways eases by 5 x 0.02 towards 10 along the nose.
  const float keep = 1.0f - kDrag * 0.02f;
  EXPECT_NEAR(body->Velocity().x, 9.0f * keep, 1e-4f);
  EXPECT_NEAR(body->Velocity().z, 1.0f * keep, 1e-4f);
}

TEST_F(FlightFixture, KinematicWreckStaysPutWithTilt) {
  Settings::SetControlsMobile(1);
  FlightController& flight = MakePlane(0.02);
  body->SetKinematic(true);
  flight.throttleInput = 1.0f;
  flight.pitchInput = 1.0f;
  const Vector3 start = flight.GetObject().GetTransform().Position();
  Frames(10);
  EXPECT_EQ(flight.GetObject().GetTransform().Position(), start);
  EXPECT_EQ(body->Velocity(), Vector3());
}

TEST_F(FlightFixture, SimpleSchemeLevelsTheWingsUntilTheStickMoves) {
  Settings::SetControls(0);
  FlightController& flight = MakePlane(0.02);
  flight.maxSpeed = 0.0f;
  flight.GetObject().GetTransform().SetEulerAngles(Vector3(0.0f, 0.0f, 30.0f));
  Frames(1);
  // One step takes 2% off the bank, 30 to 29.4 degrees. The second check expects the same 29.4
  // once the roll input is 0.1, so levelling must stop at once.
  EXPECT_NEAR(flight.GetObject().GetTransform().EulerAngles().z, 30.0f * 0.98f, 1e-2f);

  flight.rollInput = 0.1f;
  Frames(1);
  EXPECT_NEAR(flight.GetObject().GetTransform().EulerAngles().z, 30.0f * 0.98f, 1e-2f);
}

TEST_F(FlightFixture, SimpleSchemeMovesTheColliderGroupUnderThePlaneForGood) {
  Object& group = world.CreateObject("colliders");
  FlightController& flight = MakePlane(0.02);
  // The group is handed over after Init, so only the direct ControlsType calls below can move it.
  flight.colliders = &group;
  flight.ControlsType(false);
  EXPECT_EQ(group.Parent(), nullptr);
  flight.ControlsType(true);
  EXPECT_EQ(group.Parent(), &flight.GetObject());
  flight.ControlsType(false);
  EXPECT_FALSE(flight.simpleControls);
  EXPECT_EQ(group.Parent(), &flight.GetObject());
}

TEST_F(FlightFixture, NothingRunsUntilPlayRuns) {
  PlayState::global_go = false;
  FlightController& flight = MakePlane(0.02);
  flight.throttleInput = 1.0f;
  Frames(5);
  // 0.5 is what throttle holds before its first update; a single running frame would have copied
  // the input of 1.0 over it.
  EXPECT_FLOAT_EQ(flight.throttle, 0.5f);
  EXPECT_FLOAT_EQ(flight.currSpeed, 0.0f);
}

TEST_F(FlightFixture, WithoutAGameplayControllerThePlaneFliesAndTheMissionEndIsSkipped) {
  FlightController& flight = MakePlane(0.02, Vector3(0.0f, 3600.0f, 0.0f));
  flight.main = Handle<GameplayLink>();
  flight.throttleInput = 1.0f;
  // Capturing starts after the setup, so the count covers the flight alone: the message must
  // appear once in about 650 frames, not once per frame.
  LogCapture capture;
  Frames(static_cast<int>(13.0 / 0.02));
  EXPECT_FLOAT_EQ(flight.throttle, 1.0f) << "the flight model still flies";
  EXPECT_TRUE(host.job_complete.empty());
  EXPECT_EQ(capture.Count("[FlightController] gameplay controller not available"), 1);
}

TEST_F(FlightFixture, StartModeFollowsTheGameplayController) {
  host.from_air = false;
  FlightController& carrier = MakePlane(0.02);
  EXPECT_FALSE(carrier.isFlying);
  EXPECT_EQ(body->Velocity(), Vector3());
  host.from_air = true;
  // A second cube at the same position does no harm here, since no frame is stepped. The body
  // checked below is the new plane's.
  FlightController& air = MakePlane(0.02);
  EXPECT_TRUE(air.isFlying);
  EXPECT_NEAR(body->Velocity().z, 40.0f, 1e-5f);
  // The carrier start shows the launch button and the air start hides it, one call each and in
  // that order.
  EXPECT_EQ(host.launch_button, (std::vector<bool>{true, false}));
}

TEST_F(FlightFixture, DisplayedSpeedAndAltitude) {
  FlightController& flight = MakePlane(0.02, Vector3(0.0f, -5.0f, 0.0f));
  flight.maxSpeed = 300.0f;
  // currSpeed is written directly with no frame in between, as a running update would replace it.
  flight.currSpeed = 298.9f;
  // The display is three times currSpeed: 298.9 x 3 = 896.7. From one unit below maxSpeed it snaps
  // to the full 300 x 3 = 900, and speeds beyond the limit stay there.
  EXPECT_NEAR(flight.Speed(), 896.7f, 1e-3f);
  flight.currSpeed = 299.0f;
  EXPECT_FLOAT_EQ(flight.Speed(), 900.0f);
  flight.currSpeed = 400.0f;
  EXPECT_FLOAT_EQ(flight.Speed(), 900.0f);
  EXPECT_FLOAT_EQ(flight.Altitude(), 0.0f);
}

}  // namespace
}  // namespace kestrel::game
