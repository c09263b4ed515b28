// What the flight model shows and plays for the player: body lean, control surfaces and brake
// flaps, nozzles, exhaust strength, vapour, landing gear and engine pitch.

#include <cmath>

#include "aircraft/flight_controller.h"
#include "aircraft/flight_effects_jet_vfx.h"
#include "aircraft/vehicle.h"
#include "core/settings.h"
#include "platform/math/angles.h"
#include "platform/math/scalar.h"

namespace kestrel::game {

namespace {

// The Settings::GetControlsMobile() value that selects kTiltLeanFactor in StepBodyLean.
constexpr int kTiltScheme = 1;
constexpr float kTiltLeanFactor = 50.0f;
constexpr float kStickLeanFactor = 2.0f;
constexpr float kSurfaceRate = 5.0f;
constexpr float kRudderDegrees = 15.0f;
constexpr float kAileronDegrees = 25.0f;
constexpr float kElevatorDegrees = 15.0f;
constexpr float kBrakeFlapDegrees = 80.0f;
// The flaps open strictly below this throttle; exactly 0.05 leaves them closed.
constexpr float kBrakeFlapThrottle = 0.05f;
// Normalized clip time, kept just short of 1, the end of the clip.
constexpr float kMaxPoseTime = 0.99f;
constexpr float kVapourInput = 0.1f;
constexpr float kVapourSpeedMargin = 10.0f;
constexpr float kVapourRate = 10.0f;
constexpr float kMidVapourInput = 0.8f;
constexpr float kMidVapourHold = 1.0f;
// Engine pitch at zero throttle; full throttle adds 1 and gives 1.4, the pitch used during
// spool-up.
constexpr float kEnginePitchBase = 0.4f;

// Indices into Surfaces().
enum SurfaceIndex {
  // The order must match the array built in Surfaces(): StepSurfaces sets targets by these names
  // but moves the objects by position.
  kRudder0,
  kRudder1,
  kAileronL,
  kAileronR,
  kElevatorL,
  kElevatorR,
  kBrakeL0,
  kBrakeL1,
  kBrakeR0,
  kBrakeR1,
};

void SetEmitting(ParticleSystem* system, bool on) {
  if (system != nullptr) {
    system->SetEmissionEnabled(on);
  }
}

}  // namespace

// Returns pointers to the member handles themselves, so an object that goes away later simply
// reads as null through its handle.
std::array<Handle<Object>*, 10> FlightController::Surfaces() {
  return {&rudder0,    &rudder1,      &aileron_l,    &aileron_r,    &elevator_l,
          &elevator_r, &brakeFlap_l0, &brakeFlap_l1, &brakeFlap_r0, &brakeFlap_r1};
}

// Puts the exhaust in the pose StepFeedback gives at zero throttle, with no flame, smoke or
// mid-wing vapour.
void FlightController::InitFeedback() {
  PoseExhaust(kMaxPoseTime);
  for (JetVFX* jet : {jetVFX.Get(), jetVFX2.Get()}) {
    if (jet != nullptr) {
      jet->intensity = 0.0f;
      jet->SmokeVisibility(false);
    }
  }
  SetEmitting(mid_vapor_l.Get(), false);
  SetEmitting(mid_vapor_r.Get(), false);
}

// With animate_landing_gear set, only the animator is used, even if it is missing; otherwise two
// objects are swapped. Raising the gear depends on isFlying, so HandOver must call this before it
// sets that flag.
void FlightController::LandingGear(bool down) {
  if (animate_landing_gear) {
    if (Animator* gear = animator_landinggear.Get()) {
      if (down) {
        gear->SetSpeed(0.0f);
        gear->Play("landing_gear", 0.0f);
      } else if (isFlying) {
        // An air start holds the raised pose; a take-off plays the gear coming up.
        gear->Play("landing_gear", kMaxPoseTime);
        gear->SetSpeed(0.0f);
      } else {
        // Lowering the gear froze the animator at speed 0, so the speed has to be restored for the
        // clip to run.
        gear->SetSpeed(1.0f);
        gear->Play("landing_gear", 0.0f);
      }
    }
    return;
  }
  if (Object* gear_down = landing_gear_down.Get()) {
    gear_down->SetActive(down);
  }
  if (Object* gear_up = landing_gear_up.Get()) {
    gear_up->SetActive(!down);
  }
}

// Uses the clip as a dial: jumps to the given time and freezes there, so each call sets a pose and
// nothing plays on by itself.
void FlightController::PoseExhaust(float normalized_time) {
  for (Animator* exhaust : {animator_exhaust.Get(), animator_exhaust2.Get()}) {
    if (exhaust != nullptr) {
      exhaust->Play("exhaust_flaps", normalized_time);
      exhaust->SetSpeed(0.0f);
    }
  }
}

// Leans only the visible body under the pivot. LerpAngle takes the short way round, so a lean read
// back as 350 degrees reaches 10 by passing 0.
void FlightController::StepBodyLean(float dt) {
  Object* pivot = body_pivot.Get();
  if (pivot == nullptr) {
    return;
  }
  float roll_limit = body_roll_max_rotation;
  if (simpleControls) {
    // Simple controls widen the roll limit: 30 degrees becomes 60 with the stick factor.
    roll_limit *= Settings::GetControlsMobile() == kTiltScheme ? kTiltLeanFactor : kStickLeanFactor;
  }
  const float t = Clamp01(dt * body_rotation_speed);
  Transform& transform = pivot->GetTransform();
  const Vector3 angles = transform.LocalEulerAngles();
  transform.SetLocalEulerAngles(
      Vector3(LerpAngle(angles.x, pitchInput * body_pitch_max_rotation, t),
              LerpAngle(angles.y, yawInput * body_yaw_max_rotation, t),
              LerpAngle(angles.z, -rollInput * roll_limit, t)));
}

// Each target is built from the stored rest rotation, not the current one, so deflections never
// add up over the steps. Pitch turns the aileron pair the same way; roll turns the elevator pair
// in opposite ways.
void FlightController::StepSurfaces(float dt) {
  const auto& surfaces = Surfaces();
  auto aim = [&](int index, float degrees, Vector3 axis) {
    surface_target_[index] = surface_rest_[index] * Quaternion::AngleAxis(degrees, axis);
  };
  aim(kRudder0, yawInput * kRudderDegrees, Vector3::Up());
  aim(kRudder1, yawInput * kRudderDegrees, Vector3::Up());
  aim(kAileronL, pitchInput * kAileronDegrees, Vector3::Right());
  aim(kAileronR, pitchInput * kAileronDegrees, Vector3::Right());
  aim(kElevatorL, rollInput * -kElevatorDegrees, Vector3::Right());
  aim(kElevatorR, rollInput * kElevatorDegrees, Vector3::Right());
  const bool braking = throttle < kBrakeFlapThrottle;
  // The two flaps on each side turn in opposite directions, 160 degrees apart when open.
  const float flap = braking ? kBrakeFlapDegrees : 0.0f;
  aim(kBrakeL0, flap, Vector3::Right());
  aim(kBrakeL1, -flap, Vector3::Right());
  aim(kBrakeR0, flap, Vector3::Right());
  aim(kBrakeR1, -flap, Vector3::Right());

  // With dt 0.02 this is 0.1, so a surface covers a tenth of its remaining angle per step.
  const float t = Clamp01(kSurfaceRate * dt);
  for (size_t i = 0; i < surfaces.size(); ++i) {
    if (Object* surface = surfaces[i]->Get()) {
      Transform& transform = surface->GetTransform();
      transform.SetLocalRotation(
          Quaternion::Slerp(transform.LocalRotation(), surface_target_[i], t));
    }
  }
}

// Wing vapour fades through its emission rate, while the mid-wing vapour is switched on and off
// outright.
void FlightController::StepVapour(float dt) {
  const bool fast_enough = currSpeed > minSpeed - kVapourSpeedMargin;
  const float pitch = std::abs(pitchInput);
  const float roll = std::abs(rollInput);
  for (ParticleSystem* vapour : {wing_vapor_l.Get(), wing_vapor_r.Get()}) {
    if (vapour == nullptr) {
      continue;
    }
    float& rate = vapour->settings.rate_over_distance;
    if (pitch > kVapourInput || roll > kVapourInput) {
      if (fast_enough) {
        vapour->SetEmissionEnabled(true);
        rate += (kVapourRate - rate) * Clamp01(dt);
      }
    } else if (rate > 1.0f) {
      // Fades at twice the rate it builds up. Easing alone would never reach zero, so a rate of 1
      // or less is cut to 0.
      rate += (0.0f - rate) * Clamp01(2.0f * dt);
    } else {
      rate = 0.0f;
    }
  }

  // A finished mission shows no mid-wing vapour, whatever the stick does.
  const GameplayLink* gameplay = main.Get();
  // Without a gameplay controller the mission counts as unfinished.
  const bool finished = gameplay != nullptr && gameplay->WinOrFail();
  bool mid_on = false;
  if (!finished) {
    if (pitch > kMidVapourInput || roll > kMidVapourInput) {
      // Counts unbroken hard input, at any speed; one step below the limit resets it. Speed
      // matters only for showing the vapour.
      high_input_hold_time_ += dt;
      mid_on = high_input_hold_time_ >= kMidVapourHold && fast_enough;
    } else {
      high_input_hold_time_ = 0.0f;
    }
  }
  SetEmitting(mid_vapor_l.Get(), mid_on);
  SetEmitting(mid_vapor_r.Get(), mid_on);
}

// Runs the visual and sound feedback from the current inputs and throttle. A crashed plane keeps
// its last exhaust pose.
void FlightController::StepFeedback(float dt) {
  StepSurfaces(dt);
  const Vehicle* vehicle = GetObject().GetComponent<Vehicle>();
  if (vehicle == nullptr || !vehicle->crashed) {
    // The clip runs against the throttle: 1 gives time 0, 0.25 gives 0.75 and 0 is capped at 0.99.
    PoseExhaust(Clamp(1.0f - throttle, 0.0f, kMaxPoseTime));
  }
  if (JetVFX* jet = jetVFX.Get()) {
    jet->intensity = throttle;
  }
  if (JetVFX* jet = jetVFX2.Get()) {
    jet->intensity = throttle;
  }
  StepVapour(dt);
  if (AudioSource* engine = audio_engine.Get()) {
    engine->SetPitch(throttle + kEnginePitchBase);
  }
}

}  // namespace kestrel::game
