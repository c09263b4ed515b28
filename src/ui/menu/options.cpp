/*
 * Runs the settings panel: it shows stored values, changes them on arrow presses and slider moves,
 * and applies music volume and language at once. OnFrame waits for the interface and then calls
 * Init, which binds the named methods and sliders before filling the widgets. Changes follow one
 * path: read the setting, store the new value, then redraw the label from what was stored. Widgets
 * are looked up by path on use, so an absent one skips its part of the work.
 */
#include "ui/menu/options.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "aircraft/control_widget.h"
#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_root.h"
#include "ui/menu/main_menu.h"

namespace kestrel::game {

namespace {

// The localisation keys of the value texts.
constexpr std::string_view kSimple = "settings_value_simple";
constexpr std::string_view kAdvanced = "settings_value_advanced";
constexpr std::string_view kJoystick = "settings_value_joystick";
constexpr std::string_view kGyro = "settings_value_gyro";
constexpr std::string_view kKmh = "settings_value_kmh";
constexpr std::string_view kMph = "settings_value_mph";
constexpr std::string_view kNo = "settings_value_no";
constexpr std::string_view kYes = "settings_value_yes";
// The stored tier is the index, so the order must stay low to ultra.
constexpr std::array<std::string_view, 4> kTierKeys = {
    "settings_value_low", "settings_value_medium", "settings_value_high", "settings_value_ultra"};
// Graphics and render-scale arrows cycle through LOW, MEDIUM and HIGH only.
constexpr int kCycledTiers = 3;
// The graphics tier may hold one more, set by start-up on the strongest devices.
constexpr int kShownGraphicsTiers = 4;

// One click method per arrow and button, registered on the menu's root.
struct MethodEntry {
  // Must match the method name written on the interface's button.
  std::string_view name;
  // A plain function pointer, which lambdas without captures convert to, so the table can be
  // constexpr.
  void (*call)(Options&);
};

// Two-value settings give Next and Prev the same action, since a flip has no direction. Bind
// registers the whole table, so a new button needs just an entry here.
constexpr std::array kMethods = {
    MethodEntry{"Options.ControlsNext", [](Options& o) { o.ChangeControls(); }},
    MethodEntry{"Options.ControlsPrev", [](Options& o) { o.ChangeControls(); }},
    MethodEntry{"Options.ControlsMobileNext", [](Options& o) { o.ChangeControlsMobile(); }},
    MethodEntry{"Options.ControlsMobilePrev", [](Options& o) { o.ChangeControlsMobile(); }},
    MethodEntry{"Options.MetricsNext", [](Options& o) { o.ChangeMetrics(); }},
    MethodEntry{"Options.MetricsPrev", [](Options& o) { o.ChangeMetrics(); }},
    MethodEntry{"Options.InvertNext", [](Options& o) { o.ChangeInvertedAxis(); }},
    MethodEntry{"Options.InvertPrev", [](Options& o) { o.ChangeInvertedAxis(); }},
    MethodEntry{"Options.GraphicsNext", [](Options& o) { o.ChangeGraphicsNext(); }},
    MethodEntry{"Options.GraphicsPrev", [](Options& o) { o.ChangeGraphicsPrev(); }},
    MethodEntry{"Options.ResolutionNext", [](Options& o) { o.ChangeResolutionNext(); }},
    MethodEntry{"Options.ResolutionPrev", [](Options& o) { o.ChangeResolutionPrev(); }},
    MethodEntry{"Options.SensitivityDown",
                [](Options& o) { o.StepSensitivity(-Options::kSliderStep); }},
    MethodEntry{"Options.SensitivityUp",
                [](Options& o) { o.StepSensitivity(Options::kSliderStep); }},
    MethodEntry{"Options.MusicDown", [](Options& o) { o.StepMusic(-Options::kSliderStep); }},
    MethodEntry{"Options.MusicUp", [](Options& o) { o.StepMusic(Options::kSliderStep); }},
    MethodEntry{"Options.LanguageEnglish", [](Options& o) { o.SetLanguageEnglish(); }},
    MethodEntry{"Options.LanguagePortuguese", [](Options& o) { o.SetLanguagePortuguese(); }},
    MethodEntry{"Options.LanguageItalian", [](Options& o) { o.SetLanguageItalian(); }},
    MethodEntry{"Options.LanguageFrench", [](Options& o) { o.SetLanguageFrench(); }},
    MethodEntry{"Options.LanguageGerman", [](Options& o) { o.SetLanguageGerman(); }},
    MethodEntry{"Options.LanguageSpanish", [](Options& o) { o.SetLanguageSpanish(); }},
    MethodEntry{"Options.LanguageTurkish", [](Options& o) { o.SetLanguageTurkish(); }},
    MethodEntry{"Options.LanguageIndonesian", [](Options& o) { o.SetLanguageIndonesian(); }},
    MethodEntry{"Options.LanguageJapanese", [](Options& o) { o.SetLanguageJapanese(); }},
    MethodEntry{"Options.LanguageHindi", [](Options& o) { o.SetLanguageHindi(); }},
};

// The stored language names the panel accepts and the table each one selects. Older saves
// wrote "Brazilian" for the Portuguese texts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kSavedLanguages = {{
    {"English", "English"},
    {"Italian", "Italian"},
    {"French", "French"},
    {"German", "German"},
    {"Spanish", "Spanish"},
    {"Portuguese", "Portuguese"},
    {"Brazilian", "Portuguese"},
    {"Turkish", "Turkish"},
    {"Indonesian", "Indonesian"},
    {"Japanese", "Japanese"},
    {"Hindi", "Hindi"},
}};

