#pragma once
// The arcade flight model of the player's plane. It sits on the plane's root object beside the
// plane's rigid body and, every physics step of free flight, turns the four inputs written by the
// control mapping into thrust, braking and torque, pulls the velocity round to the nose, damps
// and limits the rotation, levels the wings in the simple scheme, publishes speed (km/h) and
// altitude, runs the evasive post-stall loop of the visible body, and raises the altitude, speed
// and map-border alerts (two of which fail the mission, once).
//
// Inputs written during a frame act in the physics steps of the next frame. The torque is
// multiplied by the step length with the thumb stick and not with tilt: the plane powers are
// tuned that way, so the turn rate with the thumb stick follows the graphics tier's step length.
// Nothing runs while play is not running (core/play_state.h). The gameplay controller, camera rig,
// in-flight interface and radio are links set by whoever spawns the plane; each may be missing
// (showroom, tests, a scene without an interface), and what needs it is then skipped and said
// once in the log.
//
// A carrier start begins on the deck with no rigid body, the plane parented to the catapult:
// Launch() spools the engine up for 3 s, then the carrier's catapult carries the plane along its
// path, and within 2 m of the carrier's hand-over point the plane gets a fresh rigid body
// (mass 1000, 30 m/s along the nose) and flies free. The same step drives what the player sees
// and hears: body lean, control surfaces, brake flaps, nozzles, exhaust, vapour, landing gear and
// engine pitch. None of that moves the plane.

#include <array>
#include <cstdint>

#include "aircraft/camera_rig_link.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/gameplay_link.h"
#include "aircraft/radio_link.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/contact_listener.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"
#include "platform/time/routine.h"

namespace kestrel::game {

class AircraftCarrier;
class JetVFX;

class FlightController : public Component, public ContactListener {
 public:
  static constexpr float kHighAltitude = 3500.0f;
  static constexpr float kGroundCheckDistance = 10.0f;
  static constexpr float kAirStartSpeed = 40.0f;
  static constexpr double kSpoolUpSeconds = 3.0;
  static constexpr float kHandOverDistance = 2.0f;
  static constexpr float kHandOverSpeed = 30.0f;
  static constexpr float kHandOverMass = 1000.0f;

  // Set-up, once, by the aircraft record in every mode.
  void Init();
  // The simple scheme moves the collider group under the plane's own transform; switching back
  // to the advanced scheme leaves it there.
  void ControlsType(bool simple);

  // The displayed speed: three times currSpeed, capped at maxSpeed from maxSpeed - 1 upwards.
  float Speed() const;
  // World height, never below 0.
  float Altitude() const;
  float GetRollInput() const { return rollInput; }
  float GetPitchInput() const { return pitchInput; }
  // Something on groundCheck_layers lies within 10 m straight below the plane.
  bool IsLowAltitude() const;
  // Starts (at most once a second, below a displayed 1000) or stops the evasive loop of the
  // visible body; starting it breaks the lock of enemy missiles within the alert distance.
  void PostStallManouver(bool on);
  bool PostStallRunning() const { return post_stall_manouver_; }

  // The plane has crashed or gone into the sea: from now on neither the flight model nor the
  // controls move it. Inputs and throttle drop to 0; a plane in the sea keeps its body, which
  // falls with water drag and comes to rest on the sea floor, while a wreck on the ground is
  // stopped and made kinematic. For good: nothing brings it back up.
  void Down(bool in_water);
  bool IsDown() const { return down_; }

  // Hides the launch button and starts the take-off.
  void Launch();
  // The take-off routine: 3 s of spool-up, then the catapult run.
  Routine TakeOff();
  bool PreTakeOff() const { return pre_take_off_; }
  bool TakingOff() const { return take_off_; }

  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // --- links, set by whoever spawns the plane ------------------------------------------------
  Handle<GameplayLink> main;
  Handle<CameraRigLink> cameraController;
  Handle<FlightDisplayLink> uIManager;
  Handle<RadioLink> radioVoice;

