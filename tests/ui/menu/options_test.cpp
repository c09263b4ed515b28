#include "ui/menu/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "aircraft/control_mapping.h"
#include "core/profile_keys.h"
#include "core/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/scene/resources.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen.h"
#include "platform/ui/ui_screen_component.h"
#include "support/flight_fixture.h"
#include "ui/flight/flight_interface_kinds.h"
#include "ui/flight/ui_manager.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/menu_kinds.h"

namespace kestrel::game {
namespace {

// The menu as its scene file wires it: the interface on the object named "MainMenu", the
// settings controller on an object of its own with every field left empty, so it finds the
// interface and the menu by their look-up rules. Only the settings panel is shown, as the menu
// does when the player opens it.
class SettingsPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterMenuKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }
  void TearDown() override { Localization::SetInterfaceLanguage("English"); }

  // Builds the menu and runs its first frame, in which the panel fills itself from the profile.
  void Arrive() {
    Object& menu = sky.world.CreateObject("MainMenu");
    screen = menu.AddComponent<UiScreenComponent>();
    screen->layout = "scenes/MainMenu";
    options = sky.world.CreateObject("Options").AddComponent<Options>();
    sky.Frames(1);
    ASSERT_NE(screen->Screen(), nullptr);
    root = screen->Screen()->Root();
    ASSERT_NE(root, nullptr);
    for (const auto& child : root->Children()) {
      child->SetActive(child->Name() == "Panel_Settings");
    }
  }

  Localization& Tables() const { return screen->Screen()->GetLocalization(); }
  Label* LabelAt(const char* name) const {
    return dynamic_cast<Label*>(root->FindDescendant(name));
  }
  std::string Key(const char* name) const {
    const Label* label = LabelAt(name);
    return label != nullptr ? label->Key() : std::string("<missing ") + name + ">";
  }
  std::string Text(const char* name) const {
    const Label* label = LabelAt(name);
    return label != nullptr ? label->Text() : std::string("<missing ") + name + ">";
  }
  Slider* SliderAt(const char* name) const {
    return dynamic_cast<Slider*>(root->FindDescendant(name));
  }
  void Click(const std::string& method) const { EXPECT_TRUE(root->InvokeMethod(method)) << method; }
  // A press and release of the pointer at a fraction of a slider's length, as the player's
  // finger would.
  void Tap(const Slider& slider, float fraction) const {
    const UiRect rect = slider.LocalRect();
    const Vector2 pixel = root->InterfaceToScreen(
        slider.LocalToInterface({rect.x + rect.w * fraction, rect.y + rect.h * 0.5f}));
    root->PointerDown(1, pixel);
    root->PointerUp(1, pixel);
  }
  std::string StoredLanguage() const {
    return sky.store.GetString(ProfileKeys::kLang.name, ProfileKeys::kLang.default_value);
  }

  testing::FlightSky sky;
  UiScreenComponent* screen = nullptr;
  Options* options = nullptr;
  UiRoot* root = nullptr;
};

TEST_F(SettingsPanel, ArrivalShowsEveryStoredChoiceWithoutWritingItBack) {
  Settings::SetSpeed(1);
  Settings::SetControls(0);
  Settings::SetControlsMobile(1);
  Settings::SetInvertedAxis(1);
  Settings::SetDeviceRange(3);
  Settings::SetResolution(0);
  Settings::SetSensitivity(0.2f);
  Settings::SetMusicVolume(0.35f);
  Arrive();
  ASSERT_TRUE(options->Bound());
  EXPECT_EQ(Key("val_settings_metrics"), "settings_value_mph");
  EXPECT_EQ(Key("val_settings_controls"), "settings_value_simple");
  EXPECT_EQ(Key("val_settings_input"), "settings_value_gyro");
  EXPECT_EQ(Key("val_settings_invert"), "settings_value_yes");
  EXPECT_EQ(Key("val_settings_graphics"), "settings_value_ultra");
  EXPECT_EQ(Key("val_settings_resolution"), "settings_value_low");
  EXPECT_EQ(Text("val_settings_graphics"), Tables().Get("settings_value_ultra"));
  ASSERT_NE(SliderAt("slider_settings_sensitivity"), nullptr);
  ASSERT_NE(SliderAt("slider_settings_music"), nullptr);
  EXPECT_FLOAT_EQ(SliderAt("slider_settings_sensitivity")->Value(), 0.2f);
  EXPECT_FLOAT_EQ(SliderAt("slider_settings_music")->Value(), 0.35f);
  // Filling the sliders is not a change by the player: nothing is stored again.
  EXPECT_FLOAT_EQ(Settings::GetSensitivity(), 0.2f);
  EXPECT_EQ(Settings::GetMetricsManual(), 0);
  EXPECT_EQ(Settings::GetDeviceRangeManual(), 0);
  EXPECT_EQ(Settings::GetResolutionManual(), 0);

  // A tier the panel has no text for leaves the label as it was.
  const std::string before = Key("val_settings_graphics");
  Settings::SetDeviceRange(9);
  Settings::SetResolution(-1);
  const std::string resolution_before = Key("val_settings_resolution");
  options->Init();
  EXPECT_EQ(Key("val_settings_graphics"), before);
  EXPECT_EQ(Key("val_settings_resolution"), resolution_before);
}

