#include "aircraft/flight_kinds.h"

#include "aircraft/control_buttons.h"
#include "aircraft/control_mapping.h"
#include "aircraft/control_phone_tilt.h"
#include "aircraft/control_throttle.h"
#include "aircraft/flight_controller.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

void RegisterFlightKinds() {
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
      .Field("enemyMissileDistanceAlert", &FlightController::enemyMissileDistanceAlert);

  ComponentKinds::Register<PhoneTilt>("PhoneTilt")
      .Field("sensitivity", &PhoneTilt::sensitivity)
      .Field("deadZone", &PhoneTilt::deadZone)
      .Field("smoothing", &PhoneTilt::smoothing)
      .Field("maxTiltDegrees", &PhoneTilt::maxTiltDegrees)
      .Method("Recalibrate", &PhoneTilt::Recalibrate);

  ComponentKinds::Register<NintendoController>("NintendoController")
      .Method("CalibrateInputAcceleration", &NintendoController::CalibrateInputAcceleration);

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
      .Method("Press", &InputButtons::Press)
      .Method("Release", &InputButtons::Release);

  ComponentKinds::Register<ThrottleSlider>("ThrottleSlider");
}

}  // namespace kestrel::game
