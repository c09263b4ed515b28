#pragma once
// UIManager: the in-flight screen of the gameplay scene. It finds its widgets by name in the
// interface built from the screen's scene file (the UiScreen component on its own object, or a
// root handed to Bind), and each frame of play writes the flown plane's read-outs into them:
// speed in km/h or mph, altitude, throttle, ammunition, flares, health with its colour band,
// damage, time left, score, targets left and the frame rate. The flight alerts switch their texts
// at once and blink the common warning sign on 0.5 s and off 0.5 s of game time while any is on.
// Pausing hides the main panels, shows the pause panel and stops play time; resuming undoes all
// three. Widgets the scene lacks are skipped.

#include <array>
#include <string_view>

#include "aircraft/flight_controller.h"
#include "aircraft/weapons_link.h"
#include "platform/core/handle.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/flight/flight_figures_link.h"
#include "ui/flight/fly_panel.h"
#include "ui/flight/gameplay_interface.h"

namespace kestrel::game {

class UIManager : public GameplayInterface {
 public:
  static constexpr float kBlinkSeconds = 0.5f;

  // The flown plane's flight model and weapons, and the flight's other figures.
  Handle<FlightController> flight;
  Handle<VehicleWeapons> weapons;
  Handle<FlightFigures> figures;
  // The screen whose interface this manager drives; looked up on the own object when empty.
  Handle<UiScreenComponent> screen;

  bool kmh = true;
  bool updateSliderThrottle = true;
  Color health_color_full{0.30f, 0.90f, 0.45f, 1.0f};
  Color health_color_med{1.00f, 0.78f, 0.20f, 1.0f};
  Color health_color_low{0.95f, 0.25f, 0.20f, 1.0f};

  void OnStart() override;
  void OnFrame() override;

  // Finds the widgets in `root` (null unbinds); the panels take their starting state.
  void Bind(UiRoot* root);
  // One frame of play at game time `game_time` after a game-time step of `game_dt`.
  void Refresh(double game_time, float game_dt);

  void Pause(bool on);
  void MissileAlert(bool on) { missile_alert_ = on; }
  void UpdateMobileControlsScheme();

  // GameplayInterface and FlightDisplayLink.
  void Init() override;
  void MainPanelsVisibility(bool shown) override;
  void ShowWaitingForPlayers(bool shown) override;
  void CinematicBars(bool shown) override;
  void ShowCalibratingCountdown() override;
  void LowAltitude(bool on) override;
  void LowSpeedAlert(bool on) override;
  void HighAltitudeAlert(bool on) override;
  void OutOfMapAlert(bool on) override;
  void ShowLaunchButton(bool shown) override;
  void ShowRespawning(bool respawning) override;
  bool AnyPanelActiveWithoutPausePanel() const override;
  void ShowCalibratingTextFor2Seconds() override;
  void SetUpdateSliderThrottle(bool update) override { updateSliderThrottle = update; }

  // For the screen's users and tests.
  enum class MainPanel { kMain, kTopLeft, kTopRight, kTop, kBottomRight, kBottomLeft, kBottom };
  const FlyPanel& Panel(MainPanel which) const { return main_panels_[static_cast<int>(which)]; }
  const FlyPanel& PausePanel() const { return pause_panel_; }
  Widget* Find(std::string_view name) const;
  bool WarningShown() const;
  bool MissileAlertShown() const;
  float SmoothedFrameTime() const { return fps_delta_time_; }

 private:
  void SetText(std::string_view label, const std::string& text) const;
  void SetAlert(std::string_view container, bool on, bool& flag);
  static void Blink(Widget* sign, bool any_on, double now, double& last_toggle);
  void SetActive(std::string_view name, bool active) const;
  void ShowSpeedUnit() const;

  WidgetRef root_;
  std::array<FlyPanel, 7> main_panels_;
  FlyPanel pause_panel_;
  bool warning_altitude_active_ = false;
  bool warning_highaltitude_active_ = false;
  bool warning_speed_active_ = false;
  bool warning_outofmap_active_ = false;
  double last_update_warning_ = 0.0;
  bool missile_alert_ = false;
  double last_update_missilealert_ = 0.0;
  float fps_delta_time_ = 0.0f;
  double calibrating_text_until_ = -1.0;
};

}  // namespace kestrel::game
