/*
 * Makes target markers and missile arrows, each on a child object of this one, so the list of live
 * markers is gathered from the children when asked for. A marker's object comes first and its
 * widget may follow later, through CrosshairEnemy calling back into MakeMarkerWidget. An arrow
 * works the other way round: its widget is built first, and without it no object is made.
 */
#include "ui/markers/flight_markers.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "ui/markers/crosshair_enemy.h"
#include "ui/markers/minimap.h"
#include "ui/markers/ui_missile.h"

namespace kestrel::game {

// A camera named in gameCamera is used whatever it draws into; only the main camera is tested for
// a render target.
Camera* FlightMarkers::GameCamera() const {
  if (Camera* named = gameCamera.Get()) {
    return named;
  }
  Camera* main = Camera::Main();
  // A camera drawing into a picture (the minimap's) never sees the targets for the screen.
  return main != nullptr && main->target == nullptr ? main : nullptr;
}

Minimap* FlightMarkers::GetMinimap() {
  if (!minimap) {
    minimap = GetObject().GetComponent<Minimap>();
  }
  return minimap.Get();
}

Color FlightMarkers::BandColor(MarkerHealthBand band) const {
  switch (band) {
    case MarkerHealthBand::kFull:
      return health_color_full;
    case MarkerHealthBand::kMedium:
      return health_color_med;
    case MarkerHealthBand::kLow:
      // The low colour is also the fallback for a value outside the enum, so the function returns
      // on every path.
      break;
  }
  return health_color_low;
}

Handle<EnemyMarker> FlightMarkers::AddMarker(Enemy& enemy) {
  Object& holder = GetWorld().CreateObject("marker_" + enemy.GetObject().Name());
  holder.SetParent(&GetObject(), false);
  auto* crosshair_enemy = holder.AddComponent<CrosshairEnemy>();
  crosshair_enemy->Init(*this, enemy);
  return Handle<EnemyMarker>(crosshair_enemy);
}

Widget* FlightMarkers::MakeMarkerWidget(const std::string& target_name) {
  if (Root() == nullptr) {
    return nullptr;
  }
  Widget* container = Find(container_enemies);
  if (container == nullptr) {
    // A marker without a widget asks again every late frame, so without this flag the same warning
    // would fill the log.
    if (!warned_no_container_) {
      warned_no_container_ = true;
      Log::Warning(
          "[Markers] object \"{0}\": no \"{1}\" in the interface; target \"{2}\" has "
          "no marker",
          GetObject().Name(), container_enemies, target_name);
    }
    return nullptr;
  }
  // Passing the name each time lets a changed field take effect; an unchanged name keeps the
  // description already loaded.
  marker_template_.SetResource(template_enemy_crosshair);
  return marker_template_.Build(*container);
}

Handle<UIMissile> FlightMarkers::AddMissileArrow(Object& player, Object& missile) {
  Widget* container = Find(container_missiles);
  if (container == nullptr) {
    return {};
  }
  arrow_template_.SetResource(template_enemy_missile);
  Widget* arrow = arrow_template_.Build(*container);
  if (arrow == nullptr) {
    return {};
  }
  // The icon may be null when there is no minimap, and the arrow is made regardless.
  Minimap* map = GetMinimap();
  Widget* icon = map != nullptr ? map->AddIcon(missile, Minimap::IconKind::kMissile) : nullptr;
  Object& holder = GetWorld().CreateObject("arrow_" + missile.Name());
  holder.SetParent(&GetObject(), false);
  auto* ui_missile = holder.AddComponent<UIMissile>();
  ui_missile->Attach(*arrow, icon);
  ui_missile->Init(player, missile);
  return Handle<UIMissile>(ui_missile);
}

std::vector<CrosshairEnemy*> FlightMarkers::Markers() const {
  std::vector<CrosshairEnemy*> live;
  for (Object* child : GetObject().Children()) {
    if (child->IsDestroying()) {
      continue;
    }
    // Markers still waiting for their widget are left out, so callers can rely on a position from
    // a real widget.
    if (auto* marker = child->GetComponent<CrosshairEnemy>();
        marker != nullptr && marker->Marker() != nullptr) {
      live.push_back(marker);
    }
  }
  return live;
}

Vector2 FlightMarkers::CrosshairPosition() const {
  // A missing crosshair reads as the origin, which callers cannot tell from one placed there.
  const Widget* aim = Find(crosshair);
  return aim != nullptr ? aim->LocalPosition() : Vector2();
}

}  // namespace kestrel::game
