/*
 * Turns the control inputs into forces and torque on the plane's rigid body in each physics step,
 * then poses the visible body and raises the alerts. Init has to come first, because it stores the
 * body handle and the idle and brake forces that OnStep applies. OnStep takes one of three paths:
 * a downed plane only reports its speed, a plane not yet flying runs the take-off step, and a
 * flying one is measured, pushed, turned and then checked for alerts. The trigger callbacks set
 * the map-border state that the alert step times.
 */
#include "aircraft/flight_controller.h"

#include <cmath>

#include "aircraft/carrier.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/angles.h"
#include "platform/math/quaternion.h"
#include "platform/math/scalar.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace kestrel::game {

namespace {

constexpr float kKmhPerMs = 3.6f;
constexpr float kBasicThrust = 3000.0f;
constexpr float kBrakeScale = -0.2f;
constexpr float kThrustThrottle = 0.25f;
constexpr float kBrakeThrottle = 0.15f;
constexpr float kZoomedMultiplier = 0.2f;
constexpr float kSimpleRollToYaw = 0.5f;
constexpr float kLevelInputLimit = 0.1f;
constexpr double kAltitudeCheckInterval = 2.0;
constexpr float kLowSpeedMargin = 10.0f;
constexpr float kLowSpeedHold = 5.0f;
constexpr float kArmSpeed = 200.0f;
constexpr float kAlertDelay = 0.1f;
constexpr float kHighAltitudeFail = 12.0f;
constexpr float kOutOfMapFail = 15.0f;
constexpr double kPostStallInterval = 1.0;
constexpr float kPostStallMaxSpeed = 1000.0f;
constexpr float kPostStallRate = 0.5f;
constexpr float kEngineIdlePitch = 0.4f;
constexpr int kTiltScheme = 1;
// Linear and angular drag of a plane sinking in the sea, per second.
constexpr float kWaterDrag = 1.5f;

// The loop's timing curve: ease in and out between (0, 0) and (1, 1).
float EaseInOut(float t) {
  return SmoothStep(0.0f, 1.0f, t);
}

// In multiplayer the height and map-border alerts still show, but staying too long does not fail
// the mission.
bool IsBattle() {
  return Settings::gameMode == Settings::GameModes::Multiplayer;
}

}  // namespace

GameplayLink* FlightController::Gameplay() {
  GameplayLink* gameplay = main.Get();
  if (gameplay == nullptr && !warned_no_gameplay_) {
    warned_no_gameplay_ = true;
    Log::Warning(
        "[FlightController] gameplay controller not available on {0}; it flies only while play "
        "runs, and nothing ends the mission or breaks a missile's lock",
        GetObject().Name());
  }
  return gameplay;
}

AircraftCarrier* FlightController::Carrier() {
  // Reads the link directly instead of through Gameplay(), so a search for the carrier never logs
  // the missing-controller warning.
  if (GameplayLink* gameplay = main.Get()) {
    if (AircraftCarrier* carrier = gameplay->MissionCarrier()) {
      return carrier;
    }
  }
  // A plane set on a deck by hand (a test scene, a developer run) has no mission to name it.
  AircraftCarrier* carrier = GetWorld().FindComponent<AircraftCarrier>();
  // One flag covers both messages, so just the first outcome is logged, while the scene search
  // runs again on each call that finds no mission carrier.
  if (!warned_no_carrier_) {
    warned_no_carrier_ = true;
    if (carrier != nullptr) {
      Log::Info("[FlightController] no mission names a carrier for {0}; using {1} from the scene",
                GetObject().Name(), carrier->GetObject().Name());
    } else {
      Log::Warning("[FlightController] aircraft carrier not available for {0}; no catapult run",
                   GetObject().Name());
    }
  }
  return carrier;
}

FlightDisplayLink* FlightController::Display() {
  FlightDisplayLink* display = uIManager.Get();
  if (display == nullptr && !warned_no_display_) {
    warned_no_display_ = true;
    Log::Warning("[FlightController] in-flight interface not available on {0}; alerts not shown",
                 GetObject().Name());
  }
  return display;
}

