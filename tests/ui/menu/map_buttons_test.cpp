/*
 * Checks the time and weather picker together with its map tiles on a small test interface. Set-up
 * builds a screen, two tiles and the picker, links them by widget names and steps the world so
 * that they start. The tests then call the picker or the tiles and compare the static Settings,
 * the pairs of on and off indicators and the tiles' tints, which have to agree. Because Settings
 * outlive a test, tear-down puts day and clear weather back.
 */
#include "ui/menu/map_buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "aircraft/control_widget.h"
#include "core/settings.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/menu/menu_kinds.h"

namespace kestrel::game {
namespace {

// The second time and weather picker on a bare interface of indicators and two tiles.
class MapButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Night and rain are the opposite of what the picker should start with, so the first test can
    // tell that the picker itself reset them.
    Settings::timeOfDay = Settings::TimeOfDay::Night;
    Settings::isRaining = true;
    // The resource root and the component kinds are in place before the screen starts and needs
    // its layout.
    Resources::SetRoot(KESTREL_TEST_FIXTURES);
    RegisterUiComponents();
    RegisterMenuKinds();
    world_.MakeCurrent();
    auto* screen = world_.CreateObject("Picker").AddComponent<UiScreenComponent>();
    screen->layout = "ui/WeatherPicker";
    screen_ = screen;
    for (int i = 0; i < 2; ++i) {
      tiles_[i] = world_.CreateObject("Tile" + std::to_string(i)).AddComponent<MapButton>();
      tiles_[i]->screen = screen_;
      tiles_[i]->bg = "tile" + std::to_string(i) + "_bg";
    }
    // Only tile 0 is given a widget to click. The click test below uses it.
    tiles_[0]->widget = "btn_tile0";
    picker_ = world_.CreateObject("MapButtons").AddComponent<MapButtons>();
    picker_->screen = screen_;
    picker_->buttons = {tiles_[0], tiles_[1]};
    picker_->button_select = "btn_select";
    picker_->day_enabled = "day_on";
    picker_->day_disabled = "day_off";
    picker_->sunset_enabled = "sunset_on";
    picker_->sunset_disabled = "sunset_off";
    picker_->night_enabled = "night_on";
    picker_->night_disabled = "night_off";
    picker_->clear_enabled = "clear_on";
    picker_->clear_disabled = "clear_off";
    picker_->rain_enabled = "rain_on";
    picker_->rain_disabled = "rain_off";
    // The screen starts before the picker, as the scene orders them.
    stepper_.Step(2);
  }
  void TearDown() override {
    Resources::Clear();
    Settings::timeOfDay = Settings::TimeOfDay::Day;
    Settings::isRaining = false;
  }

  // A missing widget fails the test and reads as off, so the caller can carry on without touching
  // a null pointer.
  bool On(const std::string& path) {
    const Widget* widget = FindScreenWidget(screen_, path);
    EXPECT_NE(widget, nullptr) << path;
    return widget != nullptr && widget->ActiveSelf();
  }
  // Which time and weather the indicators show, checking each pair is consistent.
  std::string Indicated() {
    // Names are joined in list order, time before weather: with night and rain lit the result is
    // "night+rain". Two times lit at once would add a third name and fail the comparison.
    std::string shown;
    for (const char* name : {"day", "sunset", "night", "clear", "rain"}) {
      const bool on = On(std::string(name) + "_on");
      EXPECT_NE(on, On(std::string(name) + "_off")) << name;
      if (on) {
        shown += shown.empty() ? name : std::string("+") + name;
      }
    }
    return shown;
  }
  // There is no null check here, so the path must name a widget that exists in the layout.
  Color Tint(const std::string& path) { return FindScreenWidget(screen_, path)->GetColor(); }

  // The world has to be declared before the stepper, because members are initialised in this order
  // and the stepper is built from it.
  World world_;
  FrameStepper stepper_{world_};
  Handle<UiScreenComponent> screen_;
  MapButton* tiles_[2] = {};
  MapButtons* picker_ = nullptr;
};

TEST_F(MapButtonsTest, StartsOnAClearDayWhateverWasStored) {
  EXPECT_EQ(Settings::timeOfDay, Settings::TimeOfDay::Day);
  EXPECT_FALSE(Settings::isRaining);
  EXPECT_EQ(Indicated(), "day+clear");
  EXPECT_EQ(Tint("tile0_bg"), tiles_[0]->color_deselected);
}

TEST_F(MapButtonsTest, EachWeatherChoiceSetsTimeThenWeather) {
  // Choices 0 to 2 are day, night and sunset in clear weather, and 3 to 5 are the same times with
  // rain: 4 is 3 + 1, so night with rain. Each of the six valid rows changes both time and weather
  // from the row before. The last two rows expect what choice 2 left, so the order of the table
  // matters.
  struct Case {
    int r;
    Settings::TimeOfDay time;
    bool rain;
    const char* shown;
  };
  const Case cases[] = {
      {4, Settings::TimeOfDay::Night, true, "night+rain"},
      {0, Settings::TimeOfDay::Day, false, "day+clear"},
      {5, Settings::TimeOfDay::Sunset, true, "sunset+rain"},
      {1, Settings::TimeOfDay::Night, false, "night+clear"},
      {3, Settings::TimeOfDay::Day, true, "day+rain"},
      {2, Settings::TimeOfDay::Sunset, false, "sunset+clear"},
      // Outside the six choices: what the case before left.
      {6, Settings::TimeOfDay::Sunset, false, "sunset+clear"},
      {-1, Settings::TimeOfDay::Sunset, false, "sunset+clear"},
  };
  for (const Case& c : cases) {
    picker_->ApplyWeatherChoice(c.r);
    EXPECT_EQ(Settings::timeOfDay, c.time) << c.r;
    EXPECT_EQ(Settings::isRaining, c.rain) << c.r;
    EXPECT_EQ(Indicated(), c.shown) << c.r;
  }
  // The random draw always lands on one of them, with indicators to match.
  for (int i = 0; i < 20; ++i) {
    // The result of a draw is not known in advance, so the test checks only that the indicators
    // name a time and a weather and that the rain shown matches Settings.
    picker_->RandomWeather();
    const std::string shown = Indicated();
    EXPECT_NE(shown.find('+'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("rain") != std::string::npos, Settings::isRaining) << shown;
  }
}

TEST_F(MapButtonsTest, TilesTintAndDeselectingAllShowsTheSelectButton) {
  // The button is hidden first, so that finding it active later can only come from the calls in
  // between.
  FindScreenWidget(screen_, "btn_select")->SetActive(false);
  tiles_[0]->Select();
  tiles_[1]->Select();
  EXPECT_EQ(Tint("tile1_bg"), tiles_[1]->color_selected);
  picker_->DeselectAll();
  EXPECT_EQ(Tint("tile0_bg"), tiles_[0]->color_deselected);
  EXPECT_EQ(Tint("tile1_bg"), tiles_[1]->color_deselected);
  EXPECT_TRUE(On("btn_select"));

  // A tile's click only says so.
  LogCapture capture;
  UiRoot* root = screen_.Get()->Screen()->Root();
  // Focus followed by Submit sends the click through the interface instead of calling the tile
  // directly. The tint must stay deselected afterwards, since clicking does not select.
  root->SetFocus(FindScreenWidget(screen_, "btn_tile0"));
  root->Submit();
  EXPECT_EQ(capture.Count("[MapButton] clicked"), 1u);
  EXPECT_EQ(Tint("tile0_bg"), tiles_[0]->color_deselected);
}

}  // namespace
}  // namespace kestrel::game
