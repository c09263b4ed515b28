#pragma once
// UIManager: the in-flight screen of the gameplay scene. It finds its widgets by name in the
// interface built from the screen's scene file (the UiScreen component on its own object, or a
// root handed to Bind), and each frame of play writes the flown plane's read-outs into them:
// speed in km/h or mph, altitude, throttle, ammunition, flares, health and gun heat with their
// colour bands, damage, time left, score, targets left, the frame rate and a battle's team
// scores. The flight alerts switch their texts at once and blink the common warning sign on
// 0.5 s and off 0.5 s of game time while any is on. Pausing hides the main panels, shows the
// pause panel and stops play time; resuming undoes all three. The cockpit instrument display is
// switched by the camera views and hidden with the main panels; showing the panels brings it
// back only in a view that has it.
//
// It also runs the screen's episodes: the loading picture that covers the first second of play
// and fades out, the tutorial pop-ups (numbered from 0 by the tutorial step), the tilt
// calibration's 3-2-1 countdown on the real clock, the letterbox bars, and the result panels with
// their fades (the complete panel fades in on the real clock with its stars last; failure and a
// battle's end fade through black by fixed steps). Widgets the scene lacks are skipped.

#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "aircraft/flight_controller.h"
#include "aircraft/weapons_link.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/flight/battle_scores_link.h"
#include "ui/flight/container_level_anim.h"
#include "ui/flight/flight_figures_link.h"
#include "ui/flight/fly_panel.h"
#include "ui/flight/gameplay_interface.h"
#include "ui/flight/result_fade.h"
#include "ui/widgets/thumb_stick.h"

namespace kestrel::game {

class UIManager : public GameplayInterface {
 public:
  static constexpr float kBlinkSeconds = 0.5f;
  static constexpr double kTutorialTimeScale = 0.1;
  static constexpr int kCalibrationCount = 3;
  static constexpr float kCompleteFadeSeconds = 1.5f;
  static constexpr float kLoadingPictureHoldSeconds = 1.0f;
  static constexpr float kLoadingPictureFadeSeconds = 1.0f;
  static constexpr float kBlackToTransparentSeconds = 3.0f;
  static constexpr float kRadarDegreesPerSecond = -200.0f;
  static constexpr int kContinueCost = 10;
  static constexpr int kLastMissionOfMap = 9;
  static constexpr int kLastTutorialStepBeforeEnd = 10;
  static constexpr int kTipCount = 5;
  static constexpr int kBattleExperience = 3500;
  // The interface texture id the loading picture is registered under.
  static constexpr int kLoadingPictureTexture = 40;

  // The flown plane's flight model and weapons, the flight's other figures, a battle's scores
  // and the thumb stick the tutorial recentres.
  Handle<FlightController> flight;
  Handle<VehicleWeapons> weapons;
  Handle<FlightFigures> figures;
  Handle<BattleScores> battle;
  Handle<ThumbStick> joystick;
  // The cockpit instrument display's root object, shown and hidden with the views and panels.
  ObjectHandle uiHUD_gameobject;
  // The screen whose interface this manager drives; looked up on the own object when empty.
  Handle<UiScreenComponent> screen;
  // The experience bars of the complete and the battle result panel; when empty, binding adds
  // one to this object for each panel's "containerLevelAnim" widget.
  Handle<ContainerLevelAnim> containerLevelAnim;
  Handle<ContainerLevelAnim> mp_containerLevelAnim;

  bool kmh = true;
  bool updateSliderThrottle = true;
  // The loading picture covers the first second of play; a screen shown without play (a
  // preview) turns it off.
  bool loading_picture = true;
  Color health_color_full{0.30f, 0.90f, 0.45f, 1.0f};
  Color health_color_med{1.00f, 0.78f, 0.20f, 1.0f};
  Color health_color_low{0.95f, 0.25f, 0.20f, 1.0f};

  void OnStart() override;
  void OnFrame() override;

  // Finds the widgets in `root` (null unbinds); the panels take their starting state. With
  // `drawing`, the loading picture is registered with it.
  void Bind(UiRoot* root, UiRenderer* drawing = nullptr);
  // One frame of play at game time `game_time` after a game-time step of `game_dt`.
  void Refresh(double game_time, float game_dt);
  // The episodes' clocks, every frame: the countdown and the radar on real time, the result
  // fades by their fixed steps and game time.
  void Tick(float real_dt, float game_dt);
  // Puts the loading picture of the chosen map over the screen: the picture is missing, the
  // widget stays empty.
  void ShowLoadingPicture(UiRenderer* drawing);

  void Pause(bool on);
  void MissileAlert(bool on) { missile_alert_ = on; }
  void UpdateMobileControlsScheme();

