#pragma once
// WeaponsScreen: the flight screen as the player's weapons see it (WeaponsScreenLink), beside the
// UIManager on the screen's object. It reads the crosshair, which the scene places in the frame
// the targets' markers share, fills the missile bars and circles and the flare circle, and
// passes the missile alert on to the manager's blinking sign. Widgets the screen lacks are
// skipped.

#include <optional>

#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "ui/flight/ui_manager.h"
#include "weapons/weapons_links.h"

namespace kestrel::game {

class WeaponsScreen : public WeaponsScreenLink {
 public:
  static constexpr const char* kCrosshair = "crosshair";

  // The manager whose screen this reads; the one on the own object when empty.
  Handle<UIManager> manager;

  std::optional<Vector2> CrosshairLocal() const override;
  std::optional<Vector2> CrosshairViewport() const override;
  float ScaleByWidth(float units_at_1920) const override;
  bool SetRecharge(RechargeDisplay display, float fill) override;
  void MissileAlert(bool on) override;

 private:
  UIManager* Manager() const;
  Widget* Find(const char* name) const;
};

}  // namespace kestrel::game
