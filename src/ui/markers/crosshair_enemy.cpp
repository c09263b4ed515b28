/*
 * Places a target's marker by taking its world position through the camera to viewport units,
 * clamping it when out of view and turning it into a local position in the marker's container; the
 * parts are then switched and filled to match. Init stores the host and target before the first
 * build, and OnLateFrame repeats the build until the interface exists. Lock state, name and
 * country therefore live in fields and are replayed onto the widgets once made. Child widgets are
 * reached through caches tied to the current marker widget.
 */
#include "ui/markers/crosshair_enemy.h"

#include <cctype>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_root.h"
#include "ui/markers/flight_markers.h"
#include "ui/markers/interface_access.h"
#include "ui/markers/marker_math.h"
#include "ui/markers/minimap.h"
#include "ui/markers/player_plane.h"

namespace kestrel::game {
namespace {

// The parts written every frame, by their place in kPartNames.
enum KnownPart : int { kFrame, kMiddle, kArrow, kDistance, kHealth, kNickname, kFlag };
// The order must match KnownPart, because Known() uses one number to index both this table and
// known_parts_.
constexpr const char* kPartNames[CrosshairEnemy::kKnownParts] = {
    "sprite_margin",      "sprite_middle", "sprite_arrow", "val_distance",
    "progressBar_health", "val_nickname",  "countryFlag"};
// The empty part of the health bar in its band's colour, dimmed.
constexpr float kHealthBackgroundAlpha = 0.3f;

void SetActive(Widget* widget, bool active) {
  if (widget != nullptr) {
    widget->SetActive(active);
  }
}

}  // namespace

void CrosshairEnemy::Init(FlightMarkers& host, Enemy& target) {
  markers = &host;
  enemy = &target;
  padding = host.padding;
  BuildWidgets();
}

void CrosshairEnemy::BuildWidgets() {
  FlightMarkers* host = markers.Get();
  Enemy* target = enemy.Get();
  // A marker that already has its widget leaves here, which is what lets OnLateFrame call this
  // unconditionally.
  if (widget_ || host == nullptr || target == nullptr) {
    return;
  }
  Widget* made = host->MakeMarkerWidget(target->GetObject().Name());
  if (made == nullptr) {
    return;
  }
  widget_ = made->Ref();
  // The minimap is optional: without one icon_ stays empty and the marker is still built.
  Minimap* map = host->GetMinimap();
  Widget* icon = map != nullptr
                     ? map->AddIcon(target->GetObject(), teamMate ? Minimap::IconKind::kTeamMate
                                                                  : Minimap::IconKind::kEnemy)
                     : nullptr;
  icon_ = icon != nullptr ? icon->Ref() : WidgetRef();
  SetActive(Known(kArrow), false);
  SetActive(Known(kNickname), false);
  SetActive(Known(kFlag), false);
  // A name given before the widgets existed was only stored, so it is applied again here. The
  // fields are passed to a method that assigns them to themselves, which leaves a std::string
  // unchanged.
  if (!nickname_.empty() || !country_.empty()) {
    SetNameAndCountry(nickname_, country_);
  }
  // Replays the lock state to give the new widgets their tint. Before the first placement vis_ is
  // false, so a locked marker's centre mark stays hidden until Place() shows it.
  if (locked_) {
    TargetLock();
  } else {
    TargetFree();
  }
  Place();
}

void CrosshairEnemy::OnStart() {
  // With no target there is nothing to follow. When destroyWithTarget is off the object is kept
  // and only disabled, so its late frames stop.
  if (!enemy && destroyWithTarget) {
    GetWorld().Destroy(&GetObject());
  } else if (!enemy) {
    SetEnabled(false);
  }
}

void CrosshairEnemy::OnLateFrame() {
  // A marker asked for before the interface was built gets its widgets once it is.
  BuildWidgets();
  Place();
}

void CrosshairEnemy::OnDestroy() {
  for (const WidgetRef& ref : {widget_, icon_}) {
    if (Widget* widget = ref.Get()) {
      widget->Destroy();
    }
  }
}

// Both caches describe a single widget tree. When widget_ resolves to a different widget, or to
// null, they are emptied before parts_of_ moves on, so parts of the old tree are not handed out
// for the new one.
Widget* CrosshairEnemy::PartsOf() const {
  Widget* marker = widget_.Get();
  if (marker != parts_of_) {
    parts_.clear();
    known_parts_.fill(WidgetRef());
    parts_of_ = marker;
  }
  return marker;
}

Widget* CrosshairEnemy::Known(int part) const {
  Widget* marker = PartsOf();
  if (marker == nullptr) {
    return nullptr;
  }
  // An empty or dead reference falls through to a new search. A part the template lacks is
  // therefore searched for on every call.
  if (Widget* found = known_parts_[part].Get()) {
    return found;
  }
  Widget* found = marker->FindDescendant(kPartNames[part]);
  known_parts_[part] = found != nullptr ? found->Ref() : WidgetRef();
  return found;
}

Widget* CrosshairEnemy::Part(const char* name) const {
  Widget* marker = PartsOf();
  if (marker == nullptr) {
    return nullptr;
  }
  for (const auto& [known, part] : parts_) {
    if (known == name) {
      if (Widget* found = part.Get()) {
        return found;
      }
    }
  }
  Widget* found = marker->FindDescendant(name);
  if (found != nullptr) {
    // Reached when the name is new or its cached widget has gone; dropping the old entry first
    // keeps at most one entry per name. Names that are not found are not cached.
    std::erase_if(parts_, [name](const auto& entry) { return entry.first == name; });
    parts_.emplace_back(name, WidgetRef(found));
  }
  return found;
}

Vector2 CrosshairEnemy::LocalPosition() const {
  const Widget* marker = widget_.Get();
  return marker != nullptr ? marker->LocalPosition() : Vector2();
}

void CrosshairEnemy::Place() {
  Enemy* target = enemy.Get();
  FlightMarkers* host = markers.Get();
  Widget* marker = widget_.Get();
  UiRoot* root = marker != nullptr ? marker->Root() : nullptr;
  Camera* camera = host != nullptr ? host->GameCamera() : nullptr;
  // If anything is missing the marker keeps its last position, and vis_ and the parts stay as they
  // were.
  if (target == nullptr || root == nullptr || camera == nullptr) {
    return;
  }
  const Vector3 seen = target->GetObject().GetTransform().Position();
  const Vector3 viewport = camera->WorldToViewportPoint(seen);
  vis_ = MarkerOnScreen(viewport, camera->orthographic);
  // A visible target uses its viewport point unchanged. The clamp takes the screen size because
  // padding is in screen pixels, while the conversion below takes the virtual size because widgets
  // are laid out in those units.
  const Vector2 place = vis_ ? Vector2(viewport.x, viewport.y)
                             : ClampToBorder({viewport.x, viewport.y}, root->ScreenSize(), padding);
  const Vector2 point = ViewportToInterface(place, root->VirtualSize());
  // The point is in interface space, but a widget's position is relative to its parent, so it is
  // converted unless there is no parent.
  marker->SetLocalPosition(marker->Parent() != nullptr ? marker->Parent()->InterfaceToLocal(point)
                                                       : point);
  ShowOnScreenParts(vis_);
  mIsVisible_ = vis_ ? 1 : 0;
  // The distance and health bar have just been hidden, so their values are left alone until the
  // target is seen again.
  if (!vis_) {
    return;
  }
  // Distance is measured from the player's plane, not from the camera. Without a plane the label
  // keeps its last text.
  if (const Object* plane = PlayerPlane(*this, target->main)) {
    if (auto* label = dynamic_cast<Label*>(Known(kDistance))) {
      label->SetText(DistanceText(Vector3::Distance(plane->GetTransform().Position(), seen)));
    }
  }
  const float health = MarkerHealth(target->health, target->init_health);
  // The bar's value and its colours come from the same health figure. Only the background's alpha
  // is scaled: a band alpha of 1 gives 0.3.
  if (auto* bar = dynamic_cast<ProgressBar*>(Known(kHealth))) {
    const Color band = host->BandColor(MarkerBand(health));
    bar->SetValue(health);
    bar->foreground_color = band;
    bar->background_color = {band.r, band.g, band.b, band.a * kHealthBackgroundAlpha};
  }
}

// Derives each part's visibility from `shown` and the stored state, so it can be called again
// after either changes. The arrow stays hidden in both cases.
void CrosshairEnemy::ShowOnScreenParts(bool shown) const {
  SetActive(Known(kFrame), shown);
  SetActive(Known(kHealth), shown);
  SetActive(Known(kDistance), shown);
  SetActive(Known(kArrow), false);
  if (!shown) {
    SetActive(Known(kMiddle), false);
  } else {
    SetActive(Known(kMiddle), locked_);
  }
  // The name and flag show on screen only, once a battle has given them.
  if (Widget* name = Known(kNickname)) {
    const auto* label = dynamic_cast<const Label*>(name);
    SetActive(name, shown && label != nullptr && !label->Text().empty());
  }
  // The white texture stands for no flag: SetNameAndCountry() sets it when no picture is found,
  // and the widget is then hidden instead of drawing a white block.
  if (auto* flag = dynamic_cast<TextureWidget*>(Known(kFlag))) {
    SetActive(flag, shown && flag->Texture() != kUiWhiteTexture);
  }
}

void CrosshairEnemy::Tint(Color color) const {
  if (Widget* frame = Known(kFrame)) {
    TintTree(*frame, color);
  }
  if (Widget* middle = Known(kMiddle)) {
    TintTree(*middle, color);
  }
}

// The state is stored first, so a lock that arrives before the widgets exist is not lost;
// BuildWidgets() calls this again.
void CrosshairEnemy::TargetLock() {
  locked_ = true;
  SetActive(Known(kMiddle), vis_);
  if (const FlightMarkers* host = markers.Get()) {
    Tint(host->crosshairenemy_red);
  }
}

void CrosshairEnemy::TargetFree() {
  locked_ = false;
  SetActive(Known(kMiddle), false);
  if (const FlightMarkers* host = markers.Get()) {
    Tint(teamMate ? host->crosshairenemy_blue : host->crosshairenemy_green);
  }
}

// The flag must be set before TargetFree(), which reads it to choose blue over green. That call
// also releases any lock the marker had.
void CrosshairEnemy::SetTeamMate() {
  teamMate = true;
  TargetFree();
  FlightMarkers* host = markers.Get();
  Widget* icon = icon_.Get();
  Minimap* map = host != nullptr ? host->GetMinimap() : nullptr;
  if (map != nullptr && icon != nullptr) {
    map->SetIconKind(*icon, Minimap::IconKind::kTeamMate);
  }
}

// The length is tested first so that both indices exist. The casts matter because isalpha and
// tolower are undefined for negative char values, and bytes above 127 are refused because a locale
// may count them as letters. "US" gives "us"; "USA" and "u1" give "xx".
std::string CrosshairEnemy::CountryCode(const std::string& cc) {
  if (cc.size() != 2 || !std::isalpha(static_cast<unsigned char>(cc[0])) ||
      !std::isalpha(static_cast<unsigned char>(cc[1])) || static_cast<unsigned char>(cc[0]) > 127 ||
      static_cast<unsigned char>(cc[1]) > 127) {
    return "xx";
  }
  return {static_cast<char>(std::tolower(static_cast<unsigned char>(cc[0]))),
          static_cast<char>(std::tolower(static_cast<unsigned char>(cc[1])))};
}

std::optional<int> CrosshairEnemy::GetCountryFlagTexture(const std::string& cc) const {
  const FlightMarkers* host = markers.Get();
  if (host == nullptr) {
    return std::nullopt;
  }
  const std::string path = "Flags/" + CountryCode(cc);
  // The path is also the texture's key, so markers showing the same country share one id.
  return host->Access().ShowTexture(*host, host->screen, path, LoadInterfaceTexture(path));
}

void CrosshairEnemy::SetNameAndCountry(const std::string& nick, const std::string& country) {
  nickname_ = nick;
  country_ = country;
  if (auto* label = dynamic_cast<Label*>(Known(kNickname))) {
    label->SetPlainText(nick);
  }
  if (auto* flag = dynamic_cast<TextureWidget*>(Known(kFlag))) {
    flag->SetTexture(GetCountryFlagTexture(country).value_or(kUiWhiteTexture));
  }
  // Must come after the label and flag are written, since it reads them back to decide whether
  // they show.
  ShowOnScreenParts(vis_);
}

}  // namespace kestrel::game