  // GameplayInterface and FlightDisplayLink.
  void Init() override;
  void MainPanelsVisibility(bool shown) override;
  void ShowWaitingForPlayers(bool shown) override;
  void CinematicBars(bool shown) override;
  void ShowCalibratingCountdown() override;
  void FollowPlane(Handle<FlightController> plane, Handle<VehicleWeapons> arms,
                   Handle<ThumbStick> stick) override;
  void HUDVisibility(bool on) override;
  void ShowTutorial(int tut, bool stop_time) override;
  void CloseTutorial() override;
  void ShowJobCompletePanel() override;
  void FadeInAndOutFail(float duration, std::function<void()> behind_cover) override;
  void FadeInAndOutMultiplayer(float duration, std::function<void()> behind_cover) override;
  void BlackToTransparent() override;
  void Show250Container() override;
  void AwardExperience(int xp) override;
  void FocusWidget(std::string_view widget) override;
  void SetText(std::string_view widget, const std::string& text) override;
  void SetShown(std::string_view widget, bool shown) override;
  // The panel "networkPanel".
  void ShowNetworkMessage(bool shown) override;
  void LowAltitude(bool on) override;
  void LowSpeedAlert(bool on) override;
  void HighAltitudeAlert(bool on) override;
  void OutOfMapAlert(bool on) override;
  void ShowLaunchButton(bool shown) override;
  void ShowThrottleSlider(bool shown) override;
  void ShowRespawning(bool respawning) override;
  bool AnyPanelActiveWithoutPausePanel() const override;
  void ShowCalibratingTextFor2Seconds() override;
  void SetUpdateSliderThrottle(bool update) override { updateSliderThrottle = update; }

  // For the screen's users and tests.
  enum class MainPanel { kMain, kTopLeft, kTopRight, kTop, kBottomRight, kBottomLeft, kBottom };
  enum class ResultPanel { kJobComplete, kJobFailed, kJobCompleteMultiplayer };
  const FlyPanel& Panel(MainPanel which) const { return main_panels_[static_cast<int>(which)]; }
  const FlyPanel& Result(ResultPanel which) const {
    return result_panels_[static_cast<int>(which)];
  }
  const FlyPanel& PausePanel() const { return pause_panel_; }
  const std::vector<FlyPanel>& TutorialPanels() const { return tutorial_panels_; }
  Widget* Find(std::string_view name) const;
  bool WarningShown() const;
  bool MissileAlertShown() const;
  float SmoothedFrameTime() const { return fps_delta_time_; }
  bool ResultFadeRunning() const { return result_fade_.Running(); }
  bool CountdownRunning() const { return countdown_elapsed_ >= 0.0f; }
  // Seeds the tip draw, so that a test sees every tip come up.
  void SeedTips(unsigned seed) { tip_random_.seed(seed); }

 private:
  void SetAlert(std::string_view container, bool on, bool& flag);
  static void Blink(Widget* sign, bool any_on, double now, double& last_toggle);
  void SetActive(std::string_view name, bool active) const;
  void ShowSpeedUnit() const;
  void Focus(Widget* widget) const;
  void ResetStick();
  void StartResultFade(float duration, std::function<void()> behind_cover, ResultPanel panel);
  void StartLoadingPictureFade();
  void ShowInstrumentDisplay(bool on) const;
  void BindLevelBar(Handle<ContainerLevelAnim>& bar, std::string_view panel);

  WidgetRef root_;
  // The widgets found by name so far: the read-outs are written every frame, and walking the
  // tree for each costs more than the rest of the screen's frame. A widget that dies is looked
  // up again; binding another root forgets them all.
  mutable std::map<std::string, WidgetRef, std::less<>> found_;
  std::array<FlyPanel, 7> main_panels_;
  std::array<FlyPanel, 3> result_panels_;
  FlyPanel pause_panel_;
  std::vector<FlyPanel> tutorial_panels_;
  bool warning_altitude_active_ = false;
  bool warning_highaltitude_active_ = false;
  bool warning_speed_active_ = false;
  bool warning_outofmap_active_ = false;
  double last_update_warning_ = 0.0;
  bool missile_alert_ = false;
  double last_update_missilealert_ = 0.0;
  float fps_delta_time_ = 0.0f;
  double calibrating_text_until_ = -1.0;
  // Real seconds into the countdown; negative while none runs.
  float countdown_elapsed_ = -1.0f;
  bool init_transition_finished_ = false;
  // The current camera view shows the instrument display; the flight starts in the exterior view.
  bool view_shows_display_ = false;
  ResultFade result_fade_;
  std::mt19937 tip_random_{std::random_device{}()};
};

}  // namespace kestrel::game