void FlightController::Init() {
  // Targets start at the rest pose, so no surface has anywhere to move at first. A missing surface
  // keeps its default entries, which leaves the other indices in step with Surfaces().
  for (size_t i = 0; i < surface_rest_.size(); ++i) {
    if (Object* surface = Surfaces()[i]->Get()) {
      surface_rest_[i] = surface->GetTransform().LocalRotation();
      surface_target_[i] = surface_rest_[i];
    }
  }
  RigidBody* body = GetObject().GetComponent<RigidBody>();
  rb = body;
  if (body == nullptr) {
    Log::Error("[FlightController] {0} has no RigidBody; the flight model will not fly it",
               GetObject().Name());
  } else {
    // The flight model supplies no lift, so gravity would pull the plane down in level flight;
    // Down() turns it back on for a plane in the sea.
    body->use_gravity = false;
    body->drag = 0.1f;
    body->angular_drag = 0.1f;
  }

  basic_force_ = Vector3(0.0f, 0.0f, kBasicThrust);
  // With the default brakePower of 100 and multiplier of 1 this is -20 along the local z axis, a
  // push backwards. It is worked out once, so a later change to either field does not reach the
  // brakes until Init runs again; the multiplier must be written before it.
  brake_force_ = Vector3(0.0f, 0.0f, kBrakeScale * brakePower * brakeMultiplier);

  const GameplayLink* gameplay = main.Get();
  // Overrides the field's default of true: without a gameplay link the plane counts as not flying
  // and OnStep sends it to the take-off step.
  isFlying = gameplay != nullptr && gameplay->SpawnFromAir();
  FlightDisplayLink* display = uIManager.Get();
  if (gameplay != nullptr && display != nullptr) {
    display->ShowLaunchButton(!isFlying);
  }
  if (AudioSource* engine = audio_engine.Get()) {
    engine->SetVolume(isFlying ? 1.0f : 0.0f);
    engine->SetPitch(kEngineIdlePitch);
    if (isFlying) {
      engine->Play();
    }
  }
  if (isFlying && body != nullptr) {
    body->SetVelocity(GetObject().GetTransform().Forward() * kAirStartSpeed);
  }
  LandingGear(!isFlying);
  InitFeedback();

  if (Settings::GetControls() == 0) {
    ControlsType(true);
  } else {
    simpleControls = false;
  }
}

void FlightController::ControlsType(bool simple) {
  simpleControls = simple;
  if (!simple) {
    return;
  }
  if (Object* group = colliders.Get()) {
    group->SetParent(&GetObject(), true);
  }
}

float FlightController::Speed() const {
  // With a maxSpeed of 900, a currSpeed of 898 shows 2694, but 899 already shows 2700. The margin
  // keeps the display steady at the top, where thrust cuts out at maxSpeed and drag pulls the
  // speed just below it.
  return (currSpeed < maxSpeed - 1.0f ? currSpeed : maxSpeed) * 3.0f;
}

float FlightController::Altitude() const {
  const float height = GetObject().GetTransform().Position().y;
  return height > 0.0f ? height : 0.0f;
}

bool FlightController::IsLowAltitude() const {
  PhysicsWorld* physics = PhysicsWorld::Of(GetWorld());
  if (physics == nullptr) {
    return false;
  }
  RaycastHit hit;
  return physics->Raycast(GetObject().GetTransform().Position(), Vector3::Down(), hit,
                          kGroundCheckDistance, groundCheck_layers, TriggerPolicy::kIgnore);
}

void FlightController::PostStallManouver(bool on) {
  if (!on) {
    post_stall_manouver_ = false;
    return;
  }
  const double now = GetWorld().Time().Time();
  // The displayed limit of 1000 is a currSpeed of about 333 km/h. The loop lasts two seconds but
  // the interval is one, so a second call can restart it halfway, from the plane's pitch at that
  // moment.
  if (!(now - last_postmanouver_time_ > kPostStallInterval) || !(Speed() < kPostStallMaxSpeed)) {
    return;
  }
  const Transform& transform = GetObject().GetTransform();
  elapsed_time_postmanouver_ = 0.0f;
  body_initial_rotation_ = transform.EulerAngles().x;
  // A full turn below the start brings the body back to the same attitude: from a pitch of 10
  // degrees it runs to -350.
  body_target_rotation_ = body_initial_rotation_ - 360.0f;
  last_postmanouver_time_ = now;
  post_stall_manouver_ = true;

  GameplayLink* gameplay = Gameplay();
  if (gameplay == nullptr) {
    return;
  }
  const Vector3 position = transform.Position();
  for (const Handle<TrackedMissile>& tracked : gameplay->EnemyMissiles()) {
    TrackedMissile* missile = tracked.Get();
    if (missile != nullptr && !missile->StoppedTracking() &&
        Vector3::Distance(missile->MissilePosition(), position) < enemyMissileDistanceAlert) {
      missile->ClearTarget();
    }
  }
}

