#pragma once
// Options: the menu's settings panel. Each choice is shown by a label (its value text through a
// localisation key, so it follows the language) or a slider, and every change is stored in the
// profile at once; the gameplay scene reads the stored values when the next game is built. The
// music volume and the language act at once: the volume on the menu's music, the language on
// the menu interface's text tables (every keyed label relabels itself) and as the interface
// language the next scenes' screens open in.
//
// Init fills the labels and sliders from the profile, sets the music volume and applies the saved
// language; the menu calls it on each arrival, and Options calls it itself the first frame the
// menu interface is built, so the panel is filled even before the menu does so. At that point
// it also binds the sliders' change messages and registers its button methods on the menu's
// root: "Options.<Row>Next" and "Options.<Row>Prev" for the rows Controls, ControlsMobile,
// Metrics, Invert, Graphics and Resolution; "Options.SensitivityDown/Up" and
// "Options.MusicDown/Up" (one kSliderStep, the pad's way to move a slider); and
// "Options.Language<Name>" for each of the ten languages ("Options.LanguageHindi").
//
// Widget fields are paths or names below the menu interface's root (aircraft/control_widget.h);
// `screen` is looked up on the object named "MainMenu" when empty, `mainMenu` too. A missing
// widget, screen or menu is skipped, never a crash. The graphics tiers are only stored: the
// graphics settings of the next game read them.

#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/ui_screen_component.h"
#include "platform/ui/widget.h"

namespace kestrel {
class Localization;
class UiRoot;
}  // namespace kestrel

namespace kestrel::game {

class MainMenu;

class Options : public Component {
 public:
  // The object that carries the menu's interface and controller.
  static constexpr std::string_view kMenuObject = "MainMenu";
  // How far the pad's "-" and "+" buttons move a slider.
  static constexpr float kSliderStep = 0.1f;

  Handle<MainMenu> mainMenu;
  Handle<UiScreenComponent> screen;

  // Widget paths (see above).
  std::string metrics = "val_settings_metrics";
  std::string controls = "val_settings_controls";
  std::string inputLabel = "val_settings_input";
  std::string invertPitch = "val_settings_invert";
  std::string graphics = "val_settings_graphics";
  std::string resolution = "val_settings_resolution";
  std::string sliderSensitivity = "slider_settings_sensitivity";
  std::string sliderMusic = "slider_settings_music";
  // Followed by a language name ("mark_settings_lang_Hindi"): the mark shown on the button of
  // the language in use.
  std::string languageMark = "mark_settings_lang_";

  ~Options() override;

  void Init();

  // Two-value settings: either arrow switches to the other value.
  void ChangeControls();
  void ChangeControlsMobile();
  void ChangeMetrics();
  void ChangeInvertedAxis();
  // Three-value cycles; a stored value outside them (a 3 for the graphics tier) is kept.
  void ChangeGraphicsNext();
  void ChangeGraphicsPrev();
  void ChangeResolutionNext();
  void ChangeResolutionPrev();

  // The sliders' change handlers: store the slider's value (the music also sets the volume).
  void SetSensitivity();
  void SetMusic();
  // The pad's way to move a slider: one step down or up, then the same as the handler.
  void StepSensitivity(float delta);
  void StepMusic(float delta);

  void SetSavedLanguage();
  void SetLanguageEnglish();
  void SetLanguagePortuguese();
  void SetLanguageItalian();
  void SetLanguageFrench();
  void SetLanguageGerman();
  void SetLanguageSpanish();
  void SetLanguageTurkish();
  void SetLanguageIndonesian();
  void SetLanguageJapanese();
  void SetLanguageHindi();

  // True once the methods are registered and the sliders bound on the built interface.
  bool Bound() const { return bound_root_.Get() != nullptr; }

  void OnFrame() override;

 private:
  UiScreenComponent* ScreenHost();
  UiRoot* MenuRoot();
  Localization* MenuLocalization();
  Widget* FindWidget(std::string_view path);
  void Bind();
  void UnbindSliders();
  void ShowValue(std::string_view path, std::string_view key);
  void ShowMetrics();
  void ShowGraphics();
  void ShowResolution();
  float SliderValue(std::string_view path, float fallback);
  void SetMusicVolume(float volume);
  void SetLanguage(std::string_view name);
  void ShowLanguageMarks();

  WidgetRef bound_root_;
  WidgetRef sensitivity_widget_;
  WidgetRef music_widget_;
  UiListenerId sensitivity_listener_ = 0;
  UiListenerId music_listener_ = 0;
  bool warned_missing_ = false;
};

}  // namespace kestrel::game
