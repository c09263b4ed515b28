/*
 * Drives the in-flight interface by finding widgets by name and writing the plane's, weapons' and
 * mission's values into them. OnFrame binds to the screen's root once that exists, runs Tick,
 * which goes on during a pause, and calls Refresh for the read-outs while play is running. Bind
 * must come before the calls that show, hide or fill widgets, since Find returns null until then
 * and they have no effect. Timed work such as the calibration countdown and the result fade is
 * armed by setting state that Tick advances. Tween callbacks hold widget references instead of the
 * manager.
 */
#include "ui/flight/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aircraft/control_phone_tilt.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/render/texture.h"
#include "platform/scene/resources.h"
#include "platform/time/game_time.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tween.h"
#include "ui/flight/hud_format.h"

namespace kestrel::game {

namespace {

constexpr std::array<std::string_view, 7> kMainPanelNames = {
    "Panel_Main",        "Panel_TopLeft",    "Panel_TopRight", "Panel_Top",
    "Panel_BottomRight", "Panel_BottomLeft", "Panel_Bottom"};
constexpr std::array<std::string_view, 3> kResultPanelNames = {
    "Panel_JobComplete", "Panel_JobFailed", "Panel_JobCompleteMultiplayer"};
constexpr std::string_view kTutorialPanelPrefix = "Panel_Tutorial";

constexpr float kCalibratingTextSeconds = 2.0f;

bool Battle() {
  return Settings::gameMode == Settings::GameModes::Multiplayer;
}

// The first button of `panel` that is shown, depth first.
Widget* FirstActiveButton(Widget* widget) {
  // A hidden widget ends the search of its whole branch, so a button under a hidden group is not
  // returned even if its own flag is on.
  if (widget == nullptr || !widget->ActiveSelf()) {
    return nullptr;
  }
  if (dynamic_cast<Button*>(widget) != nullptr) {
    return widget;
  }
  for (const auto& child : widget->Children()) {
    if (Widget* found = FirstActiveButton(child.get())) {
      return found;
    }
  }
  return nullptr;
}

}  // namespace

// The unit is written here and again in Bind, because the setting may be read before or after the
// screen's root is there.
void UIManager::OnStart() {
  kmh = Settings::GetSpeed() == 0;
  ShowSpeedUnit();
}

void UIManager::OnFrame() {
  // Tried on each frame until a root is bound, so the screen may finish loading after this
  // component starts.
  if (!root_) {
    UiScreenComponent* host = screen.Get();
    if (host == nullptr) {
      // Without an assigned screen, the one on this component's own object is used.
      host = GetObject().GetComponent<UiScreenComponent>();
    }
    if (host != nullptr && host->Screen() != nullptr && host->Screen()->Root() != nullptr) {
      Bind(host->Screen()->Root(), &host->Screen()->Drawing());
    }
  }
  const GameTime& time = Time::Current();
  // A negative time means no text is waiting to be hidden. Unscaled time lets it disappear on
  // schedule during a pause or slow motion.
  if (calibrating_text_until_ >= 0.0 && time.UnscaledTime() >= calibrating_text_until_) {
    SetActive("calibratingText", false);
    calibrating_text_until_ = -1.0;
  }
  // Runs whatever the play state, since the countdown, the paused radar and the result fade all
  // depend on it.
  Tick(static_cast<float>(time.UnscaledDeltaTime()), static_cast<float>(time.DeltaTime()));
  if (PlayState::Running()) {
    Refresh(time.Time(), static_cast<float>(time.DeltaTime()));
  }
}

void UIManager::Bind(UiRoot* root, UiRenderer* drawing) {
  root_ = WidgetRef(root);
  // The cached references belong to the earlier widget tree and must not answer for the new one.
  found_.clear();
  for (size_t i = 0; i < kMainPanelNames.size(); ++i) {
    Widget* panel = Find(kMainPanelNames[i]);
    // A panel the screen lacks gives a null widget, and FlyPanel then does nothing, so the arrays
    // keep their fixed indices.
    main_panels_[i] = FlyPanel(panel, panel, false);
  }
  Widget* pause = Find("Panel_Pause");
  pause_panel_ = FlyPanel(pause, pause, true);
  for (size_t i = 0; i < kResultPanelNames.size(); ++i) {
    Widget* panel = Find(kResultPanelNames[i]);
    FlyPanelLooks looks;
    if (panel != nullptr) {
      looks.alpha_fade = WidgetRef(panel->FindDescendant("alphaFade"));
    }
    result_panels_[i] = FlyPanel(panel, panel, true, looks);
  }
  tutorial_panels_.clear();
  // Pop-ups are numbered from 0 without gaps, and the first missing number ends the list. With 0,
  // 1 and 3 on the screen only 0 and 1 are bound. The position in the list is the number
  // ShowTutorial takes.
  for (int i = 0;; ++i) {
    Widget* panel = Find(std::string(kTutorialPanelPrefix) + std::to_string(i));
    if (panel == nullptr) {
      break;
    }
    FlyPanelLooks looks;
    looks.main_button = WidgetRef(panel->FindDescendant("btn_close_tutorial"));
    tutorial_panels_.emplace_back(panel, panel, true, looks);
  }
  // Makes the next Refresh start the loading picture's fade for the newly bound screen.
  init_transition_finished_ = false;
  BindLevelBar(containerLevelAnim, kResultPanelNames[0]);
  BindLevelBar(mp_containerLevelAnim, kResultPanelNames[2]);
  ShowSpeedUnit();
  ShowLoadingPicture(drawing);
}

void UIManager::BindLevelBar(Handle<ContainerLevelAnim>& bar, std::string_view panel) {
  Widget* holder = Find(panel);
  Widget* widget = holder != nullptr ? holder->FindDescendant("containerLevelAnim") : nullptr;
  if (widget == nullptr) {
    return;
  }
  // A bar set in the scene is kept; otherwise one is added to this object. An added bar has no
  // container name and cannot find its widgets alone, so it is attached directly below.
  if (!bar) {
    bar = Handle<ContainerLevelAnim>(GetObject().AddComponent<ContainerLevelAnim>());
  }
  // An already attached bar is left alone, because attaching again would read its rest scale anew.
  if (ContainerLevelAnim* anim = bar.Get(); anim != nullptr && !anim->Attached()) {
    anim->Attach(*widget);
  }
}

void UIManager::AwardExperience(int xp) {
  if (ContainerLevelAnim* bar = containerLevelAnim.Get()) {
    bar->Init(xp);
  }
}

void UIManager::ShowLoadingPicture(UiRenderer* drawing) {
  auto* picture = dynamic_cast<TextureWidget*>(Find("loadTexture"));
  if (picture == nullptr) {
    return;
  }
  if (!loading_picture) {
    picture->SetActive(false);
    return;
  }
  // Map 2 with picture 3 gives "LoadingImages/Map2/loadingimage3".
  const std::string path = "LoadingImages/Map" + std::to_string(Settings::GetMap()) +
                           "/loadingimage" + std::to_string(Settings::loadImg);
  std::shared_ptr<Texture> texture;
  if (Resources::Exists<Texture>(path)) {
    texture = Resources::Load<Texture>(path);
  }
  if (texture == nullptr || drawing == nullptr) {
    // Nothing to show: an empty widget rather than a white sheet over the flight.
    if (texture == nullptr) {
      Log::Info("[UIManager] no loading picture \"{0}\": the screen opens without it", path);
    }
    picture->SetActive(false);
    return;
  }
  // The renderer gets the texture under its id before the widget that draws that id is shown.
  drawing->SetTexture(kLoadingPictureTexture, texture);
  picture->SetTexture(kLoadingPictureTexture);
  picture->SetActive(true);
}

void UIManager::ShowSpeedUnit() const {
  if (auto* caption = dynamic_cast<Label*>(Find("container_speed_caption"))) {
    caption->SetKey(kmh ? "hud_speed_kmh" : "hud_speed_mph");
  }
}

Widget* UIManager::Find(std::string_view name) const {
  Widget* root = root_.Get();
  if (root == nullptr) {
    return nullptr;
  }
  // Names are cached because Refresh looks up many of them each frame. An entry whose widget has
  // gone is dropped and searched again. Misses are not stored, so a widget added later is still
  // found, at the cost of a full search for each absent name.
  if (auto known = found_.find(name); known != found_.end()) {
    if (Widget* widget = known->second.Get()) {
      return widget;
    }
    found_.erase(known);
  }
  Widget* widget = root->FindDescendant(name);
  if (widget != nullptr) {
    found_.emplace(std::string(name), WidgetRef(widget));
  }
  return widget;
}

void UIManager::SetText(std::string_view label, const std::string& text) {
  // A name that is missing or belongs to something other than a label is passed over silently, so
  // a screen may leave out read-outs.
  if (auto* widget = dynamic_cast<Label*>(Find(label))) {
    widget->SetText(text);
  }
}

void UIManager::SetShown(std::string_view widget, bool shown) {
  SetActive(widget, shown);
}

void UIManager::ShowNetworkMessage(bool shown) {
  SetActive("networkPanel", shown);
}

void UIManager::SetActive(std::string_view name, bool active) const {
  if (Widget* widget = Find(name)) {
    widget->SetActive(active);
  }
}

void UIManager::Focus(Widget* widget) const {
  if (auto* root = dynamic_cast<UiRoot*>(root_.Get())) {
    root->SetFocus(widget);
  }
}

void UIManager::FocusWidget(std::string_view widget) {
  if (!widget.empty()) {
    Focus(Find(widget));
    return;
  }
  // The tutorial's weapon steps let go of everything, so a finger that pressed fire does not
  // keep the button down under the pop-up.
  if (auto* root = dynamic_cast<UiRoot*>(root_.Get())) {
    root->ClearFocus();
  }
}

void UIManager::StartLoadingPictureFade() {
  Widget* picture = Find("loadTexture");
  // A picture already hidden, for instance because no texture was found, is not faded.
  if (picture == nullptr || !picture->ActiveSelf()) {
    return;
  }
  picture->RemoveTweens();
  auto& fade = picture->AddTween<TweenAlpha>(picture->Alpha(), 0.0f, kLoadingPictureFadeSeconds);
  fade.delay = kLoadingPictureHoldSeconds;
  // The hold is armed by a reset; a delay set after the tween is made would not be waited.
  fade.ResetToBeginning();
  // At the end the widget is switched off as well, so an invisible sheet does not stay active over
  // the flight.
  fade.on_finished.Add([ref = WidgetRef(picture)] {
    if (Widget* done = ref.Get()) {
      done->SetAlpha(0.0f);
      done->SetActive(false);
    }
  });
}

void UIManager::Refresh(double game_time, float game_dt) {
  // Refresh runs only while play is running, so the first call after a Bind marks the moment the
  // picture may begin to go.
  if (!init_transition_finished_) {
    init_transition_finished_ = true;
    StartLoadingPictureFade();
  }
  if (const FlightController* plane = flight.Get()) {
    SetText("val_speed", std::to_string(DisplayedSpeed(plane->Speed(), kmh)));
    // Passing true skips the miles conversion and uses just the guarded truncation. The altitude
    // therefore keeps its unit whatever the speed setting, and a throttle of 0.756 reads "75%".
    SetText("val_altitude", std::to_string(DisplayedSpeed(plane->Altitude(), true)));
    SetText("val_throttle", std::to_string(DisplayedSpeed(plane->throttle * 100.0f, true)) + "%");
    // The slider shows the throttle asked for, not the engine's lagging response: the throttle
    // control reads the slider back into the plane, and the lag would pull it down each frame.
    if (updateSliderThrottle) {
      if (auto* slider = dynamic_cast<Slider*>(Find("slider_throttle"))) {
        slider->SetValue(plane->throttleInput);
      }
    }
  }
  const auto band_color = [this](HealthBand band) {
    return band == HealthBand::kFull     ? health_color_full
           : band == HealthBand::kMedium ? health_color_med
                                         : health_color_low;
  };
  const VehicleWeapons* arms = weapons.Get();
  if (arms != nullptr) {
    if (Widget* health = Find("plane_health")) {
      health->SetColor(band_color(HealthBandOf(arms->Health())));
    }
  }
  if (const FlightFigures* numbers = figures.Get()) {
    if (std::optional<int> rounds = numbers->MachineGunRounds()) {
      SetText("val_machinegun", std::to_string(*rounds));
    }
    SetText("val_missiles", std::to_string(numbers->MissilesLeft()));
    if (std::optional<int> flares = numbers->FlaresLeft()) {
      SetText("val_flares", std::to_string(*flares) + "/" + std::to_string(numbers->FlaresTotal()));
    }
    if (std::optional<int> targets = numbers->TargetsLeft()) {
      SetText("val_targets", std::to_string(*targets));
    }
    // Damage needs the present health from the weapons and the initial health from the figures, so
    // it is written only when both are there.
    if (arms != nullptr) {
      SetText("val_damage", FormatDamage(arms->Health(), numbers->InitHealth()));
    }
    SetText("val_timeleft", FormatTimeHundredths(numbers->TotalTimeLeft()));
    SetText("val_points", FormatPoints(numbers->CurrentPoints()));
    if (std::optional<float> heat = numbers->MachineGunHeat()) {
      if (Widget* gun = Find("machinegun_heat")) {
        gun->SetColor(band_color(GunHeatBandOf(*heat)));
      }
    }
  }
  // Four alerts share one blinking sign, which goes on while at least one of them holds. The
  // missile sign has its own toggle time and blinks independently.
  const bool any_alert = warning_altitude_active_ || warning_highaltitude_active_ ||
                         warning_speed_active_ || warning_outofmap_active_;
  Blink(Find("container_warning"), any_alert, game_time, last_update_warning_);
  Blink(Find("container_missile_alert"), missile_alert_, game_time, last_update_missilealert_);
  fps_delta_time_ = SmoothFrameTime(fps_delta_time_, game_dt);
  SetText("val_fps", std::to_string(DisplayedFrameRate(fps_delta_time_)));
  if (Battle()) {
    if (const BattleScores* scores = battle.Get()) {
      SetText("val_mp_score_A", std::to_string(scores->PointsTeamA()));
      SetText("val_mp_score_B", std::to_string(scores->PointsTeamB()));
    }
  }
}

void UIManager::Tick(float real_dt, float game_dt) {
  const float real_step = std::isfinite(real_dt) && real_dt > 0.0f ? real_dt : 0.0f;
  // A negative value means no countdown is running.
  if (countdown_elapsed_ >= 0.0f) {
    countdown_elapsed_ += real_step;
    // Whole elapsed seconds are taken off the count. If the count were 3, 1.2 s would show 2, and
    // the frame reaching 3.0 s would recalibrate and close the display.
    const int left = kCalibrationCount - static_cast<int>(std::floor(countdown_elapsed_));
    if (left <= 0) {
      if (PhoneTilt* tilt = PhoneTilt::Instance()) {
        tilt->Recalibrate();
      }
      SetActive("calibrating_main", false);
      countdown_elapsed_ = -1.0f;
    } else {
      SetText("calibrating_countdown", std::to_string(left));
    }
  }
  if (PlayState::paused) {
    if (Widget* radar = Find("radar_rotate_pause")) {
      // The sign turns on real time, since game time stands still in a pause. fmod keeps the angle
      // from growing without limit.
      radar->SetRotation(std::fmod(radar->Rotation() + kRadarDegreesPerSecond * real_step, 360.0f));
    }
  }
  if (result_fade_.Running()) {
    // Stepped before the cover is looked up, so the work behind the cover and the result panel
    // still come when the screen has no cover widget.
    const std::optional<float> alpha = result_fade_.Step(game_dt);
    if (Widget* cover = Find("black_transition"); cover != nullptr && alpha.has_value()) {
      cover->SetAlpha(*alpha);
    }
  }
}

void UIManager::Blink(Widget* sign, bool any_on, double now, double& last_toggle) {
  if (sign == nullptr) {
    return;
  }
  // With nothing to warn of, the sign goes dark at once instead of finishing its blink.
  if (!any_on) {
    if (sign->ActiveSelf()) {
      sign->SetActive(false);
    }
    return;
  }
  // last_toggle survives the quiet time, so an alert after a longer calm lights the sign in its
  // first frame, while one that returns sooner waits out the rest of the interval. The time passed
  // in is game time.
  if (now - last_toggle > kBlinkSeconds) {
    sign->SetActive(!sign->ActiveSelf());
    last_toggle = now;
  }
}

// Reads the sign itself, so the answer is false during the dark half of a blink even while an
// alert holds.
bool UIManager::WarningShown() const {
  const Widget* sign = Find("container_warning");
  return sign != nullptr && sign->ActiveSelf();
}

bool UIManager::MissileAlertShown() const {
  const Widget* sign = Find("container_missile_alert");
  return sign != nullptr && sign->ActiveSelf();
}

void UIManager::SetAlert(std::string_view container, bool on, bool& flag) {
  if (Widget* text = Find(container); text != nullptr && text->ActiveSelf() != on) {
    text->SetActive(on);
  }
  // Recorded even when the alert's own text is missing from the screen, so the shared sign still
  // blinks. The widget above is touched only when its state changes.
  flag = on;
}

void UIManager::LowAltitude(bool on) {
  SetAlert("container_low_altitude", on, warning_altitude_active_);
}
void UIManager::LowSpeedAlert(bool on) {
  SetAlert("container_low_speed", on, warning_speed_active_);
}
void UIManager::HighAltitudeAlert(bool on) {
  SetAlert("container_high_altitude", on, warning_highaltitude_active_);
}
void UIManager::OutOfMapAlert(bool on) {
  SetAlert("container_outofmap", on, warning_outofmap_active_);
}

// Sets the opening state for the current game mode. It relies on Bind having run and on the
// figures handle being set, because without figures the plane counts as starting on the ground.
void UIManager::Init() {
  SetActive("container_missile_alert", false);
  SetActive("container_warning", false);
  SetActive("container_low_altitude", false);
  UpdateMobileControlsScheme();

  const Settings::GameModes mode = Settings::gameMode;
  // The ordinary opening applies in each mode but a campaign whose tutorial step is still 0. That
  // case opens pop-up 0 and hides the main panels beneath it.
  if (Settings::GetTutorial() != 0 || mode != Settings::GameModes::Campaign) {
    const FlightFigures* numbers = figures.Get();
    const bool from_air = numbers != nullptr && numbers->SpawnFromAir();
    SetActive("btn_launch", !from_air);
    // On the ground the launch button stands in for the throttle slider, which ShowThrottleSlider
    // can bring back later.
    if (!from_air) {
      SetActive("slider_throttle", false);
    }
  } else {
    SetActive("btn_launch", false);
    if (!tutorial_panels_.empty()) {
      tutorial_panels_[0].Show(false);
    }
    MainPanelsVisibility(false);
  }
  if (mode == Settings::GameModes::Survival) {
    SetActive("txt_best_score", true);
    SetActive("val_best_score", true);
    SetText("val_best_score", std::to_string(Settings::GetBestSurvivalScore()));
  }
  if (mode == Settings::GameModes::Multiplayer) {
    SetActive("container_multiplayer", true);
    SetActive("container_timeleft", false);
    SetActive("container_points", false);
    SetActive("container_targets", false);
  }
  // Gold equal to the cost leaves the button usable; only less than that disables it.
  if (Settings::GetGold() < kContinueCost) {
    if (auto* pay = dynamic_cast<Button*>(Find("btn_continue_coins"))) {
      pay->SetInteractable(false);
    }
  }
  if (auto* tip = dynamic_cast<Label*>(Find("val_tip"))) {
    // Both bounds can be drawn, so the keys run from "tip0" to the one numbered kTipCount - 1.
    std::uniform_int_distribution<int> draw(0, kTipCount - 1);
    tip->SetKey("tip" + std::to_string(draw(tip_random_)));
  }
  if (mode == Settings::GameModes::Multiplayer) {
    SetActive("btn_restart_pause", false);
  }
}

void UIManager::UpdateMobileControlsScheme() {
  const int scheme = Settings::GetControlsMobile();
  // Scheme 0 shows the virtual stick and 1 the recalibrate button. Another stored value leaves
  // both widgets as they are.
  if (scheme == 0 || scheme == 1) {
    SetActive("virtualJoystick", scheme == 0);
    SetActive("btn_recalibrate", scheme == 1);
  }
}

void UIManager::MainPanelsVisibility(bool shown) {
  for (FlyPanel& panel : main_panels_) {
    shown ? panel.Show(false) : panel.Hide(false);
  }
  // Showing the panels brings the display back only in a view that has it.
  if (!shown || view_shows_display_) {
    ShowInstrumentDisplay(shown);
  }
}

void UIManager::HUDVisibility(bool on) {
  // Remembered so that MainPanelsVisibility can restore the right state after a pause or a
  // tutorial pop-up.
  view_shows_display_ = on;
  ShowInstrumentDisplay(on);
}

void UIManager::ShowInstrumentDisplay(bool on) const {
  if (Object* display = uiHUD_gameobject.Get()) {
    display->SetActive(on);
  }
}

void UIManager::Pause(bool on) {
  PlayState::paused = on;
  // Resuming always restores normal time, also from a slowed tutorial step: the pause button
  // sits on a main panel, which every tutorial pop-up hides.
  Time::Current().SetTimeScale(on ? 0.0 : 1.0);
  MainPanelsVisibility(!on);
  if (on) {
    // Shown before the focus is given, so the resume button is on a visible panel when it is
    // selected.
    pause_panel_.Show(false);
    Focus(Find("btn_resume_pause"));
  } else {
    pause_panel_.Hide(false);
  }
}

void UIManager::ShowWaitingForPlayers(bool shown) {
  SetActive("txt_waiting_for_players", shown);
}

void UIManager::CinematicBars(bool shown) {
  SetActive("cinematic_top", shown);
  SetActive("cinematic_bottom", shown);
  // Scheme 1 starts the calibration countdown each time the bars come up.
  if (shown && Settings::GetControlsMobile() == 1) {
    ShowCalibratingCountdown();
  }
}

void UIManager::ShowCalibratingCountdown() {
  // Without the countdown widget nothing is armed, and so no recalibration follows either.
  if (Find("calibrating_main") == nullptr) {
    return;
  }
  SetActive("calibrating_main", true);
  // Setting 0 arms the countdown in Tick. A call during a running countdown starts it over.
  countdown_elapsed_ = 0.0f;
  SetText("calibrating_countdown", std::to_string(kCalibrationCount));
}

void UIManager::FollowPlane(Handle<FlightController> plane, Handle<VehicleWeapons> arms,
                            Handle<ThumbStick> stick) {
  flight = plane;
  weapons = arms;
  joystick = stick;
}

void UIManager::ResetStick() {
  if (ThumbStick* stick = joystick.Get()) {
    stick->Reset();
  }
}

void UIManager::ShowTutorial(int tut, bool stop_time) {
  // The number comes from the caller and the list is as long as the screen's pop-ups, so it is
  // checked before indexing.
  if (tut < 0 || static_cast<size_t>(tut) >= tutorial_panels_.size()) {
    Log::Warning("[UIManager] no tutorial pop-up {0}: the screen has {1}", tut,
                 tutorial_panels_.size());
    return;
  }
  FlyPanel& panel = tutorial_panels_[static_cast<size_t>(tut)];
  panel.Show(false);
  Focus(panel.MainButton());
  // With stop_time false the time scale stays as it was, so a slowdown from an earlier pop-up is
  // not lifted here.
  if (stop_time) {
    Time::Current().SetTimeScale(kTutorialTimeScale);
  }
  ResetStick();
}

// Hides all pop-ups and then goes by the stored step. Past the last step the figures' provider is
// told the tutorial is over. Steps 0 and 1 lead straight into the next pop-up: at step 0, 1 is
// stored and pop-up 1 opens. Steps in between return to normal time and to the flight.
void UIManager::CloseTutorial() {
  for (FlyPanel& panel : tutorial_panels_) {
    panel.Hide(false);
  }
  const int step = Settings::GetTutorial();
  bool show_panels = true;
  if (step > kLastTutorialStepBeforeEnd) {
    Log::Info("[UIManager] FINISHED TUTORIAL");
    if (FlightFigures* numbers = figures.Get()) {
      numbers->TutorialFinished();
    }
  } else if (step == 0 || step == 1) {
    Settings::SetTutorial(step + 1);
    ShowTutorial(step + 1, true);
    // The main panels stay hidden under the pop-up that has just opened.
    show_panels = false;
  } else {
    Time::Current().SetTimeScale(1.0);
  }
  MainPanelsVisibility(show_panels);
  ResetStick();
  if (FlightController* plane = flight.Get()) {
    // A yaw held when the pop-up opened would otherwise go on turning the plane.
    plane->yawInput = 0.0f;
  }
}

void UIManager::ShowJobCompletePanel() {
  FlyPanel& panel = result_panels_[static_cast<int>(ResultPanel::kJobComplete)];
  Widget* next = Find("btnNextMission");
  const FlightFigures* numbers = figures.Get();
  if (next != nullptr) {
    // The last mission of a map has nothing after it; the button goes before the focus is given,
    // so the focus never sits on a hidden button.
    next->SetActive(numbers == nullptr || numbers->MissionId() != kLastMissionOfMap);
  }
  // Must come before the focus is chosen, because FirstActiveButton finds nothing inside a hidden
  // panel.
  panel.Show(false);
  SetActive("rank_container", false);
  Focus(next != nullptr && next->ActiveSelf() ? next : FirstActiveButton(panel.MainObject()));
  Widget* fading = panel.AlphaFade();
  // With nothing to fade there is no finishing callback, so the stars are shown right away.
  if (fading == nullptr) {
    SetActive("rank_container", true);
    return;
  }
  fading->RemoveTweens();
  fading->SetAlpha(0.0f);
  auto& fade = fading->AddTween<TweenAlpha>(0.0f, 1.0f, kCompleteFadeSeconds);
  // Runs on the real clock, so the panel appears even with game time slowed or stopped.
  fade.ignore_time_scale = true;
  // The stars are reached by reference: the tween may outlive this manager with its screen.
  fade.on_finished.Add([ref = WidgetRef(fading), stars = WidgetRef(Find("rank_container"))] {
    if (Widget* done = ref.Get()) {
      done->SetAlpha(1.0f);
    }
    if (Widget* shown = stars.Get()) {
      shown->SetActive(true);
    }
  });
}

void UIManager::StartResultFade(float duration, std::function<void()> behind_cover,
                                ResultPanel which) {
  if (Widget* cover = Find("black_transition")) {
    // A tween left from BlackToTransparent would write the same alpha as the fade's steps.
    cover->RemoveTweens();
    cover->SetActive(true);
    cover->SetAlpha(0.0f);
  }
  // Replaces a fade in progress, and if that one had not reached black its work is dropped. The
  // callback may hold the manager itself, since result_fade_ belongs to it. In the callback the
  // caller's work comes first, so the scene is ready when the panel appears.
  result_fade_ = ResultFade(duration, [this, work = std::move(behind_cover), which] {
    if (work) {
      work();
    }
    result_panels_[static_cast<int>(which)].Show(false);
    if (which == ResultPanel::kJobCompleteMultiplayer) {
      if (ContainerLevelAnim* bar = mp_containerLevelAnim.Get()) {
        bar->Init(kBattleExperience);
      }
    }
    if (which == ResultPanel::kJobFailed) {
      Focus(Find("btn_restart"));
    }
  });
}

void UIManager::FadeInAndOutFail(float duration, std::function<void()> behind_cover) {
  StartResultFade(duration, std::move(behind_cover), ResultPanel::kJobFailed);
}

void UIManager::FadeInAndOutMultiplayer(float duration, std::function<void()> behind_cover) {
  StartResultFade(duration, std::move(behind_cover), ResultPanel::kJobCompleteMultiplayer);
}

void UIManager::BlackToTransparent() {
  Widget* cover = Find("black_transition");
  if (cover == nullptr) {
    return;
  }
  // Dropping old tweens first keeps a repeated call from leaving two fades on the cover.
  cover->RemoveTweens();
  cover->SetActive(true);
  cover->SetAlpha(1.0f);
  auto& fade = cover->AddTween<TweenAlpha>(1.0f, 0.0f, kBlackToTransparentSeconds);
  fade.on_finished.Add([ref = WidgetRef(cover)] {
    if (Widget* done = ref.Get()) {
      done->SetAlpha(0.0f);
    }
  });
}

void UIManager::Show250Container() {
  Widget* reward = Find("container_250");
  if (reward == nullptr) {
    return;
  }
  if (!reward->ActiveSelf()) {
    reward->SetActive(true);
  }
  // The pop-up's own tweens are rewound and played again, so another reward while it is still
  // showing restarts it from the beginning.
  for (const auto& tween : reward->Tweens()) {
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

void UIManager::ShowThrottleSlider(bool shown) {
  SetActive("slider_throttle", shown);
}

void UIManager::ShowLaunchButton(bool shown) {
  SetActive("btn_launch", shown);
}

void UIManager::ShowRespawning(bool respawning) {
  // Four of the seven main panels are switched; the three along the top keep their state during a
  // respawn.
  for (MainPanel which :
       {MainPanel::kMain, MainPanel::kBottomLeft, MainPanel::kBottomRight, MainPanel::kBottom}) {
    FlyPanel& panel = main_panels_[static_cast<int>(which)];
    respawning ? panel.Hide(false) : panel.Show(false);
  }
  SetActive("container_respawning", respawning);
}

// The tutorial pop-ups, the complete and failed panels and the calibration countdown count here.
// The pause panel and the battle result panel do not.
bool UIManager::AnyPanelActiveWithoutPausePanel() const {
  const bool tutorial = std::any_of(tutorial_panels_.begin(), tutorial_panels_.end(),
                                    [](const FlyPanel& panel) { return panel.Active(); });
  const Widget* countdown = Find("calibrating_main");
  return tutorial || Result(ResultPanel::kJobComplete).Active() ||
         Result(ResultPanel::kJobFailed).Active() ||
         (countdown != nullptr && countdown->ActiveSelf());
}

void UIManager::ShowCalibratingTextFor2Seconds() {
  if (Find("calibratingText") == nullptr) {
    return;
  }
  SetActive("calibratingText", true);
  // An end time on the unscaled clock, checked in OnFrame. Calling again while the text is up
  // moves the end further out.
  calibrating_text_until_ = Time::Current().UnscaledTime() + kCalibratingTextSeconds;
}

}  // namespace kestrel::game
