/*
 * Ties the flight screen's component classes to the names content uses for them, and their public
 * members to named fields. Each Register call stands alone and makes no instance: it gives the
 * kind's name, then its base, priority, fields and callable methods where it has them. A field's
 * string and its member pointer are separate, so a member may be renamed in code, but changing the
 * string breaks content that sets it.
 */
#include "ui/markers/marker_kinds.h"

#include "platform/core/component_kind.h"
#include "platform/render/camera.h"
#include "ui/markers/crosshair_enemy.h"
#include "ui/markers/flight_markers.h"
#include "ui/markers/flight_widgets.h"
#include "ui/markers/minimap.h"
#include "ui/markers/missile_display.h"
#include "ui/markers/ui_missile.h"

namespace kestrel::game {
namespace {

// Markers are placed late in the frame, after the camera rig and the view scripts have moved the
// camera, so a marker sits on its target in the picture of the same frame. A lock rule that reads
// them runs later still.
constexpr int kMarkerPriority = 10;

}  // namespace

void RegisterMarkerKinds() {
  // Has no fields of its own to set by name; CrosshairEnemy below names it as its base.
  ComponentKinds::Register<EnemyMarker>("EnemyMarker");
  ComponentKinds::Register<EnemyMarkers>("EnemyMarkers");
  // Needs no fields because it looks up FlightMarkers on its own object at each call, so the two
  // must sit on the same object.
  ComponentKinds::Register<MissileDisplay>("MissileDisplay").Base<MissileDisplayLink>();
  // The icon widget arrives through Attach at run time, so there is nothing for content to set.
  ComponentKinds::Register<MissileIcon>("MissileIcon");
  ComponentKinds::Register<FlightMarkers>("FlightMarkers")
      .Base<EnemyMarkers>()
      .Field("screen", &FlightMarkers::screen)
      .Field("gameCamera", &FlightMarkers::gameCamera)
      .Field("minimap", &FlightMarkers::minimap)
      .Field("container_enemies", &FlightMarkers::container_enemies)
      .Field("container_missiles", &FlightMarkers::container_missiles)
      .Field("crosshair", &FlightMarkers::crosshair)
      .Field("template_enemy_crosshair", &FlightMarkers::template_enemy_crosshair)
      .Field("template_enemy_missile", &FlightMarkers::template_enemy_missile)
      .Field("padding", &FlightMarkers::padding)
      .Field("crosshairenemy_green", &FlightMarkers::crosshairenemy_green)
      .Field("crosshairenemy_blue", &FlightMarkers::crosshairenemy_blue)
      .Field("crosshairenemy_red", &FlightMarkers::crosshairenemy_red)
      .Field("health_color_full", &FlightMarkers::health_color_full)
      .Field("health_color_med", &FlightMarkers::health_color_med)
      .Field("health_color_low", &FlightMarkers::health_color_low);
  // The one kind here with an explicit priority. Without it a marker could be placed from the
  // camera's pose before this frame's move. It is also the only kind here that exposes methods by
  // name.
  ComponentKinds::Register<CrosshairEnemy>("CrosshairEnemy")
      .Base<EnemyMarker>()
      .Priority(kMarkerPriority)
      .Field("enemy", &CrosshairEnemy::enemy)
      .Field("markers", &CrosshairEnemy::markers)
      .Field("teamMate", &CrosshairEnemy::teamMate)
      .Field("destroyWithTarget", &CrosshairEnemy::destroyWithTarget)
      .Field("padding", &CrosshairEnemy::padding)
      .Method("TargetLock", &CrosshairEnemy::TargetLock)
      .Method("TargetFree", &CrosshairEnemy::TargetFree);
  // Init writes both handles when an arrow is made. The arrow widget is not a field: Attach
  // supplies it, and the arrow does not turn or fade until it and both handles are live.
  ComponentKinds::Register<UIMissile>("UIMissile")
      .Field("player", &UIMissile::player)
      .Field("missile", &UIMissile::missile);
  ComponentKinds::Register<CrosshairUI>("CrosshairUI")
      .Field("screen", &CrosshairUI::screen)
      .Field("crosshair", &CrosshairUI::crosshair)
      .Field("flightController", &CrosshairUI::flightController)
      .Field("horizontalMoveSpeed", &CrosshairUI::horizontalMoveSpeed)
      .Field("verticalMoveSpeed", &CrosshairUI::verticalMoveSpeed)
      .Field("horizontalMoveAmount", &CrosshairUI::horizontalMoveAmount)
      .Field("verticalMoveAmount", &CrosshairUI::verticalMoveAmount);
  ComponentKinds::Register<HorizonLevel>("HorizonLevel")
      .Field("main", &HorizonLevel::main)
      .Field("screen", &HorizonLevel::screen)
      .Field("planeTransform", &HorizonLevel::planeTransform)
      .Field("horizonUI", &HorizonLevel::horizonUI)
      .Field("horizonLine", &HorizonLevel::horizonLine)
      .Field("rollAmplitude", &HorizonLevel::rollAmplitude)
      .Field("rollOffset", &HorizonLevel::rollOffset)
      .Field("rollFilterFactor", &HorizonLevel::rollFilterFactor)
      .Field("pitchAmplitude", &HorizonLevel::pitchAmplitude)
      .Field("pitchOffset", &HorizonLevel::pitchOffset)
      .Field("pitchFilterFactor", &HorizonLevel::pitchFilterFactor);
  ComponentKinds::Register<Compass>("Compass")
      .Field("main", &Compass::main)
      .Field("screen", &Compass::screen)
      .Field("dial", &Compass::dial)
      .Field("N", &Compass::N)
      .Field("S", &Compass::S)
      .Field("E", &Compass::E)
      .Field("W", &Compass::W);
  // frame is a path from the interface root, while rotor is looked up under the frame, and
  // map_image and icons under the rotor, so moving a widget in the layout can break the chain.
  // map_size is the world square in the picture and metres_across the part that spans the frame:
  // 6000 of 16000 metres by default.
  ComponentKinds::Register<Minimap>("Minimap")
      .Field("main", &Minimap::main)
      .Field("screen", &Minimap::screen)
      .Field("frame", &Minimap::frame)
      .Field("rotor", &Minimap::rotor)
      .Field("map_image", &Minimap::map_image)
      .Field("icons", &Minimap::icons)
      .Field("map_center", &Minimap::map_center)
      .Field("map_size", &Minimap::map_size)
      .Field("texture_size", &Minimap::texture_size)
      .Field("camera_height", &Minimap::camera_height)
      .Field("culling_mask", &Minimap::culling_mask)
      .Field("ground_clear", &Minimap::ground_clear)
      .Field("metres_across", &Minimap::metres_across)
      .Field("icon_enemy_template", &Minimap::icon_enemy_template)
      .Field("icon_enemy_color", &Minimap::icon_enemy_color)
      .Field("icon_teammate_color", &Minimap::icon_teammate_color)
      .Field("icon_missile_color", &Minimap::icon_missile_color)
      .Field("player", &Minimap::player);
  ComponentKinds::Register<UIMPPlayerTop>("UIMPPlayerTop")
      .Field("screen", &UIMPPlayerTop::screen)
      .Field("slot", &UIMPPlayerTop::slot)
      .Field("texture", &UIMPPlayerTop::texture)
      .Field("fill_health", &UIMPPlayerTop::fill_health);
}

}  // namespace kestrel::game
