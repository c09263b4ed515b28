// The carrier take-off on the real carrier template, a real physics world and the real catapult
// mover, stepped frame by frame: nothing moves before the launch, the engine spools up for 3 s,
// the catapult carries the plane along the deck, and at the end of the run the plane leaves on a
// fresh rigid body and flies free.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "aircraft/carrier.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_effects_jet_vfx.h"
#include "aircraft/flight_kinds.h"
#include "core/settings.h"
#include "platform/anim/anim_module.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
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
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "support/flight_fixture.h"

namespace kestrel::game {
namespace {

constexpr double kStep = 0.02;
constexpr int kFramesPerSecond = 50;

// An animator on its own object with one state: a one-second clip sliding the object along y.
Animator* MakeAnimator(Object& object, const char* state) {
  auto clip = std::make_shared<AnimationClip>();
  ClipCurve curve;
  curve.property = ClipProperty::kPosition;
  curve.keys = {ClipKey{0.0f, Vector4(0, 0, 0, 0)}, ClipKey{1.0f, Vector4(0, 1, 0, 0)}};
  clip->AddCurve(curve);
  clip->SetWrap(ClipWrap::kOnce);
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState(AnimatorState{state, clip, 1.0f});
  Animator* animator = object.AddComponent<Animator>();
  animator->controller = controller;
  return animator;
}

class TakeOffTest : public ::testing::Test, public kestrel::testing::FlightSky {
 protected:
  TakeOffTest() : FlightSky(kStep) {
    RegisterAnimation();
    // Parked on the carrier unless a test says otherwise.
    host.from_air = false;
    AudioDevice::Open(AudioOutput::kSilent);
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }
  ~TakeOffTest() override {
    Resources::Clear();
    AudioDevice::Close();
  }

  AircraftCarrier* MakeCarrier() {
    carrier_template = Resources::Load<TemplateFile>("Carrier/AircraftCarrier");
    if (carrier_template == nullptr) {
      return nullptr;
    }
    Object* root = carrier_template->Instantiate(Vector3(100.0f, 0.0f, -50.0f),
                                                 Quaternion::Euler(0.0f, 30.0f, 0.0f));
    return root != nullptr ? root->GetComponent<AircraftCarrier>() : nullptr;
  }

  // A plane as a template carries it: a light body the hand-over must replace, a collider, gear
  // models, an exhaust with smoke and the engine sound.
  FlightController& MakePlane(bool animated = false) {
    Object& plane = world.CreateObject("plane");
    plane.AddComponent<BoxCollider>()->size = Vector3(2.0f, 2.0f, 6.0f);
    plane.AddComponent<RigidBody>()->SetMass(5.0f);
    Object& gear_down = world.CreateObject("gear_down");
    Object& gear_up = world.CreateObject("gear_up");
    Object& exhaust = world.CreateObject("exhaust");
    for (Object* part : {&gear_down, &gear_up, &exhaust}) {
      part->SetParent(&plane, false);
    }
    smoke = exhaust.AddComponent<ParticleSystem>();
    jet = exhaust.AddComponent<JetVFX>();
    jet->particles_smoke = {smoke};
    engine = plane.AddComponent<AudioSource>();
    engine->SetClip(AudioClip::FromPcm("engine", std::vector<std::int16_t>(4410, 0), 1, 44100));
    engine->SetLoop(true);

    FlightController* flight = plane.AddComponent<FlightController>();
    Link(*flight);
    if (without_interface) {
      flight->uIManager = Handle<FlightDisplayLink>();
    }
    flight->maxSpeed = 500.0f;
    flight->minSpeed = 50.0f;
    flight->throttleInput = 1.0f;
    flight->jetVFX = jet;
    flight->audio_engine = engine;
    flight->landing_gear_down = &gear_down;
    flight->landing_gear_up = &gear_up;
    if (animated) {
      Object& gear = world.CreateObject("gear");
      Object& nozzle = world.CreateObject("nozzle");
      gear.SetParent(&plane, false);
      nozzle.SetParent(&plane, false);
      flight->animate_landing_gear = true;
      flight->animator_landinggear = MakeAnimator(gear, "landing_gear");
      flight->animator_exhaust = MakeAnimator(nozzle, "exhaust_flaps");
    }
    flight->Init();
    return *flight;
  }

  // What the gameplay controller does on the first frame of a carrier start.
  void PlaceOnCatapult(FlightController& flight, AircraftCarrier& carrier) {
    Object& plane = flight.GetObject();
    world.Destroy(plane.GetComponent<RigidBody>());
    Object* spawn = carrier.spawnPoint.Get();
    ASSERT_NE(spawn, nullptr);
    plane.GetTransform().SetPose(spawn->GetTransform().Position(),
                                 spawn->GetTransform().Rotation());
    plane.SetParent(spawn, true);
    Frames(1);
    ASSERT_EQ(plane.GetComponent<RigidBody>(), nullptr);
  }