// Flips a two-value setting: anything but 0 counts as on and becomes 0.
int Toggled(int stored) {
  return stored != 0 ? 0 : 1;
}

// A tier after one arrow press; values outside the cycle stay as they are.
int Cycled(int stored, int step) {
  // Arrow presses leave the ultra graphics tier, 3, in place instead of wrapping it to a lower
  // one.
  if (stored < 0 || stored >= kCycledTiers) {
    return stored;
  }
  // Adding kCycledTiers keeps the remainder from going negative: from 0 with step -1, (0 - 1 + 3)
  // % 3 = 2. Going up from 2, (2 + 1 + 3) % 3 = 0.
  return (stored + step + kCycledTiers) % kCycledTiers;
}

}  // namespace

// The sliders belong to the interface and may outlive this panel, so its listeners are taken off
// them. The root's methods stay registered but hold a handle and do nothing afterwards.
Options::~Options() {
  UnbindSliders();
}

// Returns the linked screen, or looks it up on the menu object and keeps it in `screen` for later
// calls. Null while neither exists.
UiScreenComponent* Options::ScreenHost() {
  if (UiScreenComponent* host = screen.Get()) {
    return host;
  }
  if (Object* menu = GetWorld().Find(kMenuObject)) {
    screen = menu->GetComponent<UiScreenComponent>();
  }
  return screen.Get();
}

// Null until the screen has built its interface, which is what OnFrame waits for.
UiRoot* Options::MenuRoot() {
  const UiScreenComponent* host = ScreenHost();
  return host != nullptr && host->Screen() != nullptr ? host->Screen()->Root() : nullptr;
}

Localization* Options::MenuLocalization() {
  const UiRoot* root = MenuRoot();
  return root != nullptr ? root->GetLocalization() : nullptr;
}

Widget* Options::FindWidget(std::string_view path) {
  // Called for its side effect of filling `screen`, which the next line reads.
  ScreenHost();
  return FindScreenWidget(screen, path);
}

void Options::OnFrame() {
  // The screen builds its interface at its own start, which may come after ours.
  if (!Bound() && MenuRoot() != nullptr) {
    Init();
  }
}