// Both arrows of a two-value setting switch to the other value; a stored value that is neither
// (an old save's 5) counts as the second one.
TEST_F(SettingsPanel, TwoValueArrowsSwitchAndTwoPressesReturn) {
  struct Toggle {
    const char* next;
    const char* prev;
    const char* label;
    std::function<int()> get;
    std::function<void(int)> set;
    const char* off_key;
    const char* on_key;
  };
  const std::vector<Toggle> toggles = {
      {"Options.ControlsNext", "Options.ControlsPrev", "val_settings_controls",
       Settings::GetControls, Settings::SetControls, "settings_value_simple",
       "settings_value_advanced"},
      {"Options.ControlsMobileNext", "Options.ControlsMobilePrev", "val_settings_input",
       Settings::GetControlsMobile, Settings::SetControlsMobile, "settings_value_joystick",
       "settings_value_gyro"},
      {"Options.MetricsNext", "Options.MetricsPrev", "val_settings_metrics", Settings::GetSpeed,
       Settings::SetSpeed, "settings_value_kmh", "settings_value_mph"},
      {"Options.InvertNext", "Options.InvertPrev", "val_settings_invert", Settings::GetInvertedAxis,
       Settings::SetInvertedAxis, "settings_value_no", "settings_value_yes"},
  };
  Arrive();
  for (const Toggle& toggle : toggles) {
    SCOPED_TRACE(toggle.next);
    toggle.set(0);
    Click(toggle.next);
    EXPECT_EQ(toggle.get(), 1);
    EXPECT_EQ(Key(toggle.label), toggle.on_key);
    EXPECT_EQ(Text(toggle.label), Tables().Get(toggle.on_key));
    Click(toggle.prev);
    EXPECT_EQ(toggle.get(), 0);
    EXPECT_EQ(Key(toggle.label), toggle.off_key);
    toggle.set(5);
    Click(toggle.prev);
    EXPECT_EQ(toggle.get(), 0);
  }
  // Choosing the unit keeps start-up from choosing it again from the region.
  EXPECT_EQ(Settings::GetMetricsManual(), 1);
}

TEST_F(SettingsPanel, TierArrowsCycleThreeValuesAndKeepOthers) {
  struct Case {
    const char* method;
    int from;
    int to;
    // Empty: the label keeps what it showed.
    const char* key;
  };
  const Case graphics[] = {
      {"Options.GraphicsNext", 0, 1, "settings_value_medium"},
      {"Options.GraphicsNext", 1, 2, "settings_value_high"},
      {"Options.GraphicsNext", 2, 0, "settings_value_low"},
      {"Options.GraphicsPrev", 0, 2, "settings_value_high"},
      {"Options.GraphicsPrev", 1, 0, "settings_value_low"},
      {"Options.GraphicsPrev", 2, 1, "settings_value_medium"},
      {"Options.GraphicsNext", 3, 3, "settings_value_ultra"},
      {"Options.GraphicsPrev", 3, 3, "settings_value_ultra"},
      {"Options.GraphicsNext", -1, -1, ""},
  };
  const Case resolution[] = {
      {"Options.ResolutionNext", 0, 1, "settings_value_medium"},
      {"Options.ResolutionNext", 2, 0, "settings_value_low"},
      {"Options.ResolutionPrev", 0, 2, "settings_value_high"},
      {"Options.ResolutionPrev", 1, 0, "settings_value_low"},
      {"Options.ResolutionNext", 3, 3, ""},
      {"Options.ResolutionPrev", -2, -2, ""},
  };
  Arrive();
  for (const Case& c : graphics) {
    SCOPED_TRACE(std::string(c.method) + " from " + std::to_string(c.from));
    Settings::SetDeviceRange(c.from);
    Settings::SetDeviceRangeManual(0);
    options->Init();
    const std::string before = Key("val_settings_graphics");
    Click(c.method);
    EXPECT_EQ(Settings::GetDeviceRange(), c.to);
    EXPECT_EQ(Key("val_settings_graphics"), *c.key != '\0' ? std::string(c.key) : before);
    EXPECT_EQ(Settings::GetDeviceRangeManual(), 1);
  }
  for (const Case& c : resolution) {
    SCOPED_TRACE(std::string(c.method) + " from " + std::to_string(c.from));
    Settings::SetResolution(c.from);
    Settings::SetResolutionManual(0);
    options->Init();
    const std::string before = Key("val_settings_resolution");
    Click(c.method);
    EXPECT_EQ(Settings::GetResolution(), c.to);
    EXPECT_EQ(Key("val_settings_resolution"), *c.key != '\0' ? std::string(c.key) : before);
    EXPECT_EQ(Settings::GetResolutionManual(), 1);
  }
  for (const char* method : {"Options.GraphicsNext", "Options.GraphicsPrev"}) {
    Settings::SetDeviceRange(0);
    for (int press = 0; press < 3; ++press) {
      Click(method);
    }
    EXPECT_EQ(Settings::GetDeviceRange(), 0) << method;
    EXPECT_EQ(Key("val_settings_graphics"), "settings_value_low") << method;
  }
}

