#pragma once
// FlightMarkers: the flight screen's side of the targets' markers (the EnemyMarkers link) and of
// the incoming-missile arrows. Each target asks it for a marker: the marker gets an object of its
// own (under this one) carrying a CrosshairEnemy, its widgets built from the marker template under
// `container_enemies`, and an icon on the minimap; destroying the marker's object takes both
// widgets off the screen. Missile arrows are made the same way under `container_missiles`.
//
// The markers and the aiming crosshair share one frame: `container_enemies` and `crosshair` are
// children of one panel at its origin, unturned and unscaled, so a marker's local position and the
// crosshair's are in the same units from the same origin. The colours the markers take live here.

#include <string>
#include <vector>

#include "enemies/enemy_links.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/markers/interface_access.h"
#include "ui/markers/marker_math.h"

namespace kestrel {
class Camera;
}

namespace kestrel::game {

class CrosshairEnemy;
class Minimap;
class UIMissile;

class FlightMarkers : public EnemyMarkers {
 public:
  Handle<UiScreenComponent> screen;
  // The camera the targets are seen through; the main camera when empty.
  Handle<Camera> gameCamera;
  Handle<Minimap> minimap;
  std::string container_enemies = "Panel_Main/container_enemies";
  std::string container_missiles = "Panel_Main/container_missiles";
  std::string crosshair = "Panel_Main/crosshair";
  std::string template_enemy_crosshair = "ui/markers/EnemyMarker";
  std::string template_enemy_missile = "ui/markers/MissileArrow";
  // Border kept free for off-screen markers, in screen pixels.
  float padding = 50.0f;
  Color crosshairenemy_green{0.35f, 1.00f, 0.45f, 1.0f};
  Color crosshairenemy_blue{0.30f, 0.60f, 1.00f, 1.0f};
  Color crosshairenemy_red{1.00f, 0.22f, 0.18f, 1.0f};
  Color health_color_full{0.30f, 0.90f, 0.45f, 1.0f};
  Color health_color_med{1.00f, 0.78f, 0.20f, 1.0f};
  Color health_color_low{0.95f, 0.25f, 0.20f, 1.0f};

  void Bind(UiRoot* root) { access_.Bind(root); }

  // EnemyMarkers. The marker is always made; its widgets wait for the interface when it is not
  // built yet.
  Handle<EnemyMarker> AddMarker(Enemy& enemy) override;
  // A marker's widget under `container_enemies`; null while there is no interface or container.
  Widget* MakeMarkerWidget(const std::string& target_name);
  // The arrow of a missile flying at `player`, made under `container_missiles`; the missile
  // destroys the arrow's object when it ends. Empty without an interface.
  Handle<UIMissile> AddMissileArrow(Object& player, Object& missile);

  // What the lock rule reads: the live markers, and the crosshair's local position in the frame
  // the markers share.
  std::vector<CrosshairEnemy*> Markers() const;
  Vector2 CrosshairPosition() const;

  Camera* GameCamera() const;
  Color BandColor(MarkerHealthBand band) const;
  UiRoot* Root() const { return access_.Root(*this, screen); }
  Widget* Find(std::string_view path) const { return access_.Find(*this, screen, path); }
  Minimap* GetMinimap();
  const InterfaceAccess& Access() const { return access_; }

 private:
  InterfaceAccess access_;
  WidgetTemplate marker_template_{template_enemy_crosshair};
  WidgetTemplate arrow_template_{template_enemy_missile};
  bool warned_no_container_ = false;
};

}  // namespace kestrel::game
