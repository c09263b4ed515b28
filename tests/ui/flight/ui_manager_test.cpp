/*
 * Drives the flight screen and compares the texts, colours, depths and active flags of named
 * widgets with expected values. The fixture tests set state on the plane, the weapons or the
 * interface manager, call Refresh with a game time and a frame length (or let the simulated sky
 * run frames), then look widgets up by name. Refresh takes its time from the caller, so blinking
 * and frame-rate behaviour can be stepped without waiting. The plain tests need no fixture: they
 * check the number formatting, and read the layout file directly for its draw depths and text
 * keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/play_state.h"
#include "core/settings.h"
#include "platform/time/game_time.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_scene_builder.h"
#include "support/flight_fixture.h"
#include "ui/flight/flight_interface_fixture.h"
#include "ui/flight/flight_interface_kinds.h"
#include "ui/flight/hud_format.h"

namespace kestrel::game {
namespace {

TEST_F(FlightInterfaceTest, ReadOutsFollowTheFlownPlaneInEitherSpeedUnit) {
  sky_.Frames(25);
  // Read after the last frame has run; no later step moves the plane, so this value still holds
  // when Refresh prints it.
  const float speed = flight_->Speed();
  ASSERT_GT(speed, 50.0f);
  struct Case {
    bool kmh;
    int shown;
    const char* caption_key;
  };
  // The cast drops the fraction, as the screen must: 100.9 km/h is 62.69 mph and is expected to
  // read 62, not 63.
  for (const Case& c : {Case{true, static_cast<int>(speed), "hud_speed_kmh"},
                        Case{false, static_cast<int>(speed * 0.621371f), "hud_speed_mph"}}) {
    SCOPED_TRACE(c.kmh ? "km/h" : "mph");
    ui_->kmh = c.kmh;
    ui_->Bind(root_.get());
    ui_->Refresh(sky_.world.Time().Time(), 0.02f);
    EXPECT_EQ(Text("val_speed"), std::to_string(c.shown));
    // The caption is compared by its text key rather than its words, so the check does not depend
    // on the language in use.
    EXPECT_EQ(dynamic_cast<Label*>(ui_->Find("container_speed_caption"))->Key(), c.caption_key);
  }
  EXPECT_EQ(Text("val_altitude"), std::to_string(static_cast<int>(flight_->Altitude())));
  EXPECT_EQ(Text("val_throttle"), std::to_string(static_cast<int>(flight_->throttle * 100)) + "%");
  EXPECT_EQ(Text("val_machinegun"), "800");
  EXPECT_EQ(Text("val_missiles"), "4");
  EXPECT_EQ(Text("val_flares"), "2/6");
  EXPECT_EQ(Text("val_targets"), "3");
  EXPECT_EQ(Text("val_timeleft"), "01:15:50");
  EXPECT_EQ(Text("val_points"), "000420");
}

// With 100 initial health, full runs from above 90 and medium from above 40 up to and including
// 90; 40 itself is already low. Damage is the lost share of the initial health with the fraction
// dropped: 90.5 of 100 loses 9.5 and prints 9%, 95 of 190 loses half and prints 50%. An initial
// health of zero or less must give 100% instead of a division result.
TEST_F(FlightInterfaceTest, HealthColourBandsAndDamage) {
  struct Case {
    float health;
    float init_health;
    HealthBand band;
    const char* damage;
  };
  const Case cases[] = {
      {100.0f, 100.0f, HealthBand::kFull, "0%"},
      {90.5f, 100.0f, HealthBand::kFull, "9%"},
      {90.0f, 100.0f, HealthBand::kMedium, "10%"},
      {41.0f, 100.0f, HealthBand::kMedium, "59%"},
      {40.0f, 100.0f, HealthBand::kLow, "60%"},
      {0.0f, 100.0f, HealthBand::kLow, "100%"},
      {37.5f, 100.0f, HealthBand::kLow, "62%"},
      // Armour lifts the initial health, but the bands stay on hit points.
      {95.0f, 190.0f, HealthBand::kFull, "50%"},
      {30.0f, 0.0f, HealthBand::kLow, "100%"},
      {30.0f, -5.0f, HealthBand::kLow, "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    weapons_->health = c.health;
    figures_->init_health = c.init_health;
    ui_->Refresh(0.0, 0.02f);
    // The wanted colour is read from the manager's own fields, so the table names bands and stays
    // valid if the colours are changed.
    const Color want = c.band == HealthBand::kFull     ? ui_->health_color_full
                       : c.band == HealthBand::kMedium ? ui_->health_color_med
                                                       : ui_->health_color_low;
    const Color got = ui_->Find("plane_health")->GetColor();
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.g, want.g);
    EXPECT_EQ(Text("val_damage"), c.damage);
  }
}

TEST_F(FlightInterfaceTest, AlertsShowAtOnceAndTheWarningSignBlinksOnGameTime) {
  struct Step {
    double time;
    bool low_speed;
    bool out_of_map;
    bool sign_shown;
  };
  // The stamp starts at 0: the first toggle waits for more than 0.5 s, then on 0.5 s, off 0.5 s;
  // any remaining alert keeps it going, the last one cleared hides it at once.
  const Step steps[] = {
      {0.10, true, false, false}, {0.50, true, false, false},  {0.52, true, false, true},
      {1.00, true, false, true},  {1.03, false, true, false},  {1.50, false, true, false},
      {1.54, false, true, true},  {1.60, false, false, false}, {2.40, false, false, false},
  };
  // The steps share one manager and build on each other, so their order matters. At 0.50 the wait
  // is not yet longer than 0.5 s; at 0.52 the sign turns on and the stamp moves there. 1.00 is
  // 0.48 s later and keeps it on, 1.03 is 0.51 s later and turns it off even though the alert has
  // changed kind, and 1.54 turns it on again.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.time);
    ui_->LowSpeedAlert(step.low_speed);
    ui_->OutOfMapAlert(step.out_of_map);
    ui_->Refresh(step.time, 0.02f);
    EXPECT_EQ(ui_->Find("container_low_speed")->ActiveSelf(), step.low_speed);
    EXPECT_EQ(ui_->Find("container_outofmap")->ActiveSelf(), step.out_of_map);
    EXPECT_EQ(ui_->WarningShown(), step.sign_shown);
  }
  ui_->MissileAlert(true);
  ui_->Refresh(2.95, 0.02f);
  EXPECT_TRUE(ui_->MissileAlertShown());
  ui_->MissileAlert(false);
  // Just 0.01 s after the last refresh: clearing the alert must hide the sign at the next refresh,
  // without waiting for a blink to end.
  ui_->Refresh(2.96, 0.02f);
  EXPECT_FALSE(ui_->MissileAlertShown());
}

TEST_F(FlightInterfaceTest, PauseFreezesPlayTimeAndResumeRestoresItAndThePanels) {
  sky_.Frames(5);
  ui_->Pause(true);
  EXPECT_TRUE(PlayState::paused);
  EXPECT_TRUE(ui_->PausePanel().Active());
  EXPECT_TRUE(ui_->Find("Panel_Pause")->ActiveSelf());
  EXPECT_FALSE(ui_->Panel(UIManager::MainPanel::kMain).Active());
  EXPECT_FALSE(ui_->Find("Panel_BottomRight")->ActiveSelf());
  // The focus has to move to the resume button, since the flight panels it could have been on are
  // now hidden.
  EXPECT_EQ(root_->Selected(), ui_->Find("btn_resume_pause"));
  const double paused_at = sky_.world.Time().Time();
  const Vector3 parked = flight_->GetObject().GetTransform().Position();
  // Frames still run while paused, yet time and position are compared for exact equality, so even
  // a tiny advance per frame would fail.
  sky_.Frames(30);
  EXPECT_EQ(sky_.world.Time().Time(), paused_at);
  EXPECT_EQ(flight_->GetObject().GetTransform().Position(), parked);

  // Resuming from a slowed tutorial step still gives normal time.
  Time::Current().SetTimeScale(0.1);
  ui_->Pause(false);
  EXPECT_FALSE(PlayState::paused);
  EXPECT_FALSE(ui_->PausePanel().Active());
  EXPECT_FALSE(ui_->Find("Panel_Pause")->ActiveSelf());
  EXPECT_TRUE(ui_->Find("Panel_BottomRight")->ActiveSelf());
  EXPECT_EQ(Time::Current().TimeScale(), 1.0);
  // A restored time scale alone would not prove that play goes on, so the clock must be seen
  // moving past the paused value.
  sky_.Frames(5);
  EXPECT_GT(sky_.world.Time().Time(), paused_at);
}

// Frames of 0.02 s bring the reading to at least 50. A pause then delivers frames of zero length,
// where one divided by the frame time would be infinite; after 600 of them the text must have
// settled at a plain 0.
TEST_F(FlightInterfaceTest, FrameRateStaysAFiniteNumberOverALongPause) {
  for (int frame = 0; frame < 50; ++frame) {
    ui_->Refresh(0.0, 0.02f);
  }
  EXPECT_GE(std::stoi(Text("val_fps")), 50);
  for (int frame = 0; frame < 600; ++frame) {
    ui_->Refresh(0.0, 0.0f);
  }
  EXPECT_EQ(Text("val_fps"), "0");
}

TEST_F(FlightInterfaceTest, RespawningSwapsTheFourFlightPanelsForTheNotice) {
  ui_->ShowRespawning(true);
  EXPECT_TRUE(ui_->Find("container_respawning")->ActiveSelf());
  for (const char* panel :
       {"Panel_Main", "Panel_BottomLeft", "Panel_BottomRight", "Panel_Bottom"}) {
    EXPECT_FALSE(ui_->Find(panel)->ActiveSelf()) << panel;
  }
  // This panel is not one of the four that give way to the notice, so it must stay visible.
  EXPECT_TRUE(ui_->Find("Panel_TopLeft")->ActiveSelf());
  ui_->ShowRespawning(false);
  EXPECT_FALSE(ui_->Find("container_respawning")->ActiveSelf());
  EXPECT_TRUE(ui_->Find("Panel_Main")->ActiveSelf());
}

// 75.5 s splits into 1 minute, 15 seconds and 50 hundredths. 59.99 must not round up to a full
// minute, and 1800 stays 30 minutes as there is no hour field. Negative and not-a-number inputs
// print as zero.
TEST(FormatTimeHundredths, MinutesSecondsAndHundredths) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{75.5f, "01:15:50"}, Case{0.0f, "00:00:00"}, Case{59.99f, "00:59:99"},
                        Case{600.25f, "10:00:25"}, Case{-3.0f, "00:00:00"},
                        Case{1800.0f, "30:00:00"}, Case{std::nanf(""), "00:00:00"}}) {
    EXPECT_EQ(FormatTimeHundredths(c.seconds), c.text) << c.seconds;
  }
}

// Points are padded to six digits but longer totals are not cut. A speed becomes a whole number by
// dropping the fraction, and negative or not-a-number input gives 0. The 1e12 case exceeds the
// range of int even in mph; converting such a float is undefined in C++, so it has to be caught
// before the cast.
TEST(HudFormat, PointsAndSpeedsAsTheScreenPrintsThem) {
  struct Points {
    int points;
    const char* text;
  };
  for (const Points c : {Points{250, "000250"}, Points{0, "000000"}, Points{1234567, "1234567"}}) {
    EXPECT_EQ(FormatPoints(c.points), c.text) << c.points;
  }
  struct Speed {
    float kmh;
    bool in_kmh;
    int shown;
  };
  for (const Speed c : {Speed{100.9f, true, 100}, Speed{100.9f, false, 62}, Speed{-0.5f, true, 0},
                        Speed{std::nanf(""), true, 0}, Speed{1e12f, false, 0}}) {
    EXPECT_EQ(DisplayedSpeed(c.kmh, c.in_kmh), c.shown) << c.kmh << " " << c.in_kmh;
  }
}

// The toolkit draws by each widget's own depth, so a panel raised above the flight must raise
// its whole subtree, or its buttons and texts fall under its own backdrop.
TEST(FlightInterfaceLayout, RaisedPanelsDrawTheirContentAboveTheirBackdrop) {
  Localization localization;
  std::unique_ptr<UiRoot> root = LoadUiScene(kLayout, {1280.0f, 720.0f}, nullptr, &localization);
  ASSERT_NE(root, nullptr);
  int raised = 0;
  // A lambda cannot name itself, so it receives itself as self to recurse. The floor is the
  // greatest depth met on the way down: below a panel of depth 5, a button of depth 0 fails even
  // if its direct parent is fine.
  const auto check = [&raised](const auto& self, const Widget& widget, int floor) -> void {
    EXPECT_GE(widget.Depth(), floor) << widget.Name();
    if (widget.Depth() > floor) {
      ++raised;
    }
    for (const auto& child : widget.Children()) {
      self(self, *child, std::max(floor, widget.Depth()));
    }
  };
  check(check, *root, 0);
  // Guards against an empty pass: in a layout with all depths at 0 the loop above would prove
  // nothing.
  EXPECT_GT(raised, 0);
}

TEST_F(FlightInterfaceTest, TheNetworkMessageStartsHiddenAndShowsOverTheLoadingPicture) {
  Widget* message = ui_->Find("networkPanel");
  Widget* picture = ui_->Find("loadTexture");
  ASSERT_NE(message, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(message->ActiveSelf());
  // While the network is down play time stands still, so the loading picture never fades: the
  // message must be drawn over it.
  EXPECT_GT(message->Depth(), picture->Depth());
  ui_->ShowNetworkMessage(true);
  EXPECT_TRUE(message->ActiveSelf());
  EXPECT_EQ(Text("networkPanel"), "No internet connection");
  // The message is not shown again after the switch, so the visible text has to follow the
  // language by itself.
  ASSERT_TRUE(localization_.SetLanguage("German"));
  EXPECT_EQ(Text("networkPanel"), "Keine Internetverbindung");
  ASSERT_TRUE(localization_.SetLanguage("English"));
  ui_->ShowNetworkMessage(false);
  EXPECT_FALSE(message->ActiveSelf());
}

// Every text key the screen names is in every language's table, with a text of its own.
TEST(FlightInterfaceTexts, EveryKeyIsTranslatedInEveryLanguage) {
  std::ifstream file(kLayout);
  ASSERT_TRUE(file.good());
  std::set<std::string> keys;
  // Walks the whole JSON tree, since widgets nest to any depth. Iterating an object yields its
  // values, so one loop serves objects and arrays; a "key" entry that is not a string is skipped,
  // and the set drops repeats.
  const auto collect = [&keys](const auto& self, const nlohmann::json& node) -> void {
    if (node.is_object()) {
      if (auto key = node.find("key"); key != node.end() && key->is_string()) {
        keys.insert(key->template get<std::string>());
      }
    }
    if (node.is_object() || node.is_array()) {
      for (const auto& child : node) {
        self(self, child);
      }
    }
  };
  collect(collect, nlohmann::json::parse(file));
  // The speed caption's key is chosen at run time from the unit, so both are added by hand rather
  // than relying on the layout.
  keys.insert({"hud_speed_kmh", "hud_speed_mph"});
  ASSERT_GT(keys.size(), 10u);
  Localization localization;
  ASSERT_EQ(localization.LoadDirectory(std::string(KESTREL_ASSET_DIR) + "/localization"), 10);
  for (std::string_view language : kLanguageNames) {
    const std::vector<std::string> have = localization.Keys(language);
    for (const std::string& key : keys) {
      // A binary search needs sorted input, so this relies on Keys returning its list in ascending
      // order.
      EXPECT_TRUE(std::binary_search(have.begin(), have.end(), key)) << language << " " << key;
    }
  }
}

}  // namespace
}  // namespace kestrel::game