// Connects the panel to the current root once. A repeated call with the same root returns early,
// so listeners are not added twice; a new root gets a fresh set.
void Options::Bind() {
  UiRoot* root = MenuRoot();
  if (root == nullptr || bound_root_.Get() == root) {
    return;
  }
  // Listeners from an earlier root are dropped before their references are overwritten below;
  // otherwise they could no longer be removed.
  UnbindSliders();
  // Callbacks hold a handle instead of this, because the root and sliders can call them after the
  // panel is destroyed.
  const Handle<Options> self(this);
  for (const MethodEntry& entry : kMethods) {
    root->RegisterMethod(std::string(entry.name), [self, call = entry.call] {
      if (Options* options = self.Get()) {
        call(*options);
      }
    });
  }
  // The cast yields null both for a missing widget and for one that is not a slider, so either
  // case counts as lacking.
  if (auto* slider = dynamic_cast<Slider*>(FindWidget(sliderSensitivity))) {
    sensitivity_widget_ = slider->Ref();
    sensitivity_listener_ = slider->on_change.Add([self](float) {
      if (Options* options = self.Get()) {
        options->SetSensitivity();
      }
    });
  }
  if (auto* slider = dynamic_cast<Slider*>(FindWidget(sliderMusic))) {
    music_widget_ = slider->Ref();
    music_listener_ = slider->on_change.Add([self](float) {
      if (Options* options = self.Get()) {
        options->SetMusic();
      }
    });
  }
  // Logged once per panel. When both sliders are missing, the message names the sensitivity one.
  if ((!sensitivity_widget_ || !music_widget_) && !warned_missing_) {
    warned_missing_ = true;
    Log::Warning("[Options] the menu interface lacks the slider \"{0}\"",
                 !sensitivity_widget_ ? sliderSensitivity : sliderMusic);
  }
  // Recorded last, as the mark that this root has been handled, even if a slider was missing.
  bound_root_ = root->Ref();
}

// Works through the references, so a slider already destroyed with its interface is skipped.
// Clearing them makes a second call harmless, as when Bind and later the destructor both run it.
void Options::UnbindSliders() {
  if (auto* slider = dynamic_cast<Slider*>(sensitivity_widget_.Get())) {
    slider->on_change.Remove(sensitivity_listener_);
  }
  if (auto* slider = dynamic_cast<Slider*>(music_widget_.Get())) {
    slider->on_change.Remove(music_listener_);
  }
  sensitivity_widget_ = WidgetRef();
  music_widget_ = WidgetRef();
}

// Brings the whole panel in line with the stored settings. It can be called again at will, because
// Bind ignores a root it already knows.
void Options::Init() {
  Bind();
  ShowMetrics();
  ShowValue(controls, Settings::GetControls() != 0 ? kAdvanced : kSimple);
  ShowValue(inputLabel, Settings::GetControlsMobile() != 0 ? kGyro : kJoystick);
  ShowValue(invertPitch, Settings::GetInvertedAxis() != 0 ? kYes : kNo);
  ShowGraphics();
  ShowResolution();
  // Read before the sliders are touched, so the value set below is the stored one and not
  // something a slider callback left behind.
  const float music = Settings::GetMusicVolume();
  if (auto* slider = dynamic_cast<Slider*>(FindWidget(sliderSensitivity))) {
    slider->SetValue(Settings::GetSensitivity());
  }
  if (auto* slider = dynamic_cast<Slider*>(FindWidget(sliderMusic))) {
    slider->SetValue(music);
  }
  // Uses what the slider actually holds, or the stored volume when there is no slider, so the
  // theme gets its volume either way.
  SetMusicVolume(SliderValue(sliderMusic, music));
  SetSavedLanguage();
}

// Sets a localisation key, not finished text, so the label's wording is left to the localisation
// tables.
void Options::ShowValue(std::string_view path, std::string_view key) {
  if (auto* label = dynamic_cast<Label*>(FindWidget(path))) {
    label->SetKey(key);
  }
}

void Options::ShowMetrics() {
  // 0 means km/h; other values mean mph.
  ShowValue(metrics, Settings::GetSpeed() != 0 ? kMph : kKmh);
}

