#pragma once
// Minimap: the heading-up map of the flight screen. The ground is drawn once, on the first frame
// of play (the map has loaded by then), from straight above into a picture of the whole map (a
// camera on a child object that draws one frame and is switched off); each frame after that only
// turns and slides that picture under the plane and places the icons, so the map costs a few quads
// per frame however large the terrain is. Targets, team mates and missiles get icons built from
// small widget templates; an icon goes when its widget is destroyed or its object is gone.
//
// Widgets: `frame` (a clipping panel; the plane sits at its centre) holds `rotor` (turned by the
// heading), which holds the map picture `map_image` and the icon layer `icons`.

#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_links.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/markers/interface_access.h"

namespace kestrel {
class Camera;
class RenderTexture;
}  // namespace kestrel

namespace kestrel::game {

class Minimap : public Component {
 public:
  enum class IconKind { kEnemy, kTeamMate, kMissile };

  Handle<EnemyGameplayLink> main;
  Handle<UiScreenComponent> screen;
  std::string frame = "Panel_Main/minimap";
  std::string rotor = "minimap_rotor";
  std::string map_image = "minimap_map";
  std::string icons = "minimap_icons";
  // The part of the world the picture covers: a square of `map_size` metres around
  // `map_center`, drawn at `texture_size` pixels across from `camera_height` above.
  Vector3 map_center;
  float map_size = 16000.0f;
  int texture_size = 512;
  float camera_height = 5000.0f;
  // Layers in the picture: the ground and the sea, not what moves over them.
  int culling_mask = -1;
  Color ground_clear{0.10f, 0.22f, 0.36f, 1.0f};
  // Metres across the frame.
  float metres_across = 6000.0f;
  std::string icon_enemy_template = "ui/markers/MinimapIcon";
  Color icon_enemy_color{0.95f, 0.30f, 0.25f, 1.0f};
  Color icon_teammate_color{0.25f, 0.55f, 1.00f, 1.0f};
  Color icon_missile_color{1.00f, 0.85f, 0.20f, 1.0f};
  // The player's mark on the map's pause picture, moved with the plane while the game is paused.
  ObjectHandle player;

  void Bind(UiRoot* root) { access_.Bind(root); }
  void OnFrame() override;
  void OnDestroy() override;

  // An icon following `target`; null while the minimap has no interface. Destroying the icon's
  // widget takes it off the map.
  Widget* AddIcon(const Object& target, IconKind kind);
  void SetIconKind(Widget& icon, IconKind kind) const;

  // Map units per metre of the world.
  float UnitsPerMetre() const;
  // Frames the ground picture was drawn on (1 after the first frame).
  int PictureRenders() const { return picture_renders_; }
  const std::shared_ptr<RenderTexture>& Picture() const { return picture_; }

 private:
  struct Icon {
    WidgetRef widget;
    ObjectHandle target;
  };

  Widget* Frame() const;
  Widget* Rotor() const;
  void DrawPictureOnce();
  void Place(const Object& plane);

  InterfaceAccess access_;
  WidgetTemplate icon_template_{icon_enemy_template};
  std::vector<Icon> icons_;
  std::shared_ptr<RenderTexture> picture_;
  ObjectHandle camera_object_;
  Handle<Camera> camera_;
  int picture_renders_ = 0;
};

}  // namespace kestrel::game