// The music acts at once on the menu's music, which the panel finds on the menu's object; the
// sensitivity is only stored.
TEST_F(SettingsPanel, SlidersStoreThePlayersValueAndTheMusicFollowsAtOnce) {
  Settings::SetMusicVolume(0.7f);
  MainMenu* menu = nullptr;
  AudioSource* theme = nullptr;
  {
    Object& music = sky.world.CreateObject("menu_theme");
    theme = music.AddComponent<AudioSource>();
  }
  Arrive();
  menu = sky.world.Find("MainMenu")->AddComponent<MainMenu>();
  menu->menu_theme = theme;
  options->Init();
  EXPECT_FLOAT_EQ(theme->volume, 0.7f);

  Tap(*SliderAt("slider_settings_music"), 0.0f);
  EXPECT_FLOAT_EQ(SliderAt("slider_settings_music")->Value(), 0.0f);
  EXPECT_FLOAT_EQ(theme->volume, 0.0f);
  EXPECT_FLOAT_EQ(Settings::GetMusicVolume(), 0.0f);
  Click("Options.MusicUp");
  EXPECT_NEAR(theme->volume, Options::kSliderStep, 1e-6f);
  EXPECT_NEAR(Settings::GetMusicVolume(), Options::kSliderStep, 1e-6f);

  Tap(*SliderAt("slider_settings_sensitivity"), 1.0f);
  EXPECT_FLOAT_EQ(Settings::GetSensitivity(), 1.0f);
  Click("Options.SensitivityUp");
  EXPECT_FLOAT_EQ(Settings::GetSensitivity(), 1.0f) << "the slider ends at 1";
  Click("Options.SensitivityDown");
  EXPECT_NEAR(Settings::GetSensitivity(), 1.0f - Options::kSliderStep, 1e-6f);
  EXPECT_NEAR(theme->volume, Options::kSliderStep, 1e-6f);

  // Without the menu (or its music) the volume is still stored.
  sky.world.Destroy(menu);
  sky.Frames(1);
  Click("Options.MusicUp");
  EXPECT_NEAR(Settings::GetMusicVolume(), 2.0f * Options::kSliderStep, 1e-6f);
}

// Every text of the already-built menu follows a switch at once, in each of the ten languages,
// and the choice is stored for the next start.
TEST_F(SettingsPanel, LanguageButtonsRelabelTheBuiltMenuAtOnce) {
  Arrive();
  std::vector<const Label*> keyed;
  std::function<void(const Widget&)> collect = [&](const Widget& widget) {
    if (const auto* label = dynamic_cast<const Label*>(&widget); label && !label->Key().empty()) {
      keyed.push_back(label);
    }
    for (const auto& child : widget.Children()) {
      collect(*child);
    }
  };
  collect(*root);
  ASSERT_FALSE(keyed.empty());
  std::set<std::string> titles;
  for (std::string_view language : kLanguageNames) {
    SCOPED_TRACE(language);
    Click("Options.Language" + std::string(language));
    EXPECT_EQ(Tables().Language(), language);
    EXPECT_EQ(StoredLanguage(), language);
    for (const Label* label : keyed) {
      EXPECT_EQ(label->Text(), Tables().Get(label->Key())) << label->Name();
    }
    for (std::string_view other : kLanguageNames) {
      const Widget* mark = root->FindDescendant("mark_settings_lang_" + std::string(other));
      ASSERT_NE(mark, nullptr) << other;
      EXPECT_EQ(mark->ActiveSelf(), other == language) << other;
    }
    titles.insert(Text("txt_settings_title"));
    EXPECT_EQ(Text("val_settings_controls"), Tables().Get(Key("val_settings_controls")));
  }
  EXPECT_EQ(titles.size(), kLanguageNames.size()) << "a language shows another one's title";
}

