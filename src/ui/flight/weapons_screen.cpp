/*
 * Passes weapon recharge levels and the missile alert to the flight screen, and reads the
 * crosshair's position and scale back from it. Widget access goes through the manager by name on
 * each call, so no widget pointer is kept here. Without the widget, positions come back empty, a
 * recharge returns false and a width stays unscaled.
 */
#include "ui/flight/weapons_screen.h"

#include <algorithm>

#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_root.h"

namespace kestrel::game {

namespace {

const char* DisplayName(RechargeDisplay display) {
  switch (display) {
    case RechargeDisplay::kMissileLeft:
      return "progress_missile_l";
    case RechargeDisplay::kMissileRight:
      return "progress_missile_r";
    case RechargeDisplay::kMissileCircle:
      return "progress_missile_circle";
    case RechargeDisplay::kFlareCircle:
      return "progress_flare_circle";
  }
  return "";
}

}  // namespace

UIManager* WeaponsScreen::Manager() const {
  // The assigned handle takes precedence over a manager on this object; both can be absent, so
  // callers test for null.
  if (UIManager* named = manager.Get()) {
    return named;
  }
  return GetObject().GetComponent<UIManager>();
}

Widget* WeaponsScreen::Find(const char* name) const {
  const UIManager* screen = Manager();
  return screen != nullptr ? screen->Find(name) : nullptr;
}

std::optional<Vector2> WeaponsScreen::CrosshairLocal() const {
  const Widget* crosshair = Find(kCrosshair);
  return crosshair != nullptr ? std::optional<Vector2>(crosshair->LocalPosition()) : std::nullopt;
}

std::optional<Vector2> WeaponsScreen::CrosshairViewport() const {
  const Widget* crosshair = Find(kCrosshair);
  const UiRoot* root = crosshair != nullptr ? crosshair->Root() : nullptr;
  if (root == nullptr) {
    return std::nullopt;
  }
  // A widget's position is relative to its parent, so the parent must convert it before the
  // division by the interface size.
  const Widget* parent = crosshair->Parent();
  const Vector2 point = parent != nullptr ? parent->LocalToInterface(crosshair->LocalPosition())
                                          : crosshair->LocalPosition();
  // The interface's origin is the screen's centre, with y up as in the viewport.
  const Vector2 size = root->VirtualSize();
  // On a 1920 by 1080 interface, (480, -270) becomes (0.75, 0.25). Nothing clamps the result to
  // 0..1.
  return Vector2(point.x / size.x + 0.5f, point.y / size.y + 0.5f);
}

float WeaponsScreen::ScaleByWidth(float units_at_1920) const {
  const Widget* crosshair = Find(kCrosshair);
  const UiRoot* root = crosshair != nullptr ? crosshair->Root() : nullptr;
  return root != nullptr ? root->ScaleByWidth(units_at_1920) : units_at_1920;
}

bool WeaponsScreen::SetRecharge(RechargeDisplay display, float fill) {
  Widget* widget = Find(DisplayName(display));
  const float amount = std::clamp(fill, 0.0f, 1.0f);
  // A null widget fails both casts and ends in false.
  if (auto* bar = dynamic_cast<ProgressBar*>(widget)) {
    bar->SetValue(amount);
    return true;
  }
  if (auto* circle = dynamic_cast<Sprite*>(widget)) {
    circle->SetFillAmount(amount);
    return true;
  }
  return false;
}

void WeaponsScreen::MissileAlert(bool on) {
  if (UIManager* screen = Manager()) {
    screen->MissileAlert(on);
  }
}

}  // namespace kestrel::game
