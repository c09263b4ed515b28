// What the player sees and hears follows the flight model's inputs: control surfaces and brake
// flaps about their own axes from their rest pose, body lean per control scheme, exhaust
// strength and engine pitch from the throttle, wing and mid-wing vapour, and the exhaust effect's
// flames, haze and glow. A real plane on a real physics world, air-started, stepped frame by
// frame.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/flight_controller.h"
#include "aircraft/flight_effects_jet_vfx.h"
#include "aircraft/flight_kinds.h"
#include "core/settings.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/math/angles.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/material.h"
#include "support/flight_fixture.h"

namespace kestrel::game {
namespace {

// Drives a plane made of bare parts and reads the outcome from their transforms, particle
// settings, audio source and material. The fixture builds the parts, hangs them under the cube,
// records their rest rotations and calls Init last; each test then sets inputs or throttle and
// steps enough frames for the easing to settle. Expected rotations are always built from the
// recorded rest pose. The throttle reaches the exhaust effect through the controller, so the test
// of that effect alone first cuts the link between them.
constexpr double kStep = 0.02;

// The order is shared by the surface and rest arrays and by the degrees in SurfaceCase, and the
// rudders must stay first because the tests choose the axis by index. kSurfaces is the count.
enum Surface { kRudder0, kRudder1, kAileronL, kAileronR, kElevatorL, kElevatorR, kSurfaces };

class FlightEffectsTest : public ::testing::Test, public kestrel::testing::FlightSky {
 protected:
  // The base is constructed with the step before MakePlane runs, which needs its world to create
  // objects.
  FlightEffectsTest() : FlightSky(kStep) { MakePlane(); }

  Object& Part(const char* name, Object& parent, Vector3 rest_euler = Vector3()) {
    Object& part = world.CreateObject(name);
    part.SetParent(&parent, false);
    // The rotation is set after parenting, so rest_euler is relative to the parent and becomes the
    // part's local rest pose.
    part.GetTransform().SetLocalEulerAngles(rest_euler);
    return part;
  }

  void MakePlane() {
    flight = &MakeCube();
    // No in-flight interface: the effects must not depend on one.
    flight->uIManager = Handle<FlightDisplayLink>();
    Object& plane = flight->GetObject();
    flight->maxSpeed = 10000.0f;
    // With a minimum speed of zero the plane is never too slow for vapour; the wing vapour test
    // raises it to check that case.
    flight->minSpeed = 0.0f;
    // Half throttle is well above the 0.05 at which the brake flaps open, so they stay shut unless
    // a test lowers it.
    flight->throttleInput = 0.5f;
    // Tilted rest poses show that each surface turns about its own axes from its rest.
    const std::array<Handle<Object>*, kSurfaces> surfaces = {
        &flight->rudder0,   &flight->rudder1,    &flight->aileron_l,
        &flight->aileron_r, &flight->elevator_l, &flight->elevator_r};
    for (int i = 0; i < kSurfaces; ++i) {
      *surfaces[i] = &Part("surface", plane, Vector3(5.0f * i, 10.0f, -7.0f));
    }
    // The order is l0, l1, r0, r1, and the expected angles in the flap test follow it. Two flaps
    // rest tilted and two at zero, so both kinds of rest pose are covered.
    flaps = {&Part("flap_l0", plane, Vector3(0, 0, 20)), &Part("flap_l1", plane),
             &Part("flap_r0", plane), &Part("flap_r1", plane, Vector3(0, 15, 0))};
    flight->brakeFlap_l0 = flaps[0];
    flight->brakeFlap_l1 = flaps[1];
    flight->brakeFlap_r0 = flaps[2];
    flight->brakeFlap_r1 = flaps[3];
    for (Object* flap : flaps) {
      // Rest rotations are recorded before Init and before any frame, while nothing has yet turned
      // the parts.
      flap_rest.push_back(flap->GetTransform().LocalRotation());
    }
    for (int i = 0; i < kSurfaces; ++i) {
      rest[i] = surfaces[i]->Get()->GetTransform().LocalRotation();
      surface[i] = surfaces[i]->Get();
    }
    flight->body_pivot = &Part("body", plane);
    Object& exhaust = Part("exhaust", plane);
    jet = exhaust.AddComponent<JetVFX>();
    flight->jetVFX = jet;
    Object& gear_down = Part("gear_down", plane);
    Object& gear_up = Part("gear_up", plane);
    flight->landing_gear_down = &gear_down;
    flight->landing_gear_up = &gear_up;
    wing_l = Part("wing_vapour_l", plane).AddComponent<ParticleSystem>();
    wing_r = Part("wing_vapour_r", plane).AddComponent<ParticleSystem>();
    mid_l = Part("mid_vapour_l", plane).AddComponent<ParticleSystem>();
    mid_r = Part("mid_vapour_r", plane).AddComponent<ParticleSystem>();
    for (ParticleSystem* vapour : {wing_l, wing_r}) {
      // Wing vapour starts from a rate of zero, so any rate seen later was put there by the flight
      // model.
      vapour->settings.rate_over_distance = 0.0f;
    }
    flight->wing_vapor_l = wing_l;
    flight->wing_vapor_r = wing_r;
    flight->mid_vapor_l = mid_l;
    flight->mid_vapor_r = mid_r;
    // Init comes last, with every handle above filled in. The gear and mid-wing vapour checks rely
    // on what it leaves behind, as they read the state before stepping a frame.
    flight->Init();
  }

