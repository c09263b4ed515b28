/*
 * Calls the modules' registration functions in a fixed order, the platform's first and then the
 * game's. The game run and the content check both go through this one list before they read any
 * scene, so one added call makes a new module's kinds known to both.
 */
#include "app/registration.h"

#include "aircraft/aircraft_kinds.h"
#include "aircraft/flight_kinds.h"
#include "cameras/camera_kinds.h"
#include "core/core_data_assets.h"
#include "enemies/enemy_kinds.h"
#include "gameplay/gameplay_kinds.h"
#include "graphics/graphics_kinds.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/flight/flight_interface_kinds.h"
#include "ui/markers/marker_kinds.h"
#include "ui/menu/menu_kinds.h"
#include "ui/widgets/widget_kinds.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::app {

// A module left out of this list still builds, but a scene cannot name its kinds.
void RegisterAllKinds() {
  RegisterRenderComponents();
  RegisterPhysicsComponents();
  RegisterAudio();
  RegisterAnimation();
  RegisterUiComponents();
  game::RegisterCoreDataAssets();
  game::RegisterGraphicsKinds();
  game::RegisterFlightKinds();
  game::RegisterAircraftKinds();
  game::RegisterCameraKinds();
  game::RegisterEnemyKinds();
  game::RegisterWeaponKinds();
  game::RegisterGameplayKinds();
  game::RegisterWidgetKinds();
  game::RegisterFlightInterfaceKinds();
  game::RegisterMarkerKinds();
  game::RegisterMenuKinds();
}

}  // namespace kestrel::app
