#include "ui/flight/ui_manager.h"

#include <string>

#include "core/play_state.h"
#include "core/settings.h"
#include "platform/core/object.h"
#include "platform/time/game_time.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "ui/flight/hud_format.h"

namespace kestrel::game {

namespace {

constexpr std::array<std::string_view, 7> kMainPanelNames = {
    "Panel_Main",        "Panel_TopLeft",    "Panel_TopRight", "Panel_Top",
    "Panel_BottomRight", "Panel_BottomLeft", "Panel_Bottom"};

constexpr float kCalibratingTextSeconds = 2.0f;

}  // namespace

void UIManager::OnStart() {
  kmh = Settings::GetSpeed() == 0;
  ShowSpeedUnit();
}

void UIManager::OnFrame() {
  if (!root_) {
    UiScreenComponent* host = screen.Get();
    if (host == nullptr) {
      host = GetObject().GetComponent<UiScreenComponent>();
    }
    if (host != nullptr && host->Screen() != nullptr && host->Screen()->Root() != nullptr) {
      Bind(host->Screen()->Root());
    }
  }
  const GameTime& time = Time::Current();
  if (calibrating_text_until_ >= 0.0 && time.UnscaledTime() >= calibrating_text_until_) {
    SetActive("calibratingText", false);
    calibrating_text_until_ = -1.0;
  }
  if (PlayState::Running()) {
    Refresh(time.Time(), static_cast<float>(time.DeltaTime()));
  }
}

void UIManager::Bind(UiRoot* root) {
  root_ = WidgetRef(root);
  for (size_t i = 0; i < kMainPanelNames.size(); ++i) {
    Widget* panel = Find(kMainPanelNames[i]);
    main_panels_[i] = FlyPanel(panel, panel, false);
  }
  Widget* pause = Find("Panel_Pause");
  pause_panel_ = FlyPanel(pause, pause, true);
  if (root != nullptr) {
    root->RegisterMethod("Pause", [this] { Pause(true); });
    root->RegisterMethod("Resume", [this] { Pause(false); });
  }
  ShowSpeedUnit();
}

void UIManager::ShowSpeedUnit() const {
  if (auto* caption = dynamic_cast<Label*>(Find("container_speed_caption"))) {
    caption->SetKey(kmh ? "hud_speed_kmh" : "hud_speed_mph");
  }
}

Widget* UIManager::Find(std::string_view name) const {
  Widget* root = root_.Get();
  return root != nullptr ? root->FindDescendant(name) : nullptr;
}

void UIManager::SetText(std::string_view label, const std::string& text) const {
  if (auto* widget = dynamic_cast<Label*>(Find(label))) {
    widget->SetText(text);
  }
}

void UIManager::SetActive(std::string_view name, bool active) const {
  if (Widget* widget = Find(name)) {
    widget->SetActive(active);
  }
}

void UIManager::Refresh(double game_time, float game_dt) {
  if (const FlightController* plane = flight.Get()) {
    SetText("val_speed", std::to_string(DisplayedSpeed(plane->Speed(), kmh)));
    SetText("val_altitude", std::to_string(DisplayedSpeed(plane->Altitude(), true)));
    SetText("val_throttle", std::to_string(DisplayedSpeed(plane->throttle * 100.0f, true)) + "%");
    if (updateSliderThrottle) {
      if (auto* slider = dynamic_cast<Slider*>(Find("slider_throttle"))) {
        slider->SetValue(plane->throttle);
      }
    }
  }
  const VehicleWeapons* arms = weapons.Get();
  if (arms != nullptr) {
    const HealthBand band = HealthBandOf(arms->Health());
    if (Widget* health = Find("plane_health")) {
      health->SetColor(band == HealthBand::kFull     ? health_color_full
                       : band == HealthBand::kMedium ? health_color_med
                                                     : health_color_low);
    }
  }
  if (const FlightFigures* numbers = figures.Get()) {
    SetText("val_machinegun", std::to_string(numbers->MachineGunRounds()));
    SetText("val_missiles", std::to_string(numbers->MissilesLeft()));
    SetText("val_flares",
            std::to_string(numbers->FlaresLeft()) + "/" + std::to_string(numbers->FlaresTotal()));
    if (std::optional<int> targets = numbers->TargetsLeft()) {
      SetText("val_targets", std::to_string(*targets));
    }
    if (arms != nullptr) {
      SetText("val_damage", FormatDamage(arms->Health(), numbers->InitHealth()));
    }
    SetText("val_timeleft", FormatTimeHundredths(numbers->TotalTimeLeft()));
    SetText("val_points", FormatPoints(numbers->CurrentPoints()));
  }
  const bool any_alert = warning_altitude_active_ || warning_highaltitude_active_ ||
                         warning_speed_active_ || warning_outofmap_active_;
  Blink(Find("container_warning"), any_alert, game_time, last_update_warning_);
  Blink(Find("container_missile_alert"), missile_alert_, game_time, last_update_missilealert_);
  fps_delta_time_ = SmoothFrameTime(fps_delta_time_, game_dt);
  SetText("val_fps", std::to_string(DisplayedFrameRate(fps_delta_time_)));
}

void UIManager::Blink(Widget* sign, bool any_on, double now, double& last_toggle) {
  if (sign == nullptr) {
    return;
  }
  if (!any_on) {
    if (sign->ActiveSelf()) {
      sign->SetActive(false);
    }
    return;
  }
  if (now - last_toggle > kBlinkSeconds) {
    sign->SetActive(!sign->ActiveSelf());
    last_toggle = now;
  }
}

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

void UIManager::Init() {
  SetActive("container_missile_alert", false);
  SetActive("container_warning", false);
  SetActive("container_low_altitude", false);
  UpdateMobileControlsScheme();
}

void UIManager::UpdateMobileControlsScheme() {
  const int scheme = Settings::GetControlsMobile();
  if (scheme == 0 || scheme == 1) {
    SetActive("virtualJoystick", scheme == 0);
    SetActive("btn_recalibrate", scheme == 1);
  }
}

void UIManager::MainPanelsVisibility(bool shown) {
  for (FlyPanel& panel : main_panels_) {
    shown ? panel.Show(false) : panel.Hide(false);
  }
}

void UIManager::Pause(bool on) {
  PlayState::paused = on;
  // Resuming always restores normal time, also from a slowed tutorial step: the pause button
  // sits on a main panel, which every tutorial pop-up hides.
  Time::Current().SetTimeScale(on ? 0.0 : 1.0);
  MainPanelsVisibility(!on);
  if (on) {
    pause_panel_.Show(false);
    if (auto* root = dynamic_cast<UiRoot*>(root_.Get())) {
      root->SetFocus(Find("btn_resume_pause"));
    }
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
}

// The tilt countdown box comes with the calibration overlay; until then there is nothing to
// count down on.
void UIManager::ShowCalibratingCountdown() {}

void UIManager::ShowLaunchButton(bool shown) {
  SetActive("btn_launch", shown);
}

void UIManager::ShowRespawning(bool respawning) {
  for (MainPanel which :
       {MainPanel::kMain, MainPanel::kBottomLeft, MainPanel::kBottomRight, MainPanel::kBottom}) {
    FlyPanel& panel = main_panels_[static_cast<int>(which)];
    respawning ? panel.Hide(false) : panel.Show(false);
  }
  SetActive("container_respawning", respawning);
}

bool UIManager::AnyPanelActiveWithoutPausePanel() const {
  const Widget* countdown = Find("calibrating_main");
  return countdown != nullptr && countdown->ActiveSelf();
}

void UIManager::ShowCalibratingTextFor2Seconds() {
  if (Find("calibratingText") == nullptr) {
    return;
  }
  SetActive("calibratingText", true);
  calibrating_text_until_ = Time::Current().UnscaledTime() + kCalibratingTextSeconds;
}

}  // namespace kestrel::game