// Every text of the panel, in every language and with either value of each choice, stays inside
// its place: one-line texts within their width, the wrapped hint within its height.
TEST_F(SettingsPanel, EveryTextFitsItsPlaceInEveryLanguage) {
  Arrive();
  const Widget* panel = root->FindChild("Panel_Settings");
  ASSERT_NE(panel, nullptr);
  std::vector<const Label*> labels;
  std::function<void(const Widget&)> collect = [&](const Widget& widget) {
    if (const auto* label = dynamic_cast<const Label*>(&widget)) {
      labels.push_back(label);
    }
    for (const auto& child : widget.Children()) {
      collect(*child);
    }
  };
  collect(*panel);
  for (std::string_view language : kLanguageNames) {
    Tables().SetLanguage(language);
    // Both values of the two-value rows, and each tier, are shown once.
    for (int pass = 0; pass < 4; ++pass) {
      for (const char* method :
           {"Options.ControlsNext", "Options.ControlsMobileNext", "Options.MetricsNext",
            "Options.InvertNext", "Options.GraphicsNext", "Options.ResolutionNext"}) {
        Click(method);
      }
      for (const Label* label : labels) {
        const Vector2 text = label->TextSize();
        const Vector2 place = label->Size();
        if (label->Wrap()) {
          EXPECT_LE(text.y, place.y) << language << " " << label->Name() << ": " << label->Text();
        } else {
          EXPECT_LE(text.x, place.x) << language << " " << label->Name() << ": " << label->Text();
        }
      }
    }
  }
}

TEST_F(SettingsPanel, SavedLanguageIsAppliedOnArrival) {
  struct Case {
    const char* saved;
    // The table the menu shows after arrival; empty: the one start-up chose (German here).
    const char* shown;
  };
  const Case cases[] = {
      {"Hindi", "Hindi"}, {"Brazilian", "Portuguese"}, {"Japanese", "Japanese"},
      {"", "German"},     {"../x", "German"},          {"Klingon", "German"},
  };
  Arrive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    Tables().SetLanguage("German");
    sky.store.SetString(ProfileKeys::kLang.name, c.saved);
    LogCapture log;
    options->Init();
    EXPECT_EQ(Tables().Language(), c.shown);
    EXPECT_EQ(Text("txt_settings_title"), Tables().Get("settings_title"));
    EXPECT_EQ(StoredLanguage(), c.saved) << "arrival never rewrites the choice";
    const bool odd = std::string(c.saved) != "" && std::string(c.shown) == "German";
    EXPECT_EQ(log.Contains("\"lang\""), odd);
  }
}

// A stored language holds after a restart: a fresh menu, built from nothing but the profile.
TEST_F(SettingsPanel, ChosenLanguageHoldsAfterARestart) {
  Arrive();
  Click("Options.LanguageHindi");
  sky.world.Destroy(&screen->GetObject());
  sky.world.Destroy(&options->GetObject());
  sky.Frames(1);
  Arrive();
  EXPECT_EQ(Tables().Language(), "Hindi");
  EXPECT_EQ(Text("txt_settings_title"), "सेटिंग्स");
}