void FlightController::Down(bool in_water) {
  down_ = true;
  throttleInput = 0.0f;
  rollInput = 0.0f;
  pitchInput = 0.0f;
  yawInput = 0.0f;
  throttle = 0.0f;
  post_stall_manouver_ = false;
  RigidBody* body = rb.Get();
  if (body == nullptr) {
    return;
  }
  // A body that is already kinematic cannot sink, so it takes the other branch even in water.
  if (in_water && !body->IsKinematic()) {
    body->use_gravity = true;
    body->drag = kWaterDrag;
    body->angular_drag = kWaterDrag;
  } else {
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
    body->SetKinematic(true);
  }
}

void FlightController::OnStep() {
  // Asked first, so that a plane with no controller says so even while it waits for play.
  GameplayLink* gameplay = Gameplay();
  if (!PlayState::Running()) {
    return;
  }
  RigidBody* body = rb.Get();
  if (down_) {
    // The displayed speed follows the wreck until it rests.
    currSpeed = body != nullptr ? body->Velocity().Length() * kKmhPerMs : 0.0f;
    return;
  }
  const float dt = static_cast<float>(GetWorld().Time().FixedStep());
  // A missing body counts as not flying. The free-flight steps below rely on this, as ApplyTorque
  // and ApplyDamping use rb without checking it.
  if (!isFlying || body == nullptr) {
    StepBeforeFlight(dt);
    return;
  }

  throttle = throttleInput;
  currSpeed = body->Velocity().Length() * kKmhPerMs;
  thrust_force_ = GetObject().GetTransform().Forward() * throttle * power;
  // Throttle above 0.25 gives thrust along the nose, and anything lower gives the constant basic
  // force instead. At maxSpeed and beyond neither is applied, so drag brings the speed back down.
  if (currSpeed < maxSpeed) {
    if (throttle > kThrustThrottle) {
      body->AddForce(thrust_force_);
    } else {
      body->AddRelativeForce(basic_force_);
    }
  }
  if (throttle < kBrakeThrottle) {
    // Below minSpeed braking turns into a forward push, so holding the brake cannot stop the plane
    // in the air. It adds to the basic force above: 3000 plus 3000 while the speed is also below
    // maxSpeed.
    body->AddRelativeForce(currSpeed < minSpeed ? basic_force_ : brake_force_);
  }

  // Without a rig the last multiplier stays in force, which is 1 if there never was one.
  if (const CameraRigLink* rig = cameraController.Get()) {
    zoom_multiplier_ = rig->Zoomed() ? kZoomedMultiplier : 1.0f;
  }
  if (!offTemp) {
    ApplyTorque(dt);
  }
  StepBodyLean(dt);
  StepPostStall(dt);
  StepFeedback(dt);
  StepAlerts(dt, gameplay);
}

