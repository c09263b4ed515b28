/*
 * Ties strings to C++ types and members so that aircraft components can be addressed by name. The
 * link kinds are registered with a name alone, followed by Airframe, VehicleCameras and Vehicle
 * with chained Field calls, and Vehicle also adds three methods. No component is created and no
 * value is checked here; Airframe, for one, limits its numbers itself when it builds. The field
 * and method strings repeat the spelling of their members, so the two are easy to compare.
 */
#include "aircraft/aircraft_kinds.h"

#include "aircraft/airframe.h"
#include "aircraft/battle_sync_link.h"
#include "aircraft/camera_rig_link.h"
#include "aircraft/flight_display_link.h"
#include "aircraft/gameplay_link.h"
#include "aircraft/radio_link.h"
#include "aircraft/tracked_missile.h"
#include "aircraft/vehicle.h"
#include "aircraft/vehicle_cameras.h"
#include "aircraft/weapons_link.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

// A public member that is not listed here is not part of its kind's registration, so a new setting
// needs a line in this function as well as a declaration in its class. The compiler checks the
// member pointer but not the string beside it: a misspelt string compiles and registers the wrong
// name.
void RegisterAircraftKinds() {
  // The links the plane and its controls hold to behaviours they cannot include, named for
  // content errors.
  ComponentKinds::Register<VehicleWeapons>("VehicleWeapons");
  ComponentKinds::Register<VehicleNetworkSync>("VehicleNetworkSync");
  ComponentKinds::Register<GameplayLink>("GameplayLink");
  ComponentKinds::Register<CameraRigLink>("CameraRigLink");
  // A separate type from CameraRigLink above, so it has its own call and its own name.
  ComponentKinds::Register<GameplayCameraRig>("GameplayCameraRig");
  ComponentKinds::Register<FlightDisplayLink>("FlightDisplayLink");
  ComponentKinds::Register<RadioLink>("RadioLink");
  // The last kind registered by name alone. A field for one of these would be chained to that
  // kind's own call, as is done for Airframe below.
  ComponentKinds::Register<TrackedMissile>("TrackedMissile");

  // Airframe::Clamped repeats the names of the numeric fields in its warnings, so a renamed string
  // has to change there too, or the log would point at a setting under its former name. No limits
  // are given here: an engines value of 5 is registered like any other and becomes 2 when the
  // airframe is built. The flags and colours are used as they come.
  ComponentKinds::Register<Airframe>("Airframe")
      .Field("fuselage_length", &Airframe::fuselage_length)
      .Field("fuselage_width", &Airframe::fuselage_width)
      .Field("fuselage_height", &Airframe::fuselage_height)
      .Field("wing_span", &Airframe::wing_span)
      .Field("wing_root_chord", &Airframe::wing_root_chord)
      .Field("wing_tip_chord", &Airframe::wing_tip_chord)
      .Field("wing_sweep", &Airframe::wing_sweep)
      .Field("wing_position", &Airframe::wing_position)
      .Field("delta", &Airframe::delta)
      .Field("canards", &Airframe::canards)
      .Field("tails", &Airframe::tails)
      .Field("engines", &Airframe::engines)
      .Field("intakes", &Airframe::intakes)
      .Field("body_color", &Airframe::body_color)
      .Field("accent_color", &Airframe::accent_color)
      .Field("glass_color", &Airframe::glass_color)
      .Field("metal_color", &Airframe::metal_color);

  // The names mix two spellings, as in needs_interior_change and interiorMesh, because they follow
  // their members exactly. Evening out the strings would change the names under which the fields
  // are registered, even though the C++ code would still compile.
  ComponentKinds::Register<VehicleCameras>("VehicleCameras")
      .Field("needs_interior_change", &VehicleCameras::needs_interior_change)
      .Field("needs_human_hide", &VehicleCameras::needs_human_hide)
      .Field("interiorMesh", &VehicleCameras::interiorMesh)
      .Field("exteriorMesh", &VehicleCameras::exteriorMesh)
      .Field("human_mesh", &VehicleCameras::human_mesh)
      .Field("interiorCamera", &VehicleCameras::interiorCamera)
      .Field("topCamera", &VehicleCameras::topCamera)
      .Field("frontCamera", &VehicleCameras::frontCamera)
      .Field("extCameraPlacement", &VehicleCameras::extCameraPlacement)
      .Field("extCameraPivot", &VehicleCameras::extCameraPivot)
      .Field("CameraLookAtPoint", &VehicleCameras::CameraLookAtPoint)
      .Field("viewDistance", &VehicleCameras::viewDistance)
      .Field("viewHeight", &VehicleCameras::viewHeight)
      .Field("viewMinDistance", &VehicleCameras::viewMinDistance)
      .Field("showroom_cam_dist", &VehicleCameras::showroom_cam_dist);

  // `main` and the other links are set by whoever spawns the plane, and the materials by code, so
  // neither is listed.
  ComponentKinds::Register<Vehicle>("Vehicle")
      .Field("veh_id", &Vehicle::veh_id)
      .Field("flightController", &Vehicle::flightController)
      .Field("weaponController", &Vehicle::weaponController)
      .Field("vehicleCameras", &Vehicle::vehicleCameras)
      .Field("camShaker", &Vehicle::camShaker)
      .Field("ShadowShowroom", &Vehicle::ShadowShowroom)
      .Field("vehicleMultiplayer", &Vehicle::vehicleMultiplayer)
      .Field("crashed", &Vehicle::crashed)
      .Field("failVehicle", &Vehicle::failVehicle)
      .Field("isMultiplayer", &Vehicle::isMultiplayer)
      .Field("respawn", &Vehicle::respawn)
      .Field("pivot_3darrows", &Vehicle::pivot_3darrows)
      .Field("pivot_3darrows_ext", &Vehicle::pivot_3darrows_ext)
      .Field("pivot_3darrows_int", &Vehicle::pivot_3darrows_int)
      .Field("particles_waterTrail", &Vehicle::particles_waterTrail)
      .Field("particles_waterSplash", &Vehicle::particles_waterSplash)
      .Field("waterTrail_effect", &Vehicle::waterTrail_effect)
      .Field("effects_damage_low", &Vehicle::effects_damage_low)
      .Field("effects_damage_big", &Vehicle::effects_damage_big)
      .Field("undesmokeParticleEmitterTemplate", &Vehicle::undesmokeParticleEmitterTemplate)
      .Field("gameObject_Crashed", &Vehicle::gameObject_Crashed)
      .Field("gameObject_Pivot", &Vehicle::gameObject_Pivot)
      .Field("gameObject_Audios", &Vehicle::gameObject_Audios)
      .Field("gameObject_Interior", &Vehicle::gameObject_Interior)
      .Field("pivotCockpitCap", &Vehicle::pivotCockpitCap)
      .Field("pilot", &Vehicle::pilot)
      .Field("fake_pilot_pos", &Vehicle::fake_pilot_pos)
      .Field("main_renderers", &Vehicle::main_renderers)
      .Field("refresh_materials", &Vehicle::refresh_materials)
      .Field("decal_renderers", &Vehicle::decal_renderers)
      .Field("windshieldRain_speed", &Vehicle::windshieldRain_speed)
      .Field("windshield_normal", &Vehicle::windshield_normal)
      .Field("windshieldRain_object", &Vehicle::windshieldRain_object)
      .Field("windshieldRain_mesh", &Vehicle::windshieldRain_mesh)
      .Field("windshieldRain", &Vehicle::windshieldRain)
      .Field("vehicleTuningParts", &Vehicle::vehicleTuningParts)
      .Field("info_tier", &Vehicle::info_tier)
      .Field("price_credits", &Vehicle::price_credits)
      .Field("price_coins", &Vehicle::price_coins)
      .Field("info_speed", &Vehicle::info_speed)
      .Field("info_agility", &Vehicle::info_agility)
      .Field("info_power", &Vehicle::info_power)
      .Field("info_armor", &Vehicle::info_armor)
      .Field("info_overall", &Vehicle::info_overall)
      .Method("ReInitTuning", &Vehicle::ReInitTuning)
      .Method("ReturnToSavedSkin", &Vehicle::ReturnToSavedSkin)
      .Method("ReturnToSavedDecal", &Vehicle::ReturnToSavedDecal);
}

}  // namespace kestrel::game
