// The carrier take-off of the flight model: spool-up, catapult run and hand-over to free flight.

#include "aircraft/carrier.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_effects_jet_vfx.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/scalar.h"

namespace kestrel::game {

namespace {

constexpr float kCatapultTopSpeed = 500.0f;
// Share of the gap to the top speed closed per second: from rest, a step of 0.02 s adds about 0.1.
constexpr float kCatapultSpeedRate = 0.01f;
constexpr float kSpoolUpRate = 0.5f;
constexpr float kSpoolUpPitch = 1.4f;
constexpr float kMaxPoseTime = 0.99f;
constexpr float kHandOverDrag = 0.1f;

}  // namespace

// The button goes at once, while the take-off itself runs on as a routine over later frames.
void FlightController::Launch() {
  if (FlightDisplayLink* display = Display()) {
    display->ShowLaunchButton(false);
  }
  StartRoutine(TakeOff());
}

// Two phases that do not overlap: pre_take_off_ marks the spool-up, take_off_ the catapult run.
// StepBeforeFlight acts on these flags.
Routine FlightController::TakeOff() {
  pre_take_off_ = true;
  co_await WaitSeconds{kSpoolUpSeconds};
  pre_take_off_ = false;
  if (AircraftCarrier* carrier = Carrier()) {
    carrier->TakeOff();
  }
  take_off_ = true;
}

// Runs the phase the flags select. Hand-over needs a live carrier with a fly_point; without them
// the catapult phase goes on.
void FlightController::StepBeforeFlight(float dt) {
  JetVFX* jet = jetVFX.Get();
  JetVFX* jet2 = jetVFX2.Get();
  if (take_off_) {
    if (jet != nullptr) {
      jet->SmokeVisibility(true);
    }
    if (jet2 != nullptr) {
      jet2->SmokeVisibility(true);
    }
    currSpeed += (kCatapultTopSpeed - currSpeed) * Clamp01(kCatapultSpeedRate * dt);
    AircraftCarrier* carrier = Carrier();
    Object* fly_point = carrier != nullptr ? carrier->fly_point.Get() : nullptr;
    if (fly_point != nullptr &&
        Vector3::Distance(GetObject().GetTransform().Position(),
                          fly_point->GetTransform().Position()) < kHandOverDistance) {
      HandOver();
    }
  }
  if (pre_take_off_) {
    // Eases from 0 towards 1, so the exhaust pose moves from 0.99 towards 0 as the engine spools
    // up.
    anim_time_pretakeoff_ += (1.0f - anim_time_pretakeoff_) * Clamp01(dt);
    PoseExhaust(Clamp(1.0f - anim_time_pretakeoff_, 0.0f, kMaxPoseTime));
    if (jet != nullptr) {
      jet->intensity += (1.0f - jet->intensity) * Clamp01(kSpoolUpRate * dt);
      // The second engine copies the first, so it spools up only when the first is present.
      if (jet2 != nullptr) {
        jet2->intensity = jet->intensity;
      }
    }
    if (AudioSource* engine = audio_engine.Get()) {
      engine->SetVolume(engine->volume + (1.0f - engine->volume) * Clamp01(kSpoolUpRate * dt));
      engine->SetPitch(kSpoolUpPitch);
      if (!engine->IsPlaying()) {
        engine->Play();
      }
    }
  }
}

// Turns the plane from cargo of the catapult into a free physics body. The gear comes first:
// isFlying is still false, so LandingGear plays the raising clip instead of jumping to its end.
void FlightController::HandOver() {
  LandingGear(false);

  Object& plane = GetObject();
  // Whatever body the template had, the plane leaves the catapult with this one.
  RigidBody* body = plane.GetComponent<RigidBody>();
  if (body == nullptr) {
    body = plane.AddComponent<RigidBody>();
  }
  body->use_gravity = false;
  body->SetMass(kHandOverMass);
  body->drag = kHandOverDrag;
  body->angular_drag = kHandOverDrag;
  body->SetKinematic(false);
  // The plane leaves along its own nose at a fixed speed, whatever the catapult run reached.
  body->SetVelocity(plane.GetTransform().Forward() * kHandOverSpeed);
  rb = body;

  if (AircraftCarrier* carrier = Carrier()) {
    if (SplineMover* mover = carrier->catapultMover.Get()) {
      // The mover must stop before the plane is free, or it could go on steering it.
      mover->Stop();
      GetWorld().Destroy(mover);
    }
  }
  // Detaches from the carrier while keeping the world position.
  plane.SetParent(nullptr, true);

  isFlying = true;
  take_off_ = false;
  if (FlightDisplayLink* display = Display()) {
    display->ShowThrottleSlider(true);
  } else {
    Log::Warning("[FlightController] throttle slider not available for {0}; nothing to show",
                 plane.Name());
  }
}

}  // namespace kestrel::game
