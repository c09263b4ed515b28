#pragma once
// The flight screen's small instruments, each a scene component driving widgets of the interface
// named by path:
// - CrosshairUI drifts the aiming crosshair toward the stick's deflection (roll input sideways,
//   pitch input up and down), easing a fraction of the way each frame.
// - HorizonLevel turns the horizon with the plane's roll and slides its pitch line along the
//   rolled vertical, both angles low-pass filtered (the roll the shorter way round the circle).
// - Compass turns the dial with the plane's heading and keeps the four letters upright.
// - UIMPPlayerTop is one slot of a battle's top bar: the plane's picture and a health fill.
// The plane comes from the gameplay controller's link; while it is missing (destroyed, not yet
// spawned) the instruments hold still.

#include <string>

#include "aircraft/flight_controller.h"
#include "enemies/enemy_links.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/markers/interface_access.h"

namespace kestrel::game {

class CrosshairUI : public Component {
 public:
  Handle<UiScreenComponent> screen;
  std::string crosshair = "Panel_Main/crosshair";
  // Looked up by type while empty.
  Handle<FlightController> flightController;
  float horizontalMoveSpeed = 1.0f;
  float verticalMoveSpeed = 1.0f;
  float horizontalMoveAmount = 100.0f;
  float verticalMoveAmount = 100.0f;

  void Bind(UiRoot* root) { access_.Bind(root); }
  void OnStart() override;
  void OnFrame() override;
  // One drift step of `dt` seconds.
  void Drift(float dt);

 private:
  InterfaceAccess access_;
};

class HorizonLevel : public Component {
 public:
  Handle<EnemyGameplayLink> main;
  Handle<UiScreenComponent> screen;
  // The plane shown; the player's plane when empty.
  ObjectHandle planeTransform;
  std::string horizonUI = "Panel_Main/horizon";
  std::string horizonLine = "Panel_Main/horizon_line";
  float rollAmplitude = 1.0f;
  float rollOffset = 0.0f;
  float rollFilterFactor = 0.25f;
  float pitchAmplitude = 1.0f;
  float pitchOffset = 0.0f;
  float pitchFilterFactor = 0.125f;
  float roll = 0.0f;
  float pitch = 0.0f;

  void Bind(UiRoot* root) { access_.Bind(root); }
  void OnFrame() override;
  // One filter step toward `plane`'s attitude, written into the widgets.
  void Follow(const Object& plane);

 private:
  InterfaceAccess access_;
};

class Compass : public Component {
 public:
  Handle<EnemyGameplayLink> main;
  Handle<UiScreenComponent> screen;
  std::string dial = "Panel_Main/compass/compass_dial";
  std::string N = "N";
  std::string S = "S";
  std::string E = "E";
  std::string W = "W";

  void Bind(UiRoot* root) { access_.Bind(root); }
  void OnFrame() override;
  // Turns the dial to `heading` degrees (0 north, 90 east).
  void Show(float heading);

 private:
  InterfaceAccess access_;
};

class UIMPPlayerTop : public Component {
 public:
  static constexpr int kPlaneCount = 15;

  Handle<UiScreenComponent> screen;
  // The slot's widget; its picture and fill are found under it by name.
  std::string slot;
  std::string texture = "texture";
  std::string fill_health = "fill_health";

  void Bind(UiRoot* root) { access_.Bind(root); }
  // The picture "TexturesPlanes/plane" + id; an id outside the planes, or a missing picture,
  // leaves the slot empty.
  void SetTexture(int planeID);
  // Health 0..100 as the fill amount.
  void SetHealth(float health);

 private:
  Widget* Part(const std::string& name) const;

  InterfaceAccess access_;
};

}  // namespace kestrel::game