  void Inputs(float roll, float pitch, float yaw) {
    flight->rollInput = roll;
    flight->pitchInput = pitch;
    flight->yawInput = yaw;
  }
  static float AngleBetween(const Quaternion& a, const Quaternion& b) {
    return Quaternion::Angle(a, b);
  }

  FlightController* flight = nullptr;
  std::array<Object*, kSurfaces> surface{};
  std::array<Quaternion, kSurfaces> rest{};
  std::vector<Object*> flaps;
  std::vector<Quaternion> flap_rest;
  JetVFX* jet = nullptr;
  ParticleSystem* wing_l = nullptr;
  ParticleSystem* wing_r = nullptr;
  ParticleSystem* mid_l = nullptr;
  ParticleSystem* mid_r = nullptr;
};

struct SurfaceCase {
  const char* name;
  float roll, pitch, yaw;
  // Degrees about each surface's own axis, in Surface order; rudders turn about up, the rest
  // about right.
  std::array<float, kSurfaces> degrees;
};

class SurfaceTest : public FlightEffectsTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceTest, SurfacesSettleAtTheirDeflectionFromRest) {
  const SurfaceCase c = GetParam();
  Inputs(c.roll, c.pitch, c.yaw);
  Frames(3);
  // Easing, not jumping: three steps cover well under half of a visible deflection.
  for (int i = 0; i < kSurfaces; ++i) {
    const Vector3 axis = i <= kRudder1 ? Vector3::Up() : Vector3::Right();
    // The deflection multiplies the rest rotation from the right, which turns the part about its
    // own axis. The other order would turn it about the plane's axis, and the tilted rest poses
    // make the two differ.
    const Quaternion target = rest[i] * Quaternion::AngleAxis(c.degrees[i], axis);
    if (c.degrees[i] != 0.0f) {
      // After 0.06 s more than half of the deflection must still be missing: a rudder bound for 15
      // degrees has to be over 7.5 away. Surfaces with no deflection are skipped, as they have
      // nothing to ease.
      EXPECT_GT(AngleBetween(surface[i]->GetTransform().LocalRotation(), target),
                0.5f * std::abs(c.degrees[i]))
          << i;
    }
  }
  // 200 steps are 4 s, long enough for the easing to come within 0.05 degrees. Surfaces listed
  // with zero degrees are checked too, so an input that moves the wrong surface fails.
  Frames(200);
  for (int i = 0; i < kSurfaces; ++i) {
    const Vector3 axis = i <= kRudder1 ? Vector3::Up() : Vector3::Right();
    const Quaternion target = rest[i] * Quaternion::AngleAxis(c.degrees[i], axis);
    EXPECT_LT(AngleBetween(surface[i]->GetTransform().LocalRotation(), target), 0.05f) << i;
  }
  Inputs(0.0f, 0.0f, 0.0f);
  Frames(200);
  for (int i = 0; i < kSurfaces; ++i) {
    EXPECT_LT(AngleBetween(surface[i]->GetTransform().LocalRotation(), rest[i]), 0.05f) << i;
  }
}

// Full input would be 15 degrees for roll and yaw and 25 for pitch: 0.5 x 15 = 7.5 with opposite
// signs on the elevators, and -0.4 x 25 = -10 on both ailerons.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SurfaceTest,
    ::testing::Values(
        SurfaceCase{
            "RollMovesTheElevatorsApart", 0.5f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, -7.5f, 7.5f}},
        SurfaceCase{
            "PitchMovesBothAilerons", 0.0f, -0.4f, 0.0f, {0.0f, 0.0f, -10.0f, -10.0f, 0.0f, 0.0f}},
        SurfaceCase{
            "YawTurnsBothRudders", 0.0f, 0.0f, 1.0f, {15.0f, 15.0f, 0.0f, 0.0f, 0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<SurfaceCase>& case_info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // unique, so the case names are written without spaces.
      return std::string(case_info.param.name);
    });

TEST_F(FlightEffectsTest, BrakeFlapsOpenBelowFivePercentThrottleOnly) {
  // The two flaps of each side open in opposite directions, 80 degrees each way from rest.
  const std::array<float, 4> open = {80.0f, -80.0f, 80.0f, -80.0f};
  flight->throttleInput = 0.04f;
  Frames(200);
  for (size_t i = 0; i < flaps.size(); ++i) {
    const Quaternion target = flap_rest[i] * Quaternion::AngleAxis(open[i], Vector3::Right());
    EXPECT_LT(AngleBetween(flaps[i]->GetTransform().LocalRotation(), target), 0.05f) << i;
  }
  // Exactly 0.05 already closes the flaps, so the comparison must be strictly below.
  flight->throttleInput = 0.05f;
  Frames(200);
  for (size_t i = 0; i < flaps.size(); ++i) {
    EXPECT_LT(AngleBetween(flaps[i]->GetTransform().LocalRotation(), flap_rest[i]), 0.05f) << i;
  }
}

struct LeanCase {
  const char* name;
  bool simple;
  int controls_mobile;
  float roll_degrees;  // body roll for a roll input of 0.1
};

class BodyLeanTest : public FlightEffectsTest, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(BodyLeanTest, BodyLeansWithTheInputsPerScheme) {
  const LeanCase c = GetParam();
  // The scheme is switched on the controller itself because Init has already run, while the stick
  // or tilt choice goes through Settings and must still take effect afterwards.
  flight->simpleControls = c.simple;
  Settings::SetControlsMobile(c.controls_mobile);
  flight->offTemp = true;
  Inputs(0.1f, 0.5f, -0.5f);
  // Six seconds let the lean settle within the 0.05 degree tolerance.
  Frames(300);
  const Vector3 lean = flight->body_pivot.Get()->GetTransform().LocalEulerAngles();
  // DeltaAngle gives a signed angle, so a reading of 359 counts as -1 and negative leans compare
  // properly. Pitch leans 3 degrees per unit (0.5 gives 1.5) and yaw 2 (-0.5 gives -1); only roll
  // depends on the scheme.
  EXPECT_NEAR(DeltaAngle(0.0f, lean.x), 1.5f, 0.05f);
  EXPECT_NEAR(DeltaAngle(0.0f, lean.y), -1.0f, 0.05f);
  EXPECT_NEAR(DeltaAngle(0.0f, lean.z), c.roll_degrees, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Schemes, BodyLeanTest,
                         ::testing::Values(LeanCase{"Advanced", false, 0, -0.4f},
                                           LeanCase{"SimpleWithThumbStick", true, 0, -0.8f},
                                           LeanCase{"SimpleWithTilt", true, 1, -20.0f}),
                         [](const ::testing::TestParamInfo<LeanCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

TEST_F(FlightEffectsTest, ExhaustAndEnginePitchFollowTheThrottle) {
  Object& plane = flight->GetObject();
  AudioSource* engine = plane.AddComponent<AudioSource>();
  flight->audio_engine = engine;
  // An air start has the gear stowed straight after Init, before any frame has run.
  EXPECT_FALSE(flight->landing_gear_down.Get()->ActiveSelf());
  EXPECT_TRUE(flight->landing_gear_up.Get()->ActiveSelf());
  for (float throttle : {0.0f, 0.2f, 1.0f}) {
    SCOPED_TRACE(throttle);
    flight->throttleInput = throttle;
    Frames(2);
    // The pitch has a floor of 0.4 at idle and reaches 1.4 at full throttle. It follows within two
    // frames, with no slow easing as on the surfaces.
    EXPECT_FLOAT_EQ(engine->pitch, throttle + 0.4f);
    EXPECT_FLOAT_EQ(jet->intensity, throttle);
  }
}

TEST_F(FlightEffectsTest, WingVapourGrowsWithHardInputAndFadesToZero) {
  Inputs(0.0f, 0.5f, 0.0f);
  Frames(50);
  for (ParticleSystem* vapour : {wing_l, wing_r}) {
    EXPECT_TRUE(vapour->emission_enabled);
    // One second of hard pitch must lift the rate past 5 while it is still short of 10, which
    // shows a gradual rise and not a switch.
    EXPECT_GT(vapour->settings.rate_over_distance, 5.0f);
    EXPECT_LT(vapour->settings.rate_over_distance, 10.0f);
  }
  Inputs(0.1f, 0.1f, 0.0f);
  Frames(10);
  // After 0.2 s of gentle input some vapour must remain, so the fade is gradual as well.
  EXPECT_GT(wing_l->settings.rate_over_distance, 1.0f);
  Frames(150);
  for (ParticleSystem* vapour : {wing_l, wing_r}) {
    // The rate has to arrive at zero itself, not merely come near it, and emission stays enabled
    // with nothing to emit.
    EXPECT_FLOAT_EQ(vapour->settings.rate_over_distance, 0.0f);
    EXPECT_TRUE(vapour->emission_enabled);
  }

  // Too slow: hard input changes nothing.
  flight->minSpeed = 1000.0f;
  // Emission is switched off by hand so that the flight model turning it back on would show.
  wing_l->SetEmissionEnabled(false);
  Inputs(-0.9f, 0.0f, 0.0f);
  Frames(50);
  EXPECT_FALSE(wing_l->emission_enabled);
  EXPECT_FLOAT_EQ(wing_l->settings.rate_over_distance, 0.0f);
}

TEST_F(FlightEffectsTest, MidWingVapourNeedsAFullSecondOfHardInput) {
  EXPECT_FALSE(mid_l->emission_enabled);
  EXPECT_FALSE(mid_r->emission_enabled);
  Inputs(0.0f, 0.9f, 0.0f);
  // 45 steps are 0.9 s, just short of the second.
  Frames(45);
  EXPECT_FALSE(mid_l->emission_enabled);
  // Easing off to 0.8 for one step restarts the second.
  Inputs(0.0f, 0.8f, 0.0f);
  Frames(1);
  // The second stretch uses negative roll in place of positive pitch, so either axis counts and
  // its sign does not. Without the restart the two stretches would add up to 1.8 s and the vapour
  // would already be on at the next check.
  Inputs(-0.9f, 0.0f, 0.0f);
  Frames(45);
  EXPECT_FALSE(mid_l->emission_enabled);
  // Ten more steps bring the unbroken stretch to 1.1 s, past the second.
  Frames(10);
  EXPECT_TRUE(mid_l->emission_enabled);
  EXPECT_TRUE(mid_r->emission_enabled);

  // The hard roll is still held here, so it is the end of the mission alone that stops the vapour,
  // within one frame.
  host.win_or_fail = true;
  Frames(1);
  EXPECT_FALSE(mid_l->emission_enabled);
  EXPECT_FALSE(mid_r->emission_enabled);
}

TEST_F(FlightEffectsTest, ExhaustEffectShowsFlamesAboveATenthAndSaturatesItsGlow) {
  Object& exhaust = jet->GetObject();
  Object& haze = Part("haze", exhaust);
  Object& flames = Part("flames", exhaust);
  MeshRenderer* nozzle = exhaust.AddComponent<MeshRenderer>();
  nozzle->SetMaterial(Material::Create("Kestrel/Lit"));
  auto smoke = Part("smoke", exhaust).AddComponent<ParticleSystem>();
  jet->heat_haze = &haze;
  jet->pivot_flames = &flames;
  jet->mat_jet_engine = nozzle;
  jet->particles_smoke = {smoke};
  // The controller writes the throttle into the linked effect's intensity, so the link is cut;
  // otherwise the values set below would be overwritten.
  flight->jetVFX = Handle<JetVFX>();
  Frames(1);
  EXPECT_TRUE(nozzle->SharedMaterial()->IsKeywordEnabled("_EMISSION"));

  struct Look {
    float intensity;
    bool burning;
  };
  // A tenth itself does not burn, 0.11 does, and the last entry checks that flames and haze go out
  // again after burning.
  for (const Look look : {Look{0.1f, false}, Look{0.11f, true}, Look{0.0f, false}}) {
    SCOPED_TRACE(look.intensity);
    jet->intensity = look.intensity;
    Frames(1);
    EXPECT_EQ(haze.ActiveSelf(), look.burning);
    EXPECT_EQ(flames.ActiveSelf(), look.burning);
    // The flames' length follows the intensity even while they are hidden.
    EXPECT_FLOAT_EQ(flames.GetTransform().LocalScale().z, look.intensity);
  }

  auto glow = [&](float intensity) {
    // A frame has to pass before the colour is read, because the effect updates its material when
    // stepped and not when the intensity is set.
    jet->intensity = intensity;
    Frames(1);
    return nozzle->SharedMaterial()->GetColor("_EmissionColor");
  };
  const Color half = glow(0.5f);
  const Color full = glow(1.0f);
  const Color beyond = glow(2.0f);
  EXPECT_LT(half.r, full.r);
  // An intensity of 2 glows no redder than 1, so the glow is capped there, while 0.5 must be
  // visibly dimmer.
  EXPECT_FLOAT_EQ(full.r, beyond.r);
  EXPECT_FLOAT_EQ(full.g, full.b);

  jet->SmokeVisibility(true);
  // SmokeVisibility acts on the particle rate at once, so no frame is stepped before either check.
  EXPECT_FLOAT_EQ(smoke->settings.rate_over_time, 200.0f);
  jet->SmokeVisibility(false);
  EXPECT_FLOAT_EQ(smoke->settings.rate_over_time, 0.0f);
}

}  // namespace
}  // namespace kestrel::game