// Accepts tiers 0 to 3, so the ultra tier has a text although the arrows cannot reach it. A value
// outside leaves the label unchanged.
void Options::ShowGraphics() {
  const int tier = Settings::GetDeviceRange();
  if (tier >= 0 && tier < kShownGraphicsTiers) {
    ShowValue(graphics, kTierKeys[static_cast<size_t>(tier)]);
  }
}

// Accepts 0 to 2 only: render scale has no ultra tier, and 3 leaves the label as it was.
void Options::ShowResolution() {
  const int tier = Settings::GetResolution();
  if (tier >= 0 && tier < kCycledTiers) {
    ShowValue(resolution, kTierKeys[static_cast<size_t>(tier)]);
  }
}

void Options::ChangeControls() {
  Settings::SetControls(Toggled(Settings::GetControls()));
  // Read back from Settings, so the label shows what was stored.
  ShowValue(controls, Settings::GetControls() != 0 ? kAdvanced : kSimple);
}

void Options::ChangeControlsMobile() {
  Settings::SetControlsMobile(Toggled(Settings::GetControlsMobile()));
  ShowValue(inputLabel, Settings::GetControlsMobile() != 0 ? kGyro : kJoystick);
}

void Options::ChangeMetrics() {
  Settings::SetSpeed(Toggled(Settings::GetSpeed()));
  // Start-up picks the unit from the system's region until the player has chosen one.
  Settings::SetMetricsManual(1);
  ShowMetrics();
}

void Options::ChangeInvertedAxis() {
  Settings::SetInvertedAxis(Toggled(Settings::GetInvertedAxis()));
  ShowValue(invertPitch, Settings::GetInvertedAxis() != 0 ? kYes : kNo);
}

void Options::ChangeGraphicsNext() {
  Settings::SetDeviceRange(Cycled(Settings::GetDeviceRange(), 1));
  // Start-up stops choosing the tier from the device's memory once the player touched it.
  Settings::SetDeviceRangeManual(1);
  ShowGraphics();
}

void Options::ChangeGraphicsPrev() {
  // The manual mark is set here as well, since a step down is as much a player's choice as a step
  // up.
  Settings::SetDeviceRange(Cycled(Settings::GetDeviceRange(), -1));
  Settings::SetDeviceRangeManual(1);
  ShowGraphics();
}

void Options::ChangeResolutionNext() {
  Settings::SetResolution(Cycled(Settings::GetResolution(), 1));
  // Marks the value as chosen by hand, separately from the graphics tier's own mark.
  Settings::SetResolutionManual(1);
  ShowResolution();
}

void Options::ChangeResolutionPrev() {
  Settings::SetResolution(Cycled(Settings::GetResolution(), -1));
  Settings::SetResolutionManual(1);
  ShowResolution();
}

// The fallback covers a missing slider as well as a path that leads to another kind of widget.
float Options::SliderValue(std::string_view path, float fallback) {
  const auto* slider = dynamic_cast<const Slider*>(FindWidget(path));
  return slider != nullptr ? slider->Value() : fallback;
}

// Runs on slider changes and after an arrow step, taking the value from the widget, so both routes
// store the same thing.
void Options::SetSensitivity() {
  if (const auto* slider = dynamic_cast<const Slider*>(FindWidget(sliderSensitivity))) {
    Settings::SetSensitivity(slider->Value());
  }
}

void Options::SetMusic() {
  if (const auto* slider = dynamic_cast<const Slider*>(FindWidget(sliderMusic))) {
    Settings::SetMusicVolume(slider->Value());
    // Settings hold the volume for later, while this call changes the theme that is playing now.
    SetMusicVolume(slider->Value());
  }
}

void Options::StepSensitivity(float delta) {
  if (auto* slider = dynamic_cast<Slider*>(FindWidget(sliderSensitivity))) {
    // The slider takes the new value first, and the setter then stores what the slider reports, so
    // a limit applied by the slider carries over to the setting.
    slider->SetValue(slider->Value() + delta);
    // Called directly so that storing does not depend on SetValue raising on_change.
    SetSensitivity();
  }
}

