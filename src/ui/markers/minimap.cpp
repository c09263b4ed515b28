/*
 * Keeps a heading-up map by moving widgets over one ground picture instead of drawing the terrain
 * again. OnFrame prunes dead icons, waits for play and a plane, has the picture drawn once, then
 * lets Place turn the rotor and slide the picture and icons under the plane. AddIcon may be called
 * between frames and places its icon at once. Positions and picture size share the scale from
 * UnitsPerMetre, so icons stay on the right ground.
 */
#include "ui/markers/minimap.h"

#include <algorithm>
#include <cmath>

#include "core/play_state.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/quaternion.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/ui/sprite.h"
#include "ui/markers/marker_math.h"
#include "ui/markers/player_plane.h"

namespace kestrel::game {
namespace {

constexpr int kMaxTextureSize = 2048;
// Before every other camera, so that the picture is ready when the interface samples it.
constexpr float kPictureCameraDepth = -100.0f;

}  // namespace

Widget* Minimap::Frame() const {
  return access_.Find(*this, screen, frame);
}

Widget* Minimap::Rotor() const {
  Widget* holder = Frame();
  return holder != nullptr ? holder->FindChild(rotor) : nullptr;
}

// Zero when there is no frame or no usable width, which shrinks the picture to nothing and puts
// icons at the centre instead of dividing by zero. A frame 240 units wide showing 6000 metres
// gives 0.04.
float Minimap::UnitsPerMetre() const {
  const Widget* holder = Frame();
  if (holder == nullptr || !(metres_across > 0.0f) || !std::isfinite(metres_across)) {
    return 0.0f;
  }
  return holder->Size().x / metres_across;
}

void Minimap::OnFrame() {
  if (Frame() == nullptr) {
    return;
  }
  // Comes before the play test, so dead entries are dropped even while play has not begun.
  std::erase_if(icons_, [](const Icon& icon) {
    Widget* widget = icon.widget.Get();
    return widget == nullptr || widget->IsDestroying() || !icon.target;
  });
  Object* plane = PlayerPlane(*this, main);
  if (!PlayState::global_go || plane == nullptr) {
    return;
  }
  // Play opens once the map has loaded, so the ground is there to be drawn.
  DrawPictureOnce();
  Place(*plane);
  if (Object* mark = player.Get(); mark != nullptr && PlayState::paused) {
    const Transform& pose = plane->GetTransform();
    mark->GetTransform().SetPose({pose.Position().x, camera_height, pose.Position().z},
                                 Quaternion::Euler({90.0f, pose.EulerAngles().y, 0.0f}));
  }
}

// The icon widgets live under the interface's icon layer, not under this object, so they must be
// destroyed explicitly.
void Minimap::OnDestroy() {
  for (const Icon& icon : icons_) {
    if (Widget* widget = icon.widget.Get()) {
      widget->Destroy();
    }
  }
  icons_.clear();
}

void Minimap::DrawPictureOnce() {
  // The child object blocks a second camera before the first draw; the counter blocks it
  // afterwards, even if that object is gone.
  if (camera_object_ || picture_renders_ > 0) {
    return;
  }
  Widget* image = Rotor() != nullptr ? Rotor()->FindChild(map_image) : nullptr;
  const int size = std::clamp(texture_size, 16, kMaxTextureSize);
  picture_ = RenderTexture::Create(size, size);
  Object& holder = GetWorld().CreateObject("MinimapCamera");
  holder.SetParent(&GetObject(), false);
  holder.GetTransform().SetPose({map_center.x, map_center.y + camera_height, map_center.z},
                                // Looking straight down with north at the top of the picture.
                                Quaternion::Euler({90.0f, 0.0f, 0.0f}));
  auto* camera = holder.AddComponent<Camera>();
  camera->orthographic = true;
  // Orthographic size is half the height, so 16000 metres needs 8000. The square target makes the
  // width match.
  camera->orthographic_size = 0.5f * std::max(map_size, 1.0f);
  camera->near_clip = 1.0f;
  // With a height of 5000 the far plane is 11000 away, reaching 6000 metres below map_center.
  camera->far_clip = camera_height * 2.0f + 1000.0f;
  camera->culling_mask = culling_mask;
  camera->clear = CameraClear::kSolidColor;
  camera->background = ground_clear;
  camera->depth = kPictureCameraDepth;
  camera->target = picture_;
  camera_object_ = holder.Handle();
  camera_ = camera;
  // The picture camera draws in this frame's render phase only.
  GetWorld().AddPhaseHook(
      Phase::kRender,
      [this] {
        // The enabled test counts the draw once, however often the hook runs.
        if (Camera* drawn = camera_.Get(); drawn != nullptr && drawn->Enabled()) {
          drawn->SetEnabled(false);
          ++picture_renders_;
        }
      },
      *this);
  // The cast gives null for a missing widget as well as for one of another type, so both end in
  // the warning.
  if (auto* texture = dynamic_cast<TextureWidget*>(image)) {
    if (std::optional<int> id = access_.ShowTexture(*this, screen, "minimap", picture_)) {
      texture->SetTexture(*id);
      texture->SetActive(true);
    }
  } else {
    Log::Warning("[Minimap] object \"{0}\": no picture widget \"{1}\" under \"{2}\"",
                 GetObject().Name(), map_image, frame);
  }
}

void Minimap::Place(const Object& plane) {
  Widget* turned = Rotor();
  if (turned == nullptr) {
    return;
  }
  const Vector3 at = plane.GetTransform().Position();
  const float yaw = plane.GetTransform().EulerAngles().y;
  const float scale = UnitsPerMetre();
  turned->SetRotation(std::isfinite(yaw) ? yaw : 0.0f);
  // The rotor's own space is the map unturned with the plane at its origin.
  const auto local = [&](Vector3 world) { return MinimapPoint(at, 0.0f, world, scale); };
  if (Widget* image = turned->FindChild(map_image)) {
    // Uses the same lower limit of 1 as the camera's size, so picture and widget cover the same
    // square. At 0.04 units per metre, 16000 metres become 640 units.
    const float across = std::max(map_size, 1.0f) * scale;
    image->SetSize({across, across});
    // With the plane 1000 metres east of map_center, the picture's centre moves 40 units left at
    // that scale.
    image->SetLocalPosition(local(map_center));
  }
  for (const Icon& icon : icons_) {
    if (Widget* widget = icon.widget.Get(); widget != nullptr && icon.target) {
      widget->SetLocalPosition(local(icon.target.Get()->GetTransform().Position()));
      // Icons stay upright on the turning map.
      widget->SetRotation(-turned->Rotation());
    }
  }
}

Widget* Minimap::AddIcon(const Object& target, IconKind kind) {
  Widget* turned = Rotor();
  Widget* layer = turned != nullptr ? turned->FindChild(icons) : nullptr;
  if (layer == nullptr) {
    return nullptr;
  }
  // Set on each call so that a changed icon_enemy_template takes effect; all three icon kinds are
  // built from it.
  icon_template_.SetResource(icon_enemy_template);
  Widget* icon = icon_template_.Build(*layer);
  if (icon == nullptr) {
    return nullptr;
  }
  SetIconKind(*icon, kind);
  icons_.push_back({icon->Ref(), target.Handle()});
  // Without this the new icon would sit at its template position until the next OnFrame.
  if (Object* plane = PlayerPlane(*this, main)) {
    Place(*plane);
  }
  return icon;
}

void Minimap::SetIconKind(Widget& icon, IconKind kind) const {
  switch (kind) {
    case IconKind::kEnemy:
      TintTree(icon, icon_enemy_color);
      break;
    case IconKind::kTeamMate:
      TintTree(icon, icon_teammate_color);
      break;
    case IconKind::kMissile:
      TintTree(icon, icon_missile_color);
      icon.SetScale({0.6f, 0.6f});
      break;
  }
}

}  // namespace kestrel::game