  // --- authored and shared fields (content names as written) --------------------------------
  bool simpleControls = false;
  bool isFlying = true;
  // Skips torque, velocity alignment and damping.
  bool offTemp = false;
  Handle<RigidBody> rb;
  float power = 100.0f;
  float brakePower = 100.0f;
  float rollPower = 100.0f;
  float pitchPower = 100.0f;
  float yawPower = 100.0f;
  // Agility scaling, written by the aircraft record.
  float rollMultiplier = 1.0f;
  float pitchMultiplier = 1.0f;
  float yawMultiplier = 1.0f;
  float brakeMultiplier = 1.0f;
  // Fraction of angular velocity removed per second on an axis without input.
  float damping = 0.8f;
  float alignSpeed = 5.0f;
  Handle<Object> colliders;
  // Applied in the last step, 0..1 nominally.
  float throttle = 0.5f;
  // km/h.
  float currSpeed = 0.0f;
  float maxSpeed = 0.0f;
  float minSpeed = 0.0f;
  float throttleInput = 0.0f;
  float rollInput = 0.0f;
  float pitchInput = 0.0f;
  float yawInput = 0.0f;
  Handle<Object> body_pivot;
  // Radians per second, local axes.
  float maxAngularVelocity_x = 0.5f;
  float maxAngularVelocity_y = 0.5f;
  float maxAngularVelocity_z = 0.5f;
  Handle<AudioSource> audio_engine;
  // Shared by both altitude alerts.
  Handle<AudioSource> audio_low_altitude;
  Handle<AudioSource> audio_warning;
  Handle<AudioSource> audio_low_speed;
  // Blocks the warning sound from starting.
  bool stopSounds = false;
  LayerMask groundCheck_layers = 0;
  // Copied from the plane's weapon controller by the aircraft record: missiles nearer than this
  // lose their lock when the evasive loop starts.
  float enemyMissileDistanceAlert = 0.0f;

  // --- take-off and feedback ------------------------------------------------------------------
  Handle<JetVFX> jetVFX;
  Handle<JetVFX> jetVFX2;
  // Body lean per unit input, degrees.
  float body_yaw_max_rotation = 2.0f;
  float body_pitch_max_rotation = 3.0f;
  float body_roll_max_rotation = 4.0f;
  float body_rotation_speed = 5.0f;
  Handle<Object> rudder0;
  Handle<Object> rudder1;
  Handle<Object> aileron_l;
  Handle<Object> aileron_r;
  Handle<Object> elevator_l;
  Handle<Object> elevator_r;
  Handle<Object> brakeFlap_l0;
  Handle<Object> brakeFlap_l1;
  Handle<Object> brakeFlap_r0;
  Handle<Object> brakeFlap_r1;
  Handle<Animator> animator_exhaust;
  Handle<Animator> animator_exhaust2;
  bool animate_landing_gear = false;
  Handle<Animator> animator_landinggear;
  Handle<Object> landing_gear_down;
  Handle<Object> landing_gear_up;
  Handle<ParticleSystem> wing_vapor_l;
  Handle<ParticleSystem> wing_vapor_r;
  Handle<ParticleSystem> mid_vapor_l;
  Handle<ParticleSystem> mid_vapor_r;

 private:
  void ApplyTorque(float dt);
  void ApplyDamping(float roll, float pitch, float yaw, float dt);
  void LevelWings(float dt);
  void StepPostStall(float dt);
  void StepAlerts(float dt, GameplayLink* gameplay);
  void ArbitrateWarningSound();
  // Ends the mission as failed, once: not when it is already won or failed.
  void FailMission(GameplayLink* gameplay);
  // The link, or null with a one-time log line naming what is skipped.
  GameplayLink* Gameplay();
  FlightDisplayLink* Display();
  AircraftCarrier* Carrier();

  // Take-off (takeoff.cpp).
  void StepBeforeFlight(float dt);
  void HandOver();
  // Feedback (flight_effects.cpp).
  std::array<Handle<Object>*, 10> Surfaces();
  void InitFeedback();
  void LandingGear(bool down);
  void PoseExhaust(float normalized_time);
  void StepBodyLean(float dt);
  void StepFeedback(float dt);
  void StepSurfaces(float dt);
  void StepVapour(float dt);

  float zoom_multiplier_ = 1.0f;
  Vector3 thrust_force_;
  Vector3 basic_force_;
  Vector3 brake_force_;
  Vector3 aligned_velocity_;
  Vector3 local_angular_velocity_;
  float simple_yaw_ = 0.0f;
  float final_roll_ = 0.0f;
  double last_time_altitudecheck_ = 0.0;
  bool low_altitude_ = false;
  bool is_low_speed_ = false;
  float low_speed_time_ = 0.0f;
  float high_altitude_time_ = 0.0f;
  bool outofmap_ = false;
  float outofmap_time_ = 0.0f;
  double last_postmanouver_time_ = 0.0;
  bool post_stall_manouver_ = false;
  float body_initial_rotation_ = 0.0f;
  float body_target_rotation_ = 0.0f;
  float elapsed_time_postmanouver_ = 0.0f;
  bool one_time_higher_speed_ = false;
  bool warned_no_gameplay_ = false;
  bool warned_no_display_ = false;
  bool warned_no_radio_ = false;
  bool warned_no_carrier_ = false;
  bool down_ = false;
  bool take_off_ = false;
  bool pre_take_off_ = false;
  float anim_time_pretakeoff_ = 0.0f;
  float high_input_hold_time_ = 0.0f;
  // Rest and target rotations of the moving surfaces, in Surfaces() order.
  std::array<Quaternion, 10> surface_rest_;
  std::array<Quaternion, 10> surface_target_;
};

}  // namespace kestrel::game