// The flight screen of the next game is another table than the menu's: it opens in the chosen
// language, and so does the loading screen after a saved choice is applied on arrival.
TEST_F(SettingsPanel, ChosenLanguageReachesTheNextScenesScreens) {
  Arrive();
  Click("Options.LanguageJapanese");
  const std::string layout = std::string(KESTREL_ASSET_DIR) + "/scenes/FlightInterface.ui.json";
  const std::string tables = std::string(KESTREL_ASSET_DIR) + "/localization";
  {
    UiScreen flight(layout, tables, {1280.0f, 720.0f});
    EXPECT_EQ(flight.GetLocalization().Language(), "Japanese");
  }
  sky.store.SetString(ProfileKeys::kLang.name, "Brazilian");
  options->Init();
  UiScreen flight(layout, tables, {1280.0f, 720.0f});
  EXPECT_EQ(flight.GetLocalization().Language(), "Portuguese");
  ASSERT_NE(flight.Root(), nullptr);
  const auto* caption =
      dynamic_cast<const Label*>(flight.Root()->FindDescendant("container_speed_caption"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->Text(), flight.GetLocalization().Get("hud_speed_kmh"));
  Localization english;
  english.SetLanguage("English");
  english.LoadDirectory(tables);
  EXPECT_NE(caption->Text(), english.Get("hud_speed_kmh"));
}

// The next game reads what the panel stored: the flight screen's speed unit, the flight model's
// control scheme and the controls' pitch inversion, each built after the change as the gameplay
// scene builds them.
TEST_F(SettingsPanel, NextGameReadsTheChangedSettings) {
  RegisterFlightInterfaceKinds();
  Settings::SetSpeed(0);
  Settings::SetControls(1);
  Settings::SetInvertedAxis(0);
  Arrive();
  Click("Options.MetricsNext");
  Click("Options.ControlsPrev");
  Click("Options.InvertNext");

  Object& hud = sky.world.CreateObject("UIManager");
  UIManager* ui = hud.AddComponent<UIManager>();
  NintendoController* controls =
      sky.world.CreateObject("Controls").AddComponent<NintendoController>();
  FlightController& plane = sky.MakeCube();
  plane.Init();
  sky.Frames(1);
  EXPECT_FALSE(ui->kmh);
  EXPECT_TRUE(controls->invertPitch);
  EXPECT_TRUE(plane.simpleControls);
}

// Keys and a pad move along the rows, between each row's arrows and onto the sliders' steps and
// the language buttons; a link that led nowhere would strand the pad's focus.
TEST_F(SettingsPanel, PadNavigationWalksTheRowsAndColumns) {
  struct Move {
    NavigationDirection direction;
    const char* lands_on;
  };
  const Move walk[] = {
      {NavigationDirection::kDown, "btn_settings_input_prev"},
      {NavigationDirection::kDown, "btn_settings_metrics_prev"},
      {NavigationDirection::kDown, "btn_settings_invert_prev"},
      {NavigationDirection::kDown, "btn_settings_graphics_prev"},
      {NavigationDirection::kDown, "btn_settings_resolution_prev"},
      {NavigationDirection::kRight, "btn_settings_resolution_next"},
      {NavigationDirection::kUp, "btn_settings_graphics_next"},
      {NavigationDirection::kLeft, "btn_settings_graphics_prev"},
      {NavigationDirection::kRight, "btn_settings_graphics_next"},
      {NavigationDirection::kRight, "btn_settings_lang_German"},
      {NavigationDirection::kRight, "btn_settings_lang_Spanish"},
      {NavigationDirection::kUp, "btn_settings_lang_French"},
      {NavigationDirection::kUp, "btn_settings_lang_Portuguese"},
      {NavigationDirection::kUp, "btn_settings_music_up"},
      {NavigationDirection::kLeft, "slider_settings_music"},
      {NavigationDirection::kUp, "slider_settings_sensitivity"},
      {NavigationDirection::kLeft, "btn_settings_sensitivity_down"},
      {NavigationDirection::kLeft, "btn_settings_controls_next"},
      {NavigationDirection::kLeft, "btn_settings_controls_prev"},
  };
  Arrive();
  Widget* first = root->FindDescendant("btn_settings_controls_prev");
  ASSERT_NE(first, nullptr);
  root->SetFocus(first);
  for (const Move& move : walk) {
    root->Navigate(move.direction);
    ASSERT_NE(root->Selected(), nullptr);
    ASSERT_EQ(root->Selected()->Name(), move.lands_on);
  }
  // The pad's submit on an arrow is the arrow's click.
  Settings::SetControls(0);
  root->Submit();
  EXPECT_EQ(Settings::GetControls(), 1);
}

// Pieces of the menu may be missing (a scene being built, a trimmed interface): the panel does
// nothing rather than fail, and still stores what the player chose.
TEST(SettingsPanelAlone, WorksWithoutInterfaceOrMenu) {
  RegisterMenuKinds();
  testing::FlightSky sky;
  Options* options = sky.world.CreateObject("Options").AddComponent<Options>();
  sky.Frames(2);
  EXPECT_FALSE(options->Bound());
  Settings::SetSpeed(0);
  options->ChangeMetrics();
  options->ChangeGraphicsNext();
  options->StepMusic(0.5f);
  options->SetMusic();
  options->SetLanguageItalian();
  options->Init();
  EXPECT_EQ(Settings::GetSpeed(), 1);
  EXPECT_EQ(Settings::GetDeviceRange(), 1);
  EXPECT_EQ(sky.store.GetString(ProfileKeys::kLang.name, ""), "Italian");
  EXPECT_EQ(Localization::InterfaceLanguage(), "Italian");
  Localization::SetInterfaceLanguage("English");
}

}  // namespace
}  // namespace kestrel::game