  Vector3 PlanePosition(const FlightController& flight) const {
    return flight.GetObject().GetTransform().Position();
  }

  bool without_interface = false;
  std::shared_ptr<TemplateFile> carrier_template;
  ParticleSystem* smoke = nullptr;
  JetVFX* jet = nullptr;
  AudioSource* engine = nullptr;
};

TEST_F(TakeOffTest, LaunchSpoolsUpRunsTheCatapultAndHandsOverToFreeFlight) {
  AircraftCarrier* carrier = MakeCarrier();
  ASSERT_NE(carrier, nullptr);
  FlightController& flight = MakePlane();
  ASSERT_FALSE(flight.isFlying);
  EXPECT_EQ(host.launch_button, std::vector<bool>{true});
  EXPECT_FALSE(engine->IsPlaying());
  PlaceOnCatapult(flight, *carrier);
  Object& plane = flight.GetObject();
  Object* gear_down = flight.landing_gear_down.Get();
  Object* gear_up = flight.landing_gear_up.Get();
  EXPECT_TRUE(gear_down->ActiveSelf());
  EXPECT_FALSE(gear_up->ActiveSelf());

  // Parked: nothing moves, however long the player waits.
  const Vector3 parked = PlanePosition(flight);
  Frames(2 * kFramesPerSecond);
  EXPECT_EQ(PlanePosition(flight), parked);
  EXPECT_FALSE(flight.PreTakeOff());
  EXPECT_FLOAT_EQ(jet->intensity, 0.0f);

  // Spool-up: engine and exhaust come up, the plane stays on the deck.
  flight.Launch();
  EXPECT_EQ(host.launch_button, (std::vector<bool>{true, false}));
  Frames(3 * kFramesPerSecond - 5);
  EXPECT_TRUE(flight.PreTakeOff());
  EXPECT_FALSE(flight.TakingOff());
  EXPECT_EQ(PlanePosition(flight), parked);
  EXPECT_TRUE(engine->IsPlaying());
  EXPECT_FLOAT_EQ(engine->pitch, 1.4f);
  EXPECT_GT(engine->volume, 0.5f);
  EXPECT_LT(engine->volume, 1.0f);
  EXPECT_GT(jet->intensity, 0.5f);
  EXPECT_LT(jet->intensity, 1.0f);
  EXPECT_FLOAT_EQ(smoke->settings.rate_over_time, 0.0f);

  // The catapult run: carried along the deck, smoke on, the speed creeping up from 0.
  Frames(10);
  EXPECT_FALSE(flight.PreTakeOff());
  EXPECT_TRUE(flight.TakingOff());
  ASSERT_NE(carrier->catapultMover.Get(), nullptr);
  EXPECT_TRUE(carrier->catapultMover.Get()->IsMoving());
  Frames(kFramesPerSecond);
  EXPECT_GT(Vector3::Distance(PlanePosition(flight), parked), 10.0f);
  EXPECT_FALSE(flight.isFlying);
  EXPECT_EQ(plane.GetComponent<RigidBody>(), nullptr);
  EXPECT_FLOAT_EQ(smoke->settings.rate_over_time, JetVFX::kSmokeRate);
  EXPECT_GT(flight.currSpeed, 0.0f);
  EXPECT_LT(flight.currSpeed, 500.0f * 0.01f * 1.3f);

  int frames = 0;
  while (!flight.isFlying && frames < 30 * kFramesPerSecond) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(flight.isFlying);
  EXPECT_FALSE(flight.TakingOff());

  // Hand-over: its own heavy body, leaving at 30 m/s along the nose, off the catapult.
  RigidBody* handed = plane.GetComponent<RigidBody>();
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(flight.rb.Get(), handed);
  EXPECT_FLOAT_EQ(handed->Mass(), FlightController::kHandOverMass);
  EXPECT_FALSE(handed->use_gravity);
  EXPECT_EQ(plane.Parent(), nullptr);
  EXPECT_EQ(carrier->catapultMover.Get(), nullptr);
  EXPECT_LT(
      Vector3::Distance(PlanePosition(flight), carrier->fly_point.Get()->GetTransform().Position()),
      FlightController::kHandOverDistance + 0.5f);
  const Vector3 nose = plane.GetTransform().Forward();
  EXPECT_NEAR(Vector3::Dot(handed->Velocity(), nose), FlightController::kHandOverSpeed, 1.0f);
  EXPECT_FALSE(gear_down->ActiveSelf());
  EXPECT_TRUE(gear_up->ActiveSelf());
  EXPECT_EQ(host.throttle_slider, std::vector<bool>{true});

  // Free flight: the flight model now drives the handed with full throttle.
  const Vector3 handed_over = PlanePosition(flight);
  Frames(kFramesPerSecond);
  EXPECT_FLOAT_EQ(flight.throttle, 1.0f);
  EXPECT_GT(Vector3::Dot(PlanePosition(flight) - handed_over, nose), 25.0f);
  // The speed is read at the start of the step, before that step's forces.
  EXPECT_NEAR(flight.currSpeed, handed->Velocity().Length() * 3.6f, 1.0f);
  EXPECT_FLOAT_EQ(engine->pitch, 1.4f);
}

TEST_F(TakeOffTest, AnimatedGearAndNozzlesFollowTheTakeOff) {
  AircraftCarrier* carrier = MakeCarrier();
  ASSERT_NE(carrier, nullptr);
  FlightController& flight = MakePlane(true);
  Animator* gear = flight.animator_landinggear.Get();
  Animator* nozzle = flight.animator_exhaust.Get();
  // On the deck: gear held down, nozzles held at idle.
  EXPECT_TRUE(gear->IsInState("landing_gear"));
  EXPECT_FLOAT_EQ(gear->NormalizedTime(), 0.0f);
  EXPECT_FLOAT_EQ(gear->Speed(), 0.0f);
  EXPECT_NEAR(nozzle->NormalizedTime(), 0.99f, 1e-4f);
  EXPECT_FLOAT_EQ(nozzle->Speed(), 0.0f);
  PlaceOnCatapult(flight, *carrier);

  // The spool-up opens the nozzles towards full power.
  flight.Launch();
  Frames(kFramesPerSecond);
  const float after_one_second = nozzle->NormalizedTime();
  EXPECT_LT(after_one_second, 0.5f);
  EXPECT_GT(after_one_second, 0.2f);
  Frames(kFramesPerSecond);
  EXPECT_LT(nozzle->NormalizedTime(), after_one_second);
  EXPECT_FLOAT_EQ(gear->NormalizedTime(), 0.0f);

  int frames = 0;
  while (!flight.isFlying && frames < 30 * kFramesPerSecond) {
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(flight.isFlying);
  // The gear plays up from its start; in flight the nozzles follow the throttle (full: time 0).
  EXPECT_FLOAT_EQ(gear->Speed(), 1.0f);
  EXPECT_LT(gear->NormalizedTime(), 0.1f);
  Frames(kFramesPerSecond + 5);
  EXPECT_GE(gear->NormalizedTime(), 1.0f);
  EXPECT_FLOAT_EQ(nozzle->NormalizedTime(), 0.0f);
  flight.throttleInput = 0.3f;
  Frames(2);
  EXPECT_NEAR(nozzle->NormalizedTime(), 0.7f, 1e-4f);
}

TEST_F(TakeOffTest, AnAirStartHoldsTheAnimatedGearUp) {
  host.from_air = true;
  FlightController& flight = MakePlane(true);
  Animator* gear = flight.animator_landinggear.Get();
  EXPECT_TRUE(flight.isFlying);
  EXPECT_NEAR(gear->NormalizedTime(), 0.99f, 1e-4f);
  EXPECT_FLOAT_EQ(gear->Speed(), 0.0f);
  Frames(kFramesPerSecond);
  EXPECT_NEAR(gear->NormalizedTime(), 0.99f, 1e-4f);
}

TEST_F(TakeOffTest, WithoutTheInterfaceTheTakeOffStillFliesAndSaysWhatWasSkipped) {
  without_interface = true;
  AircraftCarrier* carrier = MakeCarrier();
  ASSERT_NE(carrier, nullptr);
  FlightController& flight = MakePlane();
  PlaceOnCatapult(flight, *carrier);
  LogCapture capture;
  flight.Launch();
  int frames = 0;
  while (!flight.isFlying && frames < 30 * kFramesPerSecond) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(flight.isFlying);
  EXPECT_TRUE(host.launch_button.empty());
  EXPECT_EQ(capture.Count("[FlightController] in-flight interface not available"), 1);
  EXPECT_EQ(capture.Count("[FlightController] throttle slider not available"), 1);
}

TEST_F(TakeOffTest, WithoutACarrierTheLaunchSaysSoAndThePlaneStaysParked) {
  FlightController& flight = MakePlane();
  world.Destroy(flight.GetObject().GetComponent<RigidBody>());
  Frames(1);
  const Vector3 parked = PlanePosition(flight);
  LogCapture capture;
  flight.Launch();
  Frames(4 * kFramesPerSecond);
  EXPECT_TRUE(flight.TakingOff());
  EXPECT_FALSE(flight.isFlying);
  EXPECT_EQ(PlanePosition(flight), parked);
  EXPECT_EQ(capture.Count("[FlightController] aircraft carrier not available"), 1);
}

}  // namespace
}  // namespace kestrel::game