void Options::StepMusic(float delta) {
  if (auto* slider = dynamic_cast<Slider*>(FindWidget(sliderMusic))) {
    slider->SetValue(slider->Value() + delta);
    SetMusic();
  }
}

// Changes the sound alone and stores nothing. The controller is looked up on first need, and a
// missing controller or theme is skipped.
void Options::SetMusicVolume(float volume) {
  if (!mainMenu) {
    if (Object* menu = GetWorld().Find(kMenuObject)) {
      mainMenu = menu->GetComponent<MainMenu>();
    }
  }
  const MainMenu* menu = mainMenu.Get();
  if (menu == nullptr) {
    return;
  }
  if (AudioSource* theme = menu->menu_theme.Get()) {
    theme->SetVolume(volume);
  }
}

// Applies a language picked by the player: the interface-wide choice first, then the menu's own
// tables if built, then the saved profile, and finally the marks, which read the language set just
// before.
void Options::SetLanguage(std::string_view name) {
  Localization::SetInterfaceLanguage(name);
  if (Localization* localization = MenuLocalization()) {
    localization->SetLanguage(name);
  }
  if (PreferenceStore* store = Prefs::Current()) {
    store->SetString(ProfileKeys::kLang.name, name);
  }
  ShowLanguageMarks();
}

// Compares with the language the menu is really using, not the saved name, so the mark is right
// even when the saved name was rejected.
void Options::ShowLanguageMarks() {
  const Localization* localization = MenuLocalization();
  if (localization == nullptr) {
    return;
  }
  for (std::string_view language : kLanguageNames) {
    // The path is the prefix followed by the language name, so each mark's widget must end in a
    // name from kLanguageNames.
    if (Widget* mark = FindWidget(languageMark + std::string(language))) {
      mark->SetActive(language == localization->Language());
    }
  }
}

// Restores the saved language without writing to the store. A saved "Brazilian" therefore selects
// the Portuguese texts but stays in the profile until the player picks a language.
void Options::SetSavedLanguage() {
  ShowMetrics();
  PreferenceStore* store = Prefs::Current();
  const std::string saved =
      store != nullptr ? store->GetString(ProfileKeys::kLang.name, ProfileKeys::kLang.default_value)
                       : std::string(ProfileKeys::kLang.default_value);
  // Never chosen: start-up may have taken the system's language, which stays.
  if (!saved.empty()) {
    // The match is exact, including case; "english" would be reported as unknown.
    const auto* match = std::find_if(kSavedLanguages.begin(), kSavedLanguages.end(),
                                     [&](const auto& entry) { return entry.first == saved; });
    if (match == kSavedLanguages.end()) {
      Log::Warning(
          "[Options] profile key \"{0}\" holds \"{1}\", not an interface language; the "
          "language stays as it is",
          ProfileKeys::kLang.name, saved);
    } else {
      Localization::SetInterfaceLanguage(match->second);
      if (Localization* localization = MenuLocalization()) {
        localization->SetLanguage(match->second);
      }
    }
  }
  // Runs in every case, so the marks also follow a language that start-up took from the system.
  ShowLanguageMarks();
}

// The name passed here and in the setters below is saved as it stands, so it must also be a key in
// kSavedLanguages to be accepted at the next start.
void Options::SetLanguageEnglish() {
  SetLanguage("English");
}
void Options::SetLanguagePortuguese() {
  SetLanguage("Portuguese");
}
void Options::SetLanguageItalian() {
  SetLanguage("Italian");
}
void Options::SetLanguageFrench() {
  SetLanguage("French");
}
void Options::SetLanguageGerman() {
  SetLanguage("German");
}
void Options::SetLanguageSpanish() {
  SetLanguage("Spanish");
}
void Options::SetLanguageTurkish() {
  SetLanguage("Turkish");
}
void Options::SetLanguageIndonesian() {
  SetLanguage("Indonesian");
}
void Options::SetLanguageJapanese() {
  SetLanguage("Japanese");
}
void Options::SetLanguageHindi() {
  SetLanguage("Hindi");
}

}  // namespace kestrel::game