void FlightController::ApplyTorque(float dt) {
  RigidBody& body = *rb.Get();
  const float pitch = pitchInput * pitchPower * pitchMultiplier * zoom_multiplier_;
  // With a 0.02 s step the stick's torque is a fiftieth of what tilt gives for the same input, so
  // the two cannot share this factor without retuning the powers.
  const float scale = Settings::GetControlsMobile() == kTiltScheme ? 1.0f : dt;

  Vector3 torque;
  if (simpleControls) {
    // The simple scheme turns by yaw instead of banking. With both powers at 100 and a yaw
    // multiplier of 1, full roll input gives 50 and full yaw input adds 100; rollMultiplier plays
    // no part.
    simple_yaw_ = rollInput * rollPower * kSimpleRollToYaw + yawInput * yawPower * yawMultiplier;
    torque = Vector3(pitch, simple_yaw_ * zoom_multiplier_, 0.0f);
  } else {
    // Zoom softens pitch and roll here but leaves yaw at full strength, unlike the simple scheme,
    // where yaw is the main way to turn.
    torque = Vector3(pitch, yawInput * yawPower * yawMultiplier,
                     -rollInput * rollPower * rollMultiplier * zoom_multiplier_);
  }
  body.AddRelativeTorque(torque * scale);

  // A kinematic body (a wreck) keeps still whichever scheme is in use.
  const Vector3 velocity = body.Velocity();
  // The target is the same speed along the nose. With alignSpeed 5 and a 0.02 s step, a tenth of
  // the difference is closed per step, and the clamp stops a long step from overshooting. Blending
  // two directions shortens the result, so sharp turns cost some speed.
  const Vector3 nose = GetObject().GetTransform().Forward() * velocity.Length();
  aligned_velocity_ = velocity + (nose - velocity) * Clamp01(alignSpeed * dt);
  if (!body.IsKinematic()) {
    body.SetVelocity(aligned_velocity_);
  }

  if (simpleControls) {
    ApplyDamping(0.0f, pitchInput, yawInput, dt);
    LevelWings(dt);
  } else {
    ApplyDamping(rollInput, pitchInput, yawInput, dt);
  }
}

void FlightController::ApplyDamping(float roll, float pitch, float yaw, float dt) {
  RigidBody& body = *rb.Get();
  final_roll_ = simpleControls ? 0.0f : roll;
  const Quaternion rotation = GetObject().GetTransform().Rotation();
  local_angular_velocity_ = rotation.Inverse() * body.AngularVelocity();
  // A damping above 1 would raise a negative number to a fractional power.
  const float keep = std::pow(Clamp01(1.0f - damping), dt);
  if (final_roll_ == 0.0f) {
    local_angular_velocity_.z *= keep;
  }
  if (pitch == 0.0f) {
    local_angular_velocity_.x *= keep;
  }
  if (yaw == 0.0f) {
    local_angular_velocity_.y *= keep;
  }
  // The limits hold with or without input. They are per axis of the plane, which is why the world
  // rotation rate was brought into local space above and is turned back below.
  local_angular_velocity_.x =
      Clamp(local_angular_velocity_.x, -maxAngularVelocity_x, maxAngularVelocity_x);
  local_angular_velocity_.y =
      Clamp(local_angular_velocity_.y, -maxAngularVelocity_y, maxAngularVelocity_y);
  local_angular_velocity_.z =
      Clamp(local_angular_velocity_.z, -maxAngularVelocity_z, maxAngularVelocity_z);
  if (!body.IsKinematic()) {
    body.SetAngularVelocity(rotation * local_angular_velocity_);
  }
}

void FlightController::LevelWings(float dt) {
  if (!(std::abs(rollInput) < kLevelInputLimit) || !(std::abs(pitchInput) < kLevelInputLimit)) {
    return;
  }
  Transform& transform = GetObject().GetTransform();
  const Vector3 angles = transform.EulerAngles();
  // A 0.02 s step removes a fiftieth of the bank, so 30 degrees becomes 29.4. LerpAngle takes the
  // short way round, so 350 rises to 360 instead of rolling back through 180.
  transform.SetEulerAngles(Vector3(angles.x, angles.y, LerpAngle(angles.z, 0.0f, Clamp01(dt))));
}

void FlightController::StepPostStall(float dt) {
  if (!post_stall_manouver_) {
    return;
  }
  elapsed_time_postmanouver_ += dt;
  float t = elapsed_time_postmanouver_ * kPostStallRate;
  // Reached after two seconds. The flag is cleared before the pivot is looked up, so the loop ends
  // on time even without a visible body, and the final pose is still written in this step.
  if (t >= 1.0f) {
    t = 1.0f;
    post_stall_manouver_ = false;
  }
  Object* pivot = body_pivot.Get();
  if (pivot == nullptr) {
    return;
  }
  const Vector3 plane = GetObject().GetTransform().EulerAngles();
  // Pitch follows the curve fixed at the start, while yaw and roll follow the plane. Starting from
  // 10 degrees, the body stands at -170 after one second.
  const float pitch = body_initial_rotation_ +
                      Clamp01(EaseInOut(t)) * (body_target_rotation_ - body_initial_rotation_);
  pivot->GetTransform().SetEulerAngles(Vector3(pitch, plane.y, plane.z));
}

