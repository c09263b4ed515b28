#pragma once
// CrosshairEnemy: one target's marker on the flight screen, on an object of its own made by
// FlightMarkers. Each late frame (after the cameras have moved) it puts its widget where the
// target is seen: inside the screen with the distance and a health bar in its colour band, or,
// when the target is off screen or behind the camera, held `padding` pixels inside the border
// with only its frame's place left (nothing drawn). It shows the lock state (red with a centre
// mark while locked; green, or blue for a team mate, when free) and, in battles, the pilot's
// nickname and country flag. Destroying its object removes its widget and its minimap icon.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/enemy_links.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/widget.h"

namespace kestrel::game {

class FlightMarkers;

class CrosshairEnemy : public EnemyMarker {
 public:
  Handle<Enemy> enemy;
  Handle<FlightMarkers> markers;
  bool teamMate = false;
  bool destroyWithTarget = true;
  float padding = 50.0f;

  // Builds its widget and minimap icon and places them at once; while the interface is not built
  // yet, that waits for the first late frame in which it is.
  void Init(FlightMarkers& host, Enemy& target);
  void OnStart() override;
  void OnLateFrame() override;
  void OnDestroy() override;

  // EnemyMarker.
  void SetTeamMate() override;
  bool TeamMate() const override { return teamMate; }
  void SetNameAndCountry(const std::string& nick, const std::string& country) override;
  void TargetLock() override;
  void TargetFree() override;

  bool Locked() const { return locked_; }
  // The target was on screen at the last placement.
  bool Visible() const { return vis_; }
  // -1 before the first placement, else 0 or 1.
  int LastVisibleState() const { return mIsVisible_; }
  // The marker's local position in the space of its container (z is always 0).
  Vector2 LocalPosition() const override;
  bool Placed() const override { return widget_.Get() != nullptr; }
  Widget* Marker() const { return widget_.Get(); }
  Widget* Part(const char* name) const;
  Widget* Icon() const { return icon_.Get(); }

  // The parts it writes every frame: the frame, centre mark, arrow, distance, health bar,
  // nickname and flag.
  static constexpr int kKnownParts = 7;

  // The texture id of the flag "Flags/" + a two-letter code; empty when the resource is missing.
  std::optional<int> GetCountryFlagTexture(const std::string& cc) const;
  // Two ASCII letters, lower-cased; anything else reads "xx".
  static std::string CountryCode(const std::string& cc);

 private:
  void BuildWidgets();
  void Place();
  void ShowOnScreenParts(bool shown) const;
  // The marker widget, forgetting the parts found under another one.
  Widget* PartsOf() const;
  // One of the parts it writes every frame, by its place among kKnownParts.
  Widget* Known(int part) const;
  void Tint(Color color) const;

  WidgetRef widget_;
  WidgetRef icon_;
  // The parts found so far under the marker they were found in: a marker's parts are written
  // every frame, and searching its widgets for each costs more than placing it.
  mutable std::vector<std::pair<std::string, WidgetRef>> parts_;
  mutable std::array<WidgetRef, kKnownParts> known_parts_;
  mutable const Widget* parts_of_ = nullptr;
  std::string nickname_;
  std::string country_;
  bool locked_ = false;
  bool vis_ = false;
  int mIsVisible_ = -1;
};

}  // namespace kestrel::game
