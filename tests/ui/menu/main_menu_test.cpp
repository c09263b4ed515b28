/*
 * Drives the main menu through the MenuTest fixture and checks both what the player sees and what
 * is stored. Every MenuTest case calls Arrive to bring the menu up, then acts through panel calls,
 * key presses, widget clicks or button method names. Frame and Run move time on, which matters
 * because fades, panel switches and the limit on saving depend on it. Results are read from
 * Settings, the store, widget states and captured log lines. Stored values outlast an Arrive, so a
 * test can arrive again to see what a later visit does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/profile_keys.h"
#include "platform/core/log.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/text_input.h"
#include "ui/menu/menu_fixture.h"
#include "ui/menu/save_on_click.h"

namespace kestrel::game::testing {
namespace {

using P = PanelName;

TEST_F(MenuTest, ReviewPromptComesOnEveryFourthArrivalUntilRated) {
  std::vector<int> asked_on;
  for (int arrival = 1; arrival <= 9; ++arrival) {
    // A new capture for each arrival ties a logged prompt to the arrival that caused it.
    LogCapture capture;
    Arrive();
    if (capture.Contains("asking for a review")) {
      asked_on.push_back(arrival);
    }
  }
  EXPECT_EQ(asked_on, (std::vector<int>{4, 8}));
  EXPECT_EQ(Settings::GetPlayTimes(), 9);

  Settings::SetGameRated(1);
  // The range takes in 12, the next multiple of four, so it is the rating that holds the prompt
  // back there and not the count.
  for (int arrival = 10; arrival <= 13; ++arrival) {
    LogCapture capture;
    Arrive();
    EXPECT_FALSE(capture.Contains("asking for a review")) << "arrival " << arrival;
  }
}

TEST_F(MenuTest, FirstStartUnlocksTheFirstMissionsOnceAndCreationResetsTheRun) {
  // All three start at values other than the ones expected after the arrival, so the checks below
  // can't pass on leftovers.
  Settings::gameMode = Settings::GameModes::Survival;
  Settings::isRaining = true;
  Settings::isMainMenu = false;
  Arrive();
  for (int map = 0; map < 6; ++map) {
    EXPECT_EQ(Settings::GetMissionStatus(map, 0), 1) << "map " << map;
  }
  EXPECT_EQ(store.GetInt("save_exists"), 1);
  EXPECT_EQ(Settings::GetFirstTime(), 1);
  EXPECT_EQ(Settings::GetPurchasedVehicle(0), 1);
  EXPECT_EQ(Settings::gameMode, Settings::GameModes::Campaign);
  EXPECT_FALSE(Settings::isRaining);
  EXPECT_TRUE(Settings::isMainMenu);

  // A player who lost a mission's status (or never had one) keeps what the save says.
  Settings::SetMissionStatus(2, 0, 0);
  Settings::SetMissionStatus(1, 4, 2);
  // The save exists by now, so this arrival must not unlock again: mission 0 of map 2 stays at 0
  // instead of going back to 1.
  Arrive();
  EXPECT_EQ(Settings::GetMissionStatus(2, 0), 0);
  EXPECT_EQ(Settings::GetMissionStatus(1, 4), 2);
}

TEST_F(MenuTest, InterstitialIsAskedOnceOnReturnFromAGame) {
  {
    // The inner scope ends this capture before the second arrival, which gets its own count.
    LogCapture capture;
    Arrive();
    Run(1.0);
    EXPECT_EQ(capture.Count("interstitial"), 0u);
  }
  Settings::showMainMenuAd = 1;
  LogCapture capture;
  Arrive();
  Run(1.0);
  EXPECT_EQ(capture.Count("interstitial"), 1u);
}

TEST_F(MenuTest, UpgradePageRequestOpensCustomisationOnceThenClears) {
  Settings::loadUpgradesPage = true;
  Arrive();
  EXPECT_EQ(menu->CurrentPanel(), P::Panel_GarageCustomization);
  EXPECT_FALSE(Settings::loadUpgradesPage);
  // CurrentPanel changes at once, but the widgets' visibility is checked only after the switch has
  // had time to finish.
  Run(1.5);
  EXPECT_TRUE(Visible(P::Panel_GarageCustomization));
  EXPECT_FALSE(Visible(P::Panel_Main));

  // The request is not set again, so this arrival must open the main panel as usual.
  Arrive();
  EXPECT_EQ(menu->CurrentPanel(), P::Panel_Main);
}

// Where the back action leads from every panel the menu opens.
TEST_F(MenuTest, BackFollowsThePanelGraph) {
  // The path lists the panels opened in turn from the main panel. Garage, Map, Level followed by
  // one Back gives Map, a single step and not a return to the start. The empty path shows that
  // Back on the main panel stays there.
  struct Case {
    std::vector<P> path;
    P back_to;
  };
  const Case cases[] = {
      {{P::Panel_About}, P::Panel_Main},
      {{P::Panel_Stats}, P::Panel_Main},
      {{P::Panel_Settings}, P::Panel_Main},
      {{P::Panel_Garage}, P::Panel_Main},
      {{P::Panel_Garage, P::Panel_Map}, P::Panel_Garage},
      {{P::Panel_Garage, P::Panel_Map, P::Panel_Level}, P::Panel_Map},
      {{P::Panel_Garage, P::Panel_GarageCustomization}, P::Panel_Garage},
      {{P::Panel_Multiplayer}, P::Panel_Main},
      {{}, P::Panel_Main},
  };
  Arrive();
  for (const Case& c : cases) {
    menu->SetPanel(P::Panel_Main);
    for (P p : c.path) {
      menu->SetPanel(p);
    }
    menu->Back();
    EXPECT_EQ(menu->CurrentPanel(), c.back_to) << "from " << static_cast<int>(menu->lastPanel);
  }
}

TEST_F(MenuTest, EscapeGoesBackButIsIgnoredOnTheMainPanel) {
  Arrive();
  // The key is held across a frame so that the menu's update sees it, and released afterwards so
  // that a later press counts as a new one.
  input.PressKey(Key::kEscape);
  Frame();
  input.ReleaseKey(Key::kEscape);
  EXPECT_EQ(menu->CurrentPanel(), P::Panel_Main);
  // An unchanged lastPanel shows that no switch took place, not even one from the main panel to
  // itself.
  EXPECT_EQ(menu->lastPanel, P::Panel_Main);

  menu->SetPanel(P::Panel_Garage);
  menu->SetPanel(P::Panel_Map);
  // The switch blocks the interface's input, but Escape comes from the engine's own input.
  ASSERT_TRUE(UiRoot::InputBlocked());
  input.PressKey(Key::kEscape);
  Frame();
  input.ReleaseKey(Key::kEscape);
  EXPECT_EQ(menu->CurrentPanel(), P::Panel_Garage);
}

TEST_F(MenuTest, LeavingTheBattlePanelCancelsMatchmakingOnlyInBattleMode) {
  Arrive();
  struct Case {
    Settings::GameModes mode;
    bool by_escape;
    size_t cancels;
  };
  for (const Case c : {Case{Settings::GameModes::Multiplayer, false, 1},
                       Case{Settings::GameModes::Multiplayer, true, 1},
                       Case{Settings::GameModes::Campaign, false, 0},
                       Case{Settings::GameModes::FreeRide, true, 0}}) {
    // The mode is set apart from the panel: InitMultiplayer opens the same panel in every case, so
    // only gameMode can account for the difference in cancels.
    Settings::gameMode = c.mode;
    menu->InitMultiplayer();
    ASSERT_EQ(menu->CurrentPanel(), P::Panel_Multiplayer);
    // The capture starts after the panel is open, so only what leaving it logs is counted.
    LogCapture capture;
    if (c.by_escape) {
      input.PressKey(Key::kEscape);
      Frame();
      input.ReleaseKey(Key::kEscape);
    } else {
      menu->Back();
    }
    EXPECT_EQ(menu->CurrentPanel(), P::Panel_Main);
    EXPECT_EQ(capture.Count("matchmaking cancelled"), c.cancels)
        << "mode " << static_cast<int>(c.mode) << (c.by_escape ? " by Escape" : " by back");
  }
}

TEST_F(MenuTest, SwitchingToThePanelOnShowChangesNothingNotEvenTheFocus) {
  Arrive();
  menu->SetPanel(P::Panel_About);
  // The first switch has to be over before the second call. Otherwise the input block checked
  // below could still be the first one's.
  Run(1.5);
  Widget* elsewhere = W("Frame/Bar/btn_back");
  ASSERT_NE(elsewhere, nullptr);
  // The focus is put on the bar's back button, so a repeated switch that moved the focus into the
  // panel would be noticed.
  Root().SetFocus(elsewhere);
  const P last = menu->lastPanel;
  menu->SetPanel(P::Panel_About);
  Frame();
  EXPECT_EQ(Root().Selected(), elsewhere);
  EXPECT_EQ(menu->lastPanel, last);
  EXPECT_FALSE(UiRoot::InputBlocked());
  EXPECT_TRUE(Visible(P::Panel_About));
}

TEST(GroupedNumber, SplitsThousandsAndShowsZero) {
  // Groups of three are counted from the right and the sign is no digit, so -1234 becomes -1,234.
  // The magnitude of INT64_MIN does not fit in a signed 64-bit integer, so simply negating the
  // value would overflow.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0"},
                                                        {7, "7"},
                                                        {999, "999"},
                                                        {1000, "1,000"},
                                                        {1234, "1,234"},
                                                        {12345, "12,345"},
                                                        {1234567, "1,234,567"},
                                                        {-1234, "-1,234"},
                                                        {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(GroupedNumber(value), text) << value;
  }
}

TEST_F(MenuTest, FrameShowsBalancesLevelAndProgress) {
  Settings::SetGold(0);
  Settings::SetMoney(1234567);
  // The expected values fit a level 3 that runs from 20000 to 30000 XP: at 25000 the bar is at one
  // half and 5000 XP remain, shown with a minus sign.
  Settings::SetXP(25000);
  Arrive();
  EXPECT_EQ(Text("val_coins"), "0");
  EXPECT_EQ(Text("val_credits"), "1,234,567");
  EXPECT_EQ(Text("val_curr_level"), "LVL 3");
  EXPECT_EQ(Text("val_next_level"), "LVL 4");
  EXPECT_EQ(Text("val_xp_left"), "-5000 XP");
  // The cast gives null both when the widget is missing and when it is of another kind, so one
  // assertion covers both.
  auto* bar = dynamic_cast<ProgressBar*>(W("progressLevel"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->Value(), 0.5f);

  // A purchase elsewhere shows on the next frame.
  Settings::SetGold(2500);
  Frame();
  EXPECT_EQ(Text("val_coins"), "2,500");
}

TEST_F(MenuTest, StatisticsCountOnlyPlanesOwnedExactly) {
  // Only a stored value of exactly 1 counts as owned, so plane 5 with 2 and plane 7 with -1 are
  // left out. Plane 0 is not set here, because the first arrival grants it.
  Settings::SetPurchasedVehicle(3, 1);
  Settings::SetPurchasedVehicle(5, 2);
  Settings::SetPurchasedVehicle(7, -1);
  Settings::SetPurchasedVehicle(14, 1);
  Settings::SetPurchasedVehicle(15, 1);  // beyond the hangar's slots
  Settings::SetTotalDeaths(12);
  Settings::SetDestroyedEnemies(4321);
  Settings::SetTotalFlights(40);
  Arrive();
  menu->SetPanel(P::Panel_Stats);
  EXPECT_EQ(Text("val_aircrafts"), "3");  // planes 0, 3 and 14
  EXPECT_EQ(Text("val_deaths"), "12");
  // This number has no thousands separator, unlike the balances on the frame.
  EXPECT_EQ(Text("val_enemies"), "4321");
  EXPECT_EQ(Text("val_flights"), "40");
}

TEST_F(MenuTest, FlushIsRefusedWithinASecondOfTheLastAndOfLaunch) {
  Arrive();
  auto* manager = world->FindComponent<NintendoManager>();
  ASSERT_NE(manager, nullptr);
  // The checks compare with this count, so writes made during the arrival don't matter.
  const int before = store.SaveCount();
  manager->SavePreferences();  // still inside the first second
  EXPECT_EQ(store.SaveCount(), before);
  Run(1.0);
  manager->SavePreferences();
  EXPECT_EQ(store.SaveCount(), before + 1);
  Run(0.5);
  manager->SavePreferences();
  EXPECT_EQ(store.SaveCount(), before + 1);
  // This makes 1.1 s since the last write but only 0.6 s since the refused attempt. The write
  // below therefore also shows that a refusal does not restart the wait.
  Run(0.6);
  manager->SavePreferences();
  EXPECT_EQ(store.SaveCount(), before + 2);
}

TEST_F(MenuTest, SaveButtonFlushesThroughTheScenesManager) {
  Arrive();
  Object& object = world->CreateObject("SaveButton");
  auto* save = object.AddComponent<SaveOnClick>();
  save->widget = "btn_about_ok";
  // The run lets the new component start and also takes the world past the first second, in which
  // a save would be refused.
  Run(1.2);
  const int before = store.SaveCount();
  LogCapture capture;
  Widget* button = W("btn_about_ok");
  ASSERT_NE(button, nullptr);
  button->SendClick();
  EXPECT_EQ(store.SaveCount(), before + 1);
  EXPECT_GE(capture.Count("Trying to save..."), 1u);
  button->SendClick();  // within the second: asked, not written
  EXPECT_EQ(store.SaveCount(), before + 1);

  // A button that outlives its component does nothing when pressed.
  world->Destroy(&object);
  Frame();
  button->SendClick();
  // The wait rules out the one-second limit as the reason for the unchanged count, which leaves
  // the destroyed component.
  Run(1.2);
  button->SendClick();
  EXPECT_EQ(store.SaveCount(), before + 1);
}

TEST_F(MenuTest, GlowSizeFollowsTheHeightWithinItsBounds) {
  Arrive();
  Object& glow_object = world->CreateObject("Glow");
  auto* glow = glow_object.AddComponent<ParticleSystem>();
  menu->ui_glow_particles = glow;
  // The size fits twice the height, held between 0 and 400: 100 gives 200, 250 would give 500 and
  // is cut to 400, and -5 would give -10 and is raised to 0. The shape's scale is not held this
  // way, so -5 still gives a z of -3.75.
  const std::pair<float, float> cases[] = {{250.0f, 400.0f}, {-5.0f, 0.0f}, {100.0f, 200.0f}};
  for (const auto& [y, size] : cases) {
    menu->UIGlowSize(80.0f, y);
    EXPECT_FLOAT_EQ(glow->settings.start_size.x, size) << "y " << y;
    EXPECT_FLOAT_EQ(glow->settings.shape_scale.y, 60.0f);
    EXPECT_FLOAT_EQ(glow->settings.shape_scale.z, 0.75f * y);
    EXPECT_FLOAT_EQ(glow->settings.shape_scale.x, 0.0f);
  }
}

TEST_F(MenuTest, StartGameCountsOneFlightFadesToBlackAndSilencesTheListener) {
  Arrive();
  Run(3.0);  // the arrival's fade from black is over
  ASSERT_FLOAT_EQ(W("transition")->Alpha(), 0.0f);
  const int flights = Settings::GetTotalFlights();
  menu->StartGame();
  Run(0.4);
  menu->StartGame();  // a second tap during the fade
  EXPECT_EQ(Settings::GetTotalFlights(), flights + 1);
  EXPECT_EQ(Settings::loadGame, 1);
  // Read right after the second tap, so a tap that put the fade back to clear would fail the lower
  // bound.
  const float mid_alpha = W("transition")->Alpha();
  EXPECT_GT(mid_alpha, 0.3f);
  EXPECT_LT(mid_alpha, 0.6f);
  EXPECT_GT(AudioListener::Volume(), 0.0f);
  Run(0.7);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
  EXPECT_FLOAT_EQ(W("transition")->Alpha(), 1.0f);
}

TEST_F(MenuTest, ArrivalFadesFromBlackOverTwoAndAHalfSeconds) {
  Arrive();
  // Half of the 2.5 s leaves half the black. The tolerance allows for time moving in whole frames,
  // and the next run ends at 2.55 s, just past the fade.
  Run(1.25);
  EXPECT_NEAR(W("transition")->Alpha(), 0.5f, 0.02f);
  Run(1.3);
  EXPECT_FLOAT_EQ(W("transition")->Alpha(), 0.0f);
}

TEST_F(MenuTest, FrameRateReadOutStaysANumberWhilePaused) {
  Arrive();
  Run(1.0);
  // The smoothed frame time creeps up on 1/60 s from below, so the rounded-up rate is 60 or 61.
  EXPECT_THAT(Text("val_fps"), ::testing::AnyOf("60", "61"));
  // With the time scale at 0 the scaled frame time is 0, and a rate divided by it would be
  // infinite or no number. The digits-only check rejects such text.
  world->Time().SetTimeScale(0.0);
  Run(10.0);
  const std::string shown = Text("val_fps");
  // The search below also reports npos for an empty string, so emptiness has to be ruled out
  // first.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.find_first_not_of("0123456789"), std::string::npos) << shown;
}

TEST_F(MenuTest, NewPilotGetsANameAndTheInputShowsIt) {
  Arrive();
  const std::string name = Settings::GetNickname();
  // Calling rfind with position 0 tests for a prefix. The assertion must stop the test here,
  // because the lines below cut off those 7 characters and parse the rest as a number.
  ASSERT_EQ(name.rfind("Player_", 0), 0u) << name;
  const int number = std::stoi(name.substr(7));
  EXPECT_GE(number, 1000);
  EXPECT_LE(number, 9998);
  auto* field = dynamic_cast<TextInput*>(W("input_mp_nickname"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Value(), name);

  Settings::SetNickname("Ace");
  Arrive();
  EXPECT_EQ(Settings::GetNickname(), "Ace");
}

TEST_F(MenuTest, MatchmakingViewSwitchesFacesAndCountsSeconds) {
  Arrive();
  menu->ButtonMpPlay(1);
  EXPECT_TRUE(menu->mpTimerActive);
  // The estimate may differ between runs, so its range is checked and the expected text is built
  // from the value actually chosen.
  EXPECT_GE(menu->mpEstimatedTime, 10);
  EXPECT_LE(menu->mpEstimatedTime, 12);
  EXPECT_EQ(Text("txt_mp_estimated_time"), Root().GetLocalization()->Get("estimated") +
                                               std::to_string(menu->mpEstimatedTime) + "s");
  EXPECT_EQ(Text("txt_mp_elapsed_time"), "0s");
  for (const char* shown :
       {"bg_mp_waiting", "btn_fake_cancel", "txt_mp_waiting", "container_mp_searching"}) {
    EXPECT_TRUE(W(shown)->ActiveSelf()) << shown;
  }
  EXPECT_FALSE(W("txt_mp_play")->ActiveSelf());
  // The elapsed time shows whole seconds rounded down, so 2.5 s reads as 2s.
  Run(2.5);
  EXPECT_EQ(Text("txt_mp_elapsed_time"), "2s");

  menu->ButtonMpPlay(0);
  EXPECT_FALSE(menu->mpTimerActive);
  EXPECT_EQ(menu->mpElapsedTimer, 0.0f);
  EXPECT_TRUE(W("txt_mp_play")->ActiveSelf());
  EXPECT_FALSE(W("container_mp_searching")->ActiveSelf());
}

TEST_F(MenuTest, FrameShowsSettingsOnTheMainPanelAndBackElsewhere) {
  Arrive();
  EXPECT_TRUE(W("Frame/Bar/btn_settings")->ActiveSelf());
  EXPECT_FALSE(W("Frame/Bar/btn_back")->ActiveSelf());
  menu->SetPanel(P::Panel_Stats);
  Frame();
  EXPECT_FALSE(W("Frame/Bar/btn_settings")->ActiveSelf());
  EXPECT_TRUE(W("Frame/Bar/btn_back")->ActiveSelf());
}

// The buttons' click names, as the interface files write them.
TEST_F(MenuTest, ButtonsOpenTheirPanelsAndSetTheMode) {
  // The four mode buttons start from a different mode, so they must set theirs, while the other
  // buttons must leave the mode as it was. Btn_ConfirmPlane appears twice because its target
  // depends on the mode: the map in FreeRide, the multiplayer panel in Multiplayer.
  struct Case {
    const char* method;
    Settings::GameModes mode_before;
    P panel;
    Settings::GameModes mode_after;
  };
  using M = Settings::GameModes;
  const Case cases[] = {
      {"Btn_Campaign", M::Survival, P::Panel_Garage, M::Campaign},
      {"Btn_FreeRide", M::Campaign, P::Panel_Garage, M::FreeRide},
      {"Btn_Survival", M::Campaign, P::Panel_Garage, M::Survival},
      {"Btn_Multiplayer", M::Campaign, P::Panel_Garage, M::Multiplayer},
      {"Btn_Garage", M::Survival, P::Panel_Garage, M::Survival},
      {"Btn_Settings", M::Campaign, P::Panel_Settings, M::Campaign},
      {"Btn_Controls", M::Campaign, P::Panel_Settings, M::Campaign},
      {"BtnAbout", M::Campaign, P::Panel_About, M::Campaign},
      {"BtnStatsProfile", M::Campaign, P::Panel_Stats, M::Campaign},
      {"BtnCustomizeMenu", M::Campaign, P::Panel_GarageCustomization, M::Campaign},
      {"SelectMap", M::Campaign, P::Panel_Level, M::Campaign},
      {"Btn_ConfirmPlane", M::FreeRide, P::Panel_Map, M::FreeRide},
      {"Btn_ConfirmPlane", M::Multiplayer, P::Panel_Multiplayer, M::Multiplayer},
  };
  Arrive();
  for (const Case& c : cases) {
    menu->SetPanel(P::Panel_Main);
    Settings::gameMode = c.mode_before;
    // Methods are found by their text name at run time, so the compiler would not notice a renamed
    // one.
    EXPECT_TRUE(Root().InvokeMethod(c.method)) << c.method;
    EXPECT_EQ(menu->CurrentPanel(), c.panel) << c.method;
    EXPECT_EQ(Settings::gameMode, c.mode_after) << c.method;
  }
  menu->ShowContainerNotEnough();
  EXPECT_TRUE(W("container_notenough_coins")->ActiveSelf());
  EXPECT_TRUE(Root().InvokeMethod("BtnCloseNotEnough"));
  EXPECT_FALSE(W("container_notenough_coins")->ActiveSelf());
}

}  // namespace
}  // namespace kestrel::game::testing
