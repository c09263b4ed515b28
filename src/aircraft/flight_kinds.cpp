/*
 * Ties content names to C++ members, so that data can fill in fields and bind calls by text. Each
 * Register call names one component kind, and the chained Field and Method calls pair a string
 * with a member pointer. The compiler checks the member pointers but not the strings. Renaming a
 * member therefore needs only its pointer changed here, while changing a string cuts off content
 * that still uses the old one. Members filled at run time by other code are left out on purpose of
 * the lists, as with the links a plane receives when it is spawned.
 */
#include "aircraft/flight_kinds.h"

#include "aircraft/carrier.h"
#include "aircraft/carrier_model.h"
#include "aircraft/control_acceleration_label.h"
#include "aircraft/control_buttons.h"
#include "aircraft/control_launch.h"
#include "aircraft/control_mapping.h"
#include "aircraft/control_phone_tilt.h"
#include "aircraft/control_throttle.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_effects_jet_vfx.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

// A new component that content should name needs its own block here, and a new field of a listed
// component needs a Field entry before content can set it through this table.
void RegisterFlightKinds() {
  // The links main, cameraController, uIManager and radioVoice are not listed because
  // Vehicle::Link sets them on the spawned plane. For a flown plane Vehicle::Init also overwrites
  // maxSpeed and the roll, pitch, yaw and brake multipliers with tuned values, so what content
  // gives for those five does not last there. The surfaces, exhaust animators and vapour systems
  // may stay unset, since the effect code checks each handle before using it.
  ComponentKinds::Register<FlightController>("FlightController")
      .Field("simpleControls", &FlightController::simpleControls)
      .Field("isFlying", &FlightController::isFlying)
      .Field("offTemp", &FlightController::offTemp)
      .Field("power", &FlightController::power)
      .Field("brakePower", &FlightController::brakePower)
      .Field("rollPower", &FlightController::rollPower)
      .Field("pitchPower", &FlightController::pitchPower)
      .Field("yawPower", &FlightController::yawPower)
      .Field("rollMultiplier", &FlightController::rollMultiplier)
      .Field("pitchMultiplier", &FlightController::pitchMultiplier)
      .Field("yawMultiplier", &FlightController::yawMultiplier)
      .Field("brakeMultiplier", &FlightController::brakeMultiplier)
      .Field("damping", &FlightController::damping)
      .Field("alignSpeed", &FlightController::alignSpeed)
      .Field("colliders", &FlightController::colliders)
      .Field("throttle", &FlightController::throttle)
      .Field("maxSpeed", &FlightController::maxSpeed)
      .Field("minSpeed", &FlightController::minSpeed)
      .Field("body_pivot", &FlightController::body_pivot)
      .Field("maxAngularVelocity_x", &FlightController::maxAngularVelocity_x)
      .Field("maxAngularVelocity_y", &FlightController::maxAngularVelocity_y)
      .Field("maxAngularVelocity_z", &FlightController::maxAngularVelocity_z)
      .Field("audio_engine", &FlightController::audio_engine)
      .Field("audio_low_altitude", &FlightController::audio_low_altitude)
      .Field("audio_warning", &FlightController::audio_warning)
      .Field("audio_low_speed", &FlightController::audio_low_speed)
      .Field("groundCheck_layers", &FlightController::groundCheck_layers)
      .Field("enemyMissileDistanceAlert", &FlightController::enemyMissileDistanceAlert)
      .Field("jetVFX", &FlightController::jetVFX)
      .Field("jetVFX2", &FlightController::jetVFX2)
      .Field("body_yaw_max_rotation", &FlightController::body_yaw_max_rotation)
      .Field("body_pitch_max_rotation", &FlightController::body_pitch_max_rotation)
      .Field("body_roll_max_rotation", &FlightController::body_roll_max_rotation)
      .Field("body_rotation_speed", &FlightController::body_rotation_speed)
      .Field("rudder0", &FlightController::rudder0)
      .Field("rudder1", &FlightController::rudder1)
      .Field("aileron_l", &FlightController::aileron_l)
      .Field("aileron_r", &FlightController::aileron_r)
      .Field("elevator_l", &FlightController::elevator_l)
      .Field("elevator_r", &FlightController::elevator_r)
      .Field("brakeFlap_l0", &FlightController::brakeFlap_l0)
      .Field("brakeFlap_l1", &FlightController::brakeFlap_l1)
      .Field("brakeFlap_r0", &FlightController::brakeFlap_r0)
      .Field("brakeFlap_r1", &FlightController::brakeFlap_r1)
      .Field("animator_exhaust", &FlightController::animator_exhaust)
      .Field("animator_exhaust2", &FlightController::animator_exhaust2)
      .Field("animate_landing_gear", &FlightController::animate_landing_gear)
      .Field("animator_landinggear", &FlightController::animator_landinggear)
      .Field("landing_gear_down", &FlightController::landing_gear_down)
      .Field("landing_gear_up", &FlightController::landing_gear_up)
      .Field("wing_vapor_l", &FlightController::wing_vapor_l)
      .Field("wing_vapor_r", &FlightController::wing_vapor_r)
      .Field("mid_vapor_l", &FlightController::mid_vapor_l)
      .Field("mid_vapor_r", &FlightController::mid_vapor_r)
      .Method("Launch", &FlightController::Launch);

  // A value given for intensity is only a starting one: FlightController::InitFeedback sets it to
  // 0 on the engines it holds, and the throttle drives it from then on. SmokeVisibility is not
  // bindable; the flight model calls it directly.
  ComponentKinds::Register<JetVFX>("JetVFX")
      .Field("intensity", &JetVFX::intensity)
      .Field("mat_jet_engine", &JetVFX::mat_jet_engine)
      .Field("heat_haze", &JetVFX::heat_haze)
      .Field("pivot_flames", &JetVFX::pivot_flames)
      .Field("particles_smoke", &JetVFX::particles_smoke);

  // The take-off depends on two of these fields. The plane is handed over to free flight when it
  // comes near fly_point, and catapultMover is stopped and destroyed at that moment. TakeOff is
  // bindable here and is also called directly by the flight model after spool-up.
  ComponentKinds::Register<AircraftCarrier>("AircraftCarrier")
      .Field("spawnPoint", &AircraftCarrier::spawnPoint)
      .Field("catapultMover", &AircraftCarrier::catapultMover)
      .Field("fly_point", &AircraftCarrier::fly_point)
      .Field("pivot_paravant", &AircraftCarrier::pivot_paravant)
      .Method("RotateParavant", &AircraftCarrier::RotateParavant)
      .Method("TakeOff", &AircraftCarrier::TakeOff);

  // Pure data for content: which part is meant and its measures, with no bindable method.
  ComponentKinds::Register<CarrierModel>("CarrierModel")
      .Field("part", &CarrierModel::part)
      .Field("length", &CarrierModel::length)
      .Field("beam", &CarrierModel::beam)
      .Field("deck_height", &CarrierModel::deck_height)
      .Field("draft", &CarrierModel::draft)
      .Field("island_height", &CarrierModel::island_height);

  // The four fields tune the tilt input; Recalibrate is bindable so that an interface element can
  // trigger it by name.
  ComponentKinds::Register<PhoneTilt>("PhoneTilt")
      .Field("sensitivity", &PhoneTilt::sensitivity)
      .Field("deadZone", &PhoneTilt::deadZone)
      .Field("smoothing", &PhoneTilt::smoothing)
      .Field("maxTiltDegrees", &PhoneTilt::maxTiltDegrees)
      .Method("Recalibrate", &PhoneTilt::Recalibrate);

  // The plane's flight model and weapons are handed over when it is flown, so they are not listed.
  ComponentKinds::Register<NintendoController>("NintendoController")
      .Field("widgetJoystick", &NintendoController::widgetJoystick)
      .Field("uIManager", &NintendoController::uIManager)
      .Method("CalibrateInputAcceleration", &NintendoController::CalibrateInputAcceleration);

  // Press and Release are registered as a pair, so content can bind both ends of a touch and a
  // held button can be let go again.
  ComponentKinds::Register<InputButtons>("InputButtons")
      .Field("missiles", &InputButtons::missiles)
      .Field("machinegun", &InputButtons::machinegun)
      .Field("yawLeft", &InputButtons::yawLeft)
      .Field("yawRight", &InputButtons::yawRight)
      .Field("zoom", &InputButtons::zoom)
      .Field("cam", &InputButtons::cam)
      .Field("postStallManouver", &InputButtons::postStallManouver)
      .Field("unlockTarget", &InputButtons::unlockTarget)
      .Field("camMove", &InputButtons::camMove)
      .Field("flares", &InputButtons::flares)
      .Field("recalibrate", &InputButtons::recalibrate)
      .Field("cameraController", &InputButtons::cameraController)
      .Field("uIManager", &InputButtons::uIManager)
      .Field("screen", &InputButtons::screen)
      .Field("widget", &InputButtons::widget)
      .Method("Press", &InputButtons::Press)
      .Method("Release", &InputButtons::Release);

  // Content can set these handles but has no method to call on the slider.
  ComponentKinds::Register<ThrottleSlider>("ThrottleSlider")
      .Field("uIManager", &ThrottleSlider::uIManager)
      .Field("screen", &ThrottleSlider::screen)
      .Field("widget", &ThrottleSlider::widget);
  // Needs only the screen and the label it works with; nothing here can be called from content.
  ComponentKinds::Register<InputAccelerationTest>("InputAccelerationTest")
      .Field("screen", &InputAccelerationTest::screen)
      .Field("label", &InputAccelerationTest::label);
  // The bindable name here is BtnLaunchTakeOff, separate from the Launch method registered for
  // FlightController above.
  ComponentKinds::Register<LaunchButton>("LaunchButton")
      .Field("screen", &LaunchButton::screen)
      .Field("widget", &LaunchButton::widget)
      .Method("BtnLaunchTakeOff", &LaunchButton::BtnLaunchTakeOff);
}

}  // namespace kestrel::game
