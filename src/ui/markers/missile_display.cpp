/*
 * Gives a missile an object to destroy when it ends, standing for its widgets on the flight
 * screen. Incoming missiles are passed on to FlightMarkers; own missiles get a minimap icon and a
 * holder object made here. An empty handle means that nothing was shown.
 */
#include "ui/markers/missile_display.h"

#include "platform/core/world.h"
#include "ui/markers/flight_markers.h"
#include "ui/markers/minimap.h"
#include "ui/markers/ui_missile.h"

namespace kestrel::game {

FlightMarkers* MissileDisplay::Markers() {
  return GetObject().GetComponent<FlightMarkers>();
}

ObjectHandle MissileDisplay::AddIncomingMissile(Object& player, Object& missile) {
  FlightMarkers* markers = Markers();
  if (markers == nullptr) {
    return {};
  }
  const Handle<UIMissile> arrow = markers->AddMissileArrow(player, missile);
  return arrow ? arrow->GetObject().Handle() : ObjectHandle();
}

ObjectHandle MissileDisplay::AddMissileIcon(Object& missile) {
  FlightMarkers* markers = Markers();
  Minimap* map = markers != nullptr ? markers->GetMinimap() : nullptr;
  Widget* icon = map != nullptr ? map->AddIcon(missile, Minimap::IconKind::kMissile) : nullptr;
  if (icon == nullptr) {
    return {};
  }
  // Made only once the icon exists, so a failed request leaves no empty object behind.
  Object& holder = GetWorld().CreateObject("icon_" + missile.Name());
  holder.SetParent(&GetObject(), false);
  holder.AddComponent<MissileIcon>()->Attach(*icon);
  return holder.Handle();
}

void MissileIcon::OnDestroy() {
  if (Widget* icon = icon_.Get()) {
    icon->Destroy();
  }
}

}  // namespace kestrel::game