void FlightController::StepAlerts(float dt, GameplayLink* gameplay) {
  FlightDisplayLink* display = Display();
  const double now = GetWorld().Time().Time();

  // The ray is cast at most once every two seconds. Between casts the last answer stands, for the
  // warning sound too, so both can lag behind the terrain.
  if (now - last_time_altitudecheck_ > kAltitudeCheckInterval) {
    last_time_altitudecheck_ = now;
    low_altitude_ = IsLowAltitude();
    if (display != nullptr) {
      display->LowAltitude(low_altitude_);
    }
  }

  // The speed must stay low for five seconds without a break, as any step above the margin resets
  // the count. With a minSpeed of 200 the margin ends at 210.
  if (one_time_higher_speed_ && currSpeed < minSpeed + kLowSpeedMargin) {
    low_speed_time_ += dt;
    if (low_speed_time_ >= kLowSpeedHold && !is_low_speed_) {
      if (display != nullptr) {
        display->LowSpeedAlert(true);
      }
      is_low_speed_ = true;
    }
  } else {
    low_speed_time_ = 0.0f;
    is_low_speed_ = false;
    if (display != nullptr) {
      display->LowSpeedAlert(false);
    }
  }
  // Arms the low-speed alert for the rest of the flight. An air start at 40 m/s is just 144 km/h
  // and would otherwise raise it before the plane had gathered speed.
  if (currSpeed > kArmSpeed) {
    one_time_higher_speed_ = true;
  }

  if (GetObject().GetTransform().Position().y > kHighAltitude) {
    if (RadioLink* radio = radioVoice.Get()) {
      radio->PlayHighAltitude();
    } else if (!warned_no_radio_) {
      warned_no_radio_ = true;
      Log::Warning("[FlightController] radio not available on {0}; no high-altitude line",
                   GetObject().Name());
    }
    high_altitude_time_ += dt;
    if (high_altitude_time_ > kAlertDelay && display != nullptr) {
      display->HighAltitudeAlert(true);
    }
    if (high_altitude_time_ > kHighAltitudeFail && !IsBattle()) {
      FailMission(gameplay);
    }
  } else {
    high_altitude_time_ = 0.0f;
    if (display != nullptr) {
      display->HighAltitudeAlert(false);
    }
  }

  // Needs no branch for being inside the map, because OnTriggerExit resets the timer and hides the
  // alert.
  if (outofmap_) {
    outofmap_time_ += dt;
    if (outofmap_time_ > kAlertDelay && display != nullptr) {
      display->OutOfMapAlert(true);
    }
    if (outofmap_time_ > kOutOfMapFail && !IsBattle()) {
      FailMission(gameplay);
    }
  }

  ArbitrateWarningSound();
}

void FlightController::FailMission(GameplayLink* gameplay) {
  // Callers repeat this in each step once their time limit has passed, so the mission's state is
  // asked every time before it is ended.
  if (gameplay != nullptr && !gameplay->WinOrFail()) {
    gameplay->JobComplete(false);
  }
}

void FlightController::ArbitrateWarningSound() {
  AudioSource* warning = audio_low_altitude.Get();
  if (warning == nullptr) {
    return;
  }
  // Both altitude alerts share one sound: it plays while either holds, so neither silences the
  // other, and never once the plane's sounds have been stopped.
  const bool wanted = (low_altitude_ || high_altitude_time_ > kAlertDelay) && !stopSounds;
  // Acts only when the wanted state differs from the sound's own, since this runs in each step of
  // free flight.
  if (wanted && !warning->IsPlaying()) {
    warning->Play();
  } else if (!wanted && warning->IsPlaying()) {
    warning->Stop();
  }
}

void FlightController::OnTriggerEnter(Collider& other) {
  if (other.GetObject().CompareTag("outofmap")) {
    outofmap_ = true;
    // Each entry starts the fifteen seconds afresh; earlier trips over the border do not add up.
    outofmap_time_ = 0.0f;
  }
}

void FlightController::OnTriggerExit(Collider& other) {
  if (!other.GetObject().CompareTag("outofmap")) {
    return;
  }
  outofmap_ = false;
  outofmap_time_ = 0.0f;
  if (FlightDisplayLink* display = Display()) {
    display->OutOfMapAlert(false);
  }
}

}  // namespace kestrel::game
