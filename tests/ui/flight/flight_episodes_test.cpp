/*
 * Runs the flight screen's timed behaviour frame by frame and compares the widgets with worked-out
 * values. Most tests take the fixture's bound manager, call one of its entry points, then advance
 * time and read widgets back by name. Time comes in two ways: the manager's Tick takes the real
 * step before the game step, while the root's UpdateFrame takes the game step first, so a zero in
 * one place shows which clock an effect follows. Settings, the time scale and the play state are
 * shared by the whole process, so a test that loops over cases sets what it needs again in each
 * round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tween.h"
#include "ui/flight/flight_interface_fixture.h"
#include "ui/flight/hud_format.h"
#include "ui/flight/result_fade.h"

namespace kestrel::game {
namespace {

// A name that is not found counts as not shown, so callers need no null check of their own.
bool Shown(const UIManager& ui, const char* name) {
  const Widget* widget = ui.Find(name);
  return widget != nullptr && widget->ActiveSelf();
}

// Steps a fade until it ends, keeping every alpha it showed.
std::vector<float> RunFade(ResultFade& fade, float game_dt, int limit = 400) {
  std::vector<float> alphas;
  // The limit ends the loop for a fade that never finishes, such as one stepped with 0 while it
  // holds. At 0.02 s a frame the default of 400 covers 8 s.
  for (int frame = 0; frame < limit; ++frame) {
    const std::optional<float> alpha = fade.Step(game_dt);
    if (!alpha) {
      break;
    }
    alphas.push_back(*alpha);
  }
  return alphas;
}

TEST(ResultFade, FixedStepsInAndOutAroundAHalfSecondHoldOnGameTime) {
  int covered = 0;
  // The callback only counts, so the checks can tell not yet run, run once and run again apart.
  ResultFade fade(1.0f, [&covered] { ++covered; });
  // Fade in: 0, 0.05, ..., 0.95 on twenty frames, then 1, whatever the frame's length.
  for (int frame = 0; frame < 20; ++frame) {
    ASSERT_NEAR(*fade.Step(0.3f), frame * 0.05f, 1e-5f) << frame;
    EXPECT_EQ(covered, 0);
  }
  EXPECT_EQ(*fade.Step(0.1f), 1.0f);
  // A paused clock holds the black screen.
  for (int frame = 0; frame < 50; ++frame) {
    EXPECT_EQ(*fade.Step(0.0f), 1.0f);
  }
  EXPECT_EQ(covered, 0);
  // These two steps bring the hold to 0.4 s, still under the half second, so the callback must not
  // have run yet.
  EXPECT_EQ(*fade.Step(0.2f), 1.0f);
  EXPECT_EQ(*fade.Step(0.2f), 1.0f);
  EXPECT_EQ(covered, 0);
  // 0.6 s held: the work behind the cover runs once and the way out starts at full black.
  EXPECT_EQ(*fade.Step(0.2f), 1.0f);
  EXPECT_EQ(covered, 1);
  // The way out is stepped with 0.02 instead of 0.3 and still takes twenty frames, because the
  // alpha moves by a fixed amount per call and not by the time given.
  std::vector<float> out = RunFade(fade, 0.02f);
  ASSERT_EQ(out.size(), 20u);
  for (size_t frame = 0; frame + 1 < out.size(); ++frame) {
    // The step that ran the callback already showed full black, so the first value collected here
    // is 0.95, for frame 0, and the last of the twenty is 0.
    EXPECT_NEAR(out[frame], 1.0f - (frame + 1) * 0.05f, 1e-5f) << frame;
  }
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_FALSE(fade.Running());
  EXPECT_EQ(covered, 1);
  // A finished fade gives no value instead of repeating 0, which is also what ends RunFade.
  EXPECT_FALSE(fade.Step(0.02f).has_value());
}

TEST(ResultFade, DurationsThatAreNotPositiveFadeInOneFrame) {
  // NaN is in the list because it compares false with everything: a test for "zero or less" would
  // let it through, and a step size worked out from it would be NaN too.
  for (float duration : {0.0f, -1.0f, std::nanf("")}) {
    SCOPED_TRACE(duration);
    int covered = 0;
    ResultFade fade(duration, [&covered] { ++covered; });
    const std::vector<float> alphas = RunFade(fade, 0.25f);
    // In at once; the hold's second quarter second ends it and the way out is one frame.
    EXPECT_EQ(alphas, (std::vector<float>{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(covered, 1);
  }
  // A fade built without a duration or callback counts as finished from the start, so it can be
  // stepped every frame without a check.
  ResultFade idle;
  EXPECT_FALSE(idle.Running());
  EXPECT_FALSE(idle.Step(0.02f).has_value());
}

TEST_F(FlightInterfaceTest, FailureFadeShowsThePanelBehindTheCoverAndFocusesRestart) {
  int behind = 0;
  // The callback runs while the cover is fully black and before the result panel is switched on,
  // so whatever it changes is never seen half done.
  ui_->FadeInAndOutFail(1.0f, [&] {
    ++behind;
    EXPECT_FLOAT_EQ(ui_->Find("black_transition")->Alpha(), 1.0f);
    EXPECT_FALSE(ui_->Result(UIManager::ResultPanel::kJobFailed).Active());
  });
  EXPECT_TRUE(Shown(*ui_, "black_transition"));
  EXPECT_TRUE(ui_->ResultFadeRunning());
  // Twenty-one ticks are the twenty steps from 0 to 0.95 and the one that reaches 1.
  for (int frame = 0; frame < 21; ++frame) {
    ui_->Tick(0.02f, 0.02f);
  }
  EXPECT_FLOAT_EQ(ui_->Find("black_transition")->Alpha(), 1.0f);
  EXPECT_EQ(behind, 0);
  // 26 ticks of 0.02 s make 0.52 s, just past the half-second hold, so the callback has run and
  // the panel stands behind a cover that is only starting to clear.
  for (int frame = 0; frame < 26; ++frame) {
    ui_->Tick(0.02f, 0.02f);
  }
  EXPECT_EQ(behind, 1);
  EXPECT_TRUE(ui_->Result(UIManager::ResultPanel::kJobFailed).Active());
  EXPECT_TRUE(Shown(*ui_, "Panel_JobFailed"));
  EXPECT_FALSE(Shown(*ui_, "Panel_JobCompleteMultiplayer"));
  EXPECT_EQ(root_->Selected(), ui_->Find("btn_restart"));
  EXPECT_TRUE(ui_->AnyPanelActiveWithoutPausePanel());
  // The way out needs twenty frames, some perhaps already used above. The bound of 30 keeps a fade
  // that never ends from hanging the test.
  for (int frame = 0; frame < 30 && ui_->ResultFadeRunning(); ++frame) {
    ui_->Tick(0.02f, 0.02f);
  }
  EXPECT_FALSE(ui_->ResultFadeRunning());
  EXPECT_EQ(ui_->Find("black_transition")->Alpha(), 0.0f);
}

TEST_F(FlightInterfaceTest, FocusByNameAndAnEmptyNameLetsGoOfFocusAndPresses) {
  ui_->FocusWidget("btn_restart");
  EXPECT_EQ(root_->Selected(), ui_->Find("btn_restart"));
  EXPECT_EQ(root_->Hovered(), ui_->Find("btn_restart"));
  // A pointer is held down here so that the empty name has a press to let go of as well as a
  // focus.
  root_->PointerDown(0, Vector2{10.0f, 10.0f});
  ASSERT_EQ(root_->PressedPointerCount(), 1);
  ui_->FocusWidget("");
  EXPECT_EQ(root_->Selected(), nullptr);
  EXPECT_EQ(root_->Hovered(), nullptr);
  EXPECT_EQ(root_->PressedPointerCount(), 0);
  // A name the screen lacks clears the focus too rather than leaving a stale one.
  ui_->FocusWidget("btn_restart");
  ui_->FocusWidget("no_such_widget");
  EXPECT_EQ(root_->Selected(), nullptr);
}

TEST_F(FlightInterfaceTest, BattleEndFadeShowsTheBattleResultPanel) {
  // A null callback is allowed: the panel still appears. With a duration of 0 the way in is one
  // frame and the hold about 25 frames of 0.02 s, so 40 ticks, or 0.8 s, are enough.
  ui_->FadeInAndOutMultiplayer(0.0f, nullptr);
  for (int frame = 0; frame < 40; ++frame) {
    ui_->Tick(0.02f, 0.02f);
  }
  EXPECT_TRUE(ui_->Result(UIManager::ResultPanel::kJobCompleteMultiplayer).Active());
  EXPECT_FALSE(ui_->Result(UIManager::ResultPanel::kJobFailed).Active());
  // The battle result does not hold the pad and tilt input.
  EXPECT_FALSE(ui_->AnyPanelActiveWithoutPausePanel());
}

// The complete panel fades in on the real clock, also with play stopped, and its stars come
// last; the focus is on a button the player can see, also on a map's last mission.
TEST_F(FlightInterfaceTest, CompletePanelFadesInOnRealTimeAndFocusesAShownButton) {
  // Mission 9 stands for the last mission of a map, where the next button is hidden and the focus
  // has to land on another button.
  struct Case {
    int mission;
    bool next_shown;
  };
  for (const Case c : {Case{3, true}, Case{9, false}}) {
    SCOPED_TRACE(c.mission);
    // Each case gets a fresh tree, so shown flags and running animations do not carry over. The
    // assignment destroys the old tree, so Bind must follow before the manager is used again.
    root_ = LoadUiScene(kLayout, {1280.0f, 720.0f}, nullptr, &localization_);
    ui_->Bind(root_.get());
    figures_->mission_id = c.mission;
    ui_->ShowJobCompletePanel();
    Widget* fade = ui_->Result(UIManager::ResultPanel::kJobComplete).AlphaFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(Shown(*ui_, "btnNextMission"), c.next_shown);
    Widget* focus = root_->Selected();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->ActiveInHierarchy());
    EXPECT_NE(dynamic_cast<Button*>(focus), nullptr);
    if (c.next_shown) {
      EXPECT_EQ(focus, ui_->Find("btnNextMission"));
    }
    EXPECT_EQ(fade->Alpha(), 0.0f);
    // 75 frames of 0.01 s are 0.75 s and give an alpha of one half, so the whole fade takes 1.5 s.
    // The next 76 frames reach 1.51 s, just past the end.
    for (int frame = 0; frame < 75; ++frame) {
      root_->UpdateFrame(0.0f, 0.01f);
    }
    EXPECT_NEAR(fade->Alpha(), 0.5f, 0.01f);
    EXPECT_FALSE(Shown(*ui_, "rank_container"));
    for (int frame = 0; frame < 76; ++frame) {
      root_->UpdateFrame(0.0f, 0.01f);
    }
    EXPECT_EQ(fade->Alpha(), 1.0f);
    EXPECT_TRUE(Shown(*ui_, "rank_container"));
    EXPECT_TRUE(ui_->AnyPanelActiveWithoutPausePanel());
  }
}

TEST_F(FlightInterfaceTest, TutorialPopUpsOutsideTheScreenAreLoggedAndIgnored) {
  ASSERT_EQ(ui_->TutorialPanels().size(), 12u);
  // The twelve pop-ups have the indices 0 to 11, so -1 and 12 are the nearest values outside on
  // either side.
  for (int tut : {-1, 12, 100}) {
    SCOPED_TRACE(tut);
    LogCapture log;
    ui_->ShowTutorial(tut, true);
    EXPECT_EQ(log.Count("[UIManager] no tutorial pop-up", LogLevel::kWarning), 1u);
    // Stopping time was asked for, yet the clock keeps its speed: the index is checked before
    // anything else takes effect, or the game would be slowed with no pop-up to close.
    EXPECT_EQ(Time::Current().TimeScale(), 1.0);
    EXPECT_FALSE(ui_->AnyPanelActiveWithoutPausePanel());
  }
  struct Case {
    int tut;
    bool stop_time;
    double time_scale;
  };
  // Stopping time means slowing it to a tenth, not to 0, as the case of pop-up 4 shows.
  for (const Case c : {Case{0, false, 1.0}, Case{11, false, 1.0}, Case{4, true, 0.1}}) {
    SCOPED_TRACE(c.tut);
    const int resets = stick_->resets;
    Time::Current().SetTimeScale(1.0);
    ui_->ShowTutorial(c.tut, c.stop_time);
    const FlyPanel& panel = ui_->TutorialPanels()[static_cast<size_t>(c.tut)];
    EXPECT_TRUE(panel.Active());
    EXPECT_NEAR(Time::Current().TimeScale(), c.time_scale, 1e-9);
    EXPECT_EQ(root_->Selected(), panel.MainButton());
    EXPECT_TRUE(panel.MainButton()->ActiveInHierarchy());
    // The stick is let go exactly once for each pop-up that opens, so a thumb held at that moment
    // does not go on steering behind it.
    EXPECT_EQ(stick_->resets, resets + 1);
    EXPECT_TRUE(ui_->AnyPanelActiveWithoutPausePanel());
  }
}

TEST_F(FlightInterfaceTest, ClosingAPopUpMovesTheTutorialOn) {
  struct Case {
    int step;
    int step_after;
    int next_popup;  // -1: none
    bool panels_shown;
    double time_scale;
    int finished;
  };
  // The order matters. Closing pop-up 0 opens 1, the next case shows and closes 1, which opens 2,
  // and the third closes 2. From there on each case starts and ends with no pop-up open, which the
  // check over all panels relies on.
  const Case cases[] = {
      {0, 1, 1, false, 0.1, 0},
      {1, 2, 2, false, 0.1, 0},
      {2, 2, -1, true, 1.0, 0},
      {5, 5, -1, true, 1.0, 0},
      {10, 10, -1, true, 1.0, 0},
      // The last pop-up opens at normal time, so closing it leaves the clock as it is.
      {11, 11, -1, true, 0.1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    figures_->tutorial_finished = 0;
    Settings::SetTutorial(c.step);
    // The clock is slowed by hand because the pop-up is opened without stopping time. Only then
    // can a return to 1.0 be told from a clock left alone.
    Time::Current().SetTimeScale(0.1);
    ui_->ShowTutorial(std::min(c.step, 11), false);
    // A leftover yaw gives the close something to clear; without it the zero checked below would
    // prove nothing.
    flight_->yawInput = 0.25f;
    const int resets = stick_->resets;
    LogCapture log;
    ui_->CloseTutorial();
    EXPECT_EQ(Settings::GetTutorial(), c.step_after);
    for (size_t i = 0; i < ui_->TutorialPanels().size(); ++i) {
      // With next_popup at -1 no index matches, so every pop-up must be closed.
      EXPECT_EQ(ui_->TutorialPanels()[i].Active(), static_cast<int>(i) == c.next_popup) << i;
    }
    EXPECT_EQ(ui_->Panel(UIManager::MainPanel::kMain).Active(), c.panels_shown);
    EXPECT_EQ(ui_->Panel(UIManager::MainPanel::kBottomLeft).Active(), c.panels_shown);
    EXPECT_NEAR(Time::Current().TimeScale(), c.time_scale, 1e-9);
    EXPECT_EQ(figures_->tutorial_finished, c.finished);
    EXPECT_EQ(log.Count("FINISHED TUTORIAL"), static_cast<size_t>(c.finished));
    EXPECT_EQ(flight_->yawInput, 0.0f);
    // At least one reset, not exactly one: in the first two cases closing also opens the next
    // pop-up, which resets the stick again.
    EXPECT_GT(stick_->resets, resets);
  }
}

TEST_F(FlightInterfaceTest, CalibrationCountsDownThreeRealSecondsAndStartsAgainWhenAsked) {
  struct Step {
    float real_dt;
    const char* digit;  // null: the box is gone
  };
  ui_->ShowCalibratingCountdown();
  EXPECT_TRUE(ui_->AnyPanelActiveWithoutPausePanel());
  EXPECT_EQ(Text("calibrating_countdown"), "3");
  // Game time plays no part: every step below has a game step of 0.
  for (const Step& step : {Step{0.5f, "3"}, Step{0.49f, "3"}, Step{0.02f, "2"}, Step{0.97f, "2"},
                           Step{0.5f, "1"}, Step{0.49f, "1"}}) {
    ui_->Tick(step.real_dt, 0.0f);
    EXPECT_EQ(Text("calibrating_countdown"), step.digit);
    EXPECT_TRUE(Shown(*ui_, "calibrating_main"));
  }
  // Asking again in mid-count starts from the full three seconds. 2.5 s later the digit is 1, and
  // a further 0.6 s makes 3.1 s, past the end.
  ui_->ShowCalibratingCountdown();
  EXPECT_EQ(Text("calibrating_countdown"), "3");
  ui_->Tick(2.5f, 0.0f);
  EXPECT_EQ(Text("calibrating_countdown"), "1");
  // No tilt reader in this world: the box still goes.
  ui_->Tick(0.6f, 0.0f);
  EXPECT_FALSE(Shown(*ui_, "calibrating_main"));
  EXPECT_FALSE(ui_->CountdownRunning());
  EXPECT_FALSE(ui_->AnyPanelActiveWithoutPausePanel());
}

TEST_F(FlightInterfaceTest, LetterboxStartsTheCountdownOnlyWithTiltControls) {
  for (int scheme : {0, 1}) {
    SCOPED_TRACE(scheme);
    Settings::SetControlsMobile(scheme);
    ui_->CinematicBars(true);
    EXPECT_TRUE(Shown(*ui_, "cinematic_top"));
    EXPECT_TRUE(Shown(*ui_, "cinematic_bottom"));
    // Scheme 1 is the tilt control, the one that needs a calibration; with scheme 0 the bars come
    // without a countdown.
    EXPECT_EQ(ui_->CountdownRunning(), scheme == 1);
    ui_->CinematicBars(false);
    EXPECT_FALSE(Shown(*ui_, "cinematic_top"));
    // Five seconds let a countdown that was started run out before the round ends.
    ui_->Tick(5.0f, 0.0f);
  }
}

// The chosen map's picture covers the screen; a map without pictures leaves the widget empty.
TEST_F(FlightInterfaceTest, LoadingPictureOfTheChosenMapOrAnEmptyWidget) {
  RegisterRenderComponents();
  // The resource root is shared by the process, so it is kept here and put back at the end for the
  // tests that follow.
  const std::filesystem::path old_root = Resources::Root();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  struct Case {
    int map;
    int picture;
    bool with_renderer;
    bool shown;
  };
  // Maps 0-3 ship both pictures; map 5 exists only as a record and has none.
  for (const Case c :
       {Case{0, 0, true, true}, Case{0, 1, true, true}, Case{3, 1, true, true},
        Case{5, 0, true, false}, Case{0, 7, true, false}, Case{0, 1, false, false}}) {
    SCOPED_TRACE(std::to_string(c.map) + "/" + std::to_string(c.picture));
    Settings::SetMap(c.map);
    Settings::loadImg = c.picture;
    // A new renderer for each case means no texture loaded by an earlier case can be found in it.
    UiRenderer drawing;
    LogCapture log;
    ui_->ShowLoadingPicture(c.with_renderer ? &drawing : nullptr);
    auto* picture = dynamic_cast<TextureWidget*>(ui_->Find("loadTexture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->ActiveSelf(), c.shown);
    // A missing picture is reported, as the path check below shows, but never as an error, since
    // the screen works without it.
    EXPECT_EQ(log.CountLevel(LogLevel::kError), 0u);
    if (c.shown) {
      EXPECT_EQ(picture->Texture(), UIManager::kLoadingPictureTexture);
    } else if (c.with_renderer) {
      EXPECT_TRUE(log.Contains("LoadingImages/Map" + std::to_string(c.map)));
    }
    ui_->Refresh(0.0, 0.02f);
  }
  // A screen shown without play keeps the picture off, also when the map has one.
  Settings::SetMap(0);
  ui_->loading_picture = false;
  UiRenderer drawing;
  ui_->ShowLoadingPicture(&drawing);
  EXPECT_FALSE(Shown(*ui_, "loadTexture"));
  Settings::loadImg = 0;
  Resources::SetRoot(old_root);
}

// The picture stays for one second of play and then fades out over one; the game clock holds it.
TEST_F(FlightInterfaceTest, LoadingPictureFadesOutOnGameTimeAfterTheFirstFrameOfPlay) {
  root_ = LoadUiScene(kLayout, {1280.0f, 720.0f}, nullptr, &localization_);
  ui_->Bind(root_.get());
  Widget* picture = root_->FindDescendant("loadTexture");
  picture->SetActive(true);
  // Time that passes before the first Refresh does not count: half a second goes by here and the
  // picture stays whole. Refresh then marks the start of play.
  root_->UpdateFrame(0.5f, 0.5f);
  EXPECT_EQ(picture->Alpha(), 1.0f);
  ui_->Refresh(0.0, 0.02f);
  struct Step {
    float game_dt;
    float alpha;
    bool shown;
  };
  // Game time adds up to 0.5, 0.5, 1.0, 1.5, 1.5 and 2.0 s. The alpha stays at 1 up to 1.0 s, is
  // 0.5 at 1.5 s, and at 2.0 s it is 0 and the widget is switched off.
  for (const Step& step :
       {Step{0.5f, 1.0f, true}, Step{0.0f, 1.0f, true}, Step{0.5f, 1.0f, true},
        Step{0.5f, 0.5f, true}, Step{0.0f, 0.5f, true}, Step{0.5f, 0.0f, false}}) {
    root_->UpdateFrame(step.game_dt, 0.5f);
    EXPECT_NEAR(picture->Alpha(), step.alpha, 1e-4f);
    EXPECT_EQ(picture->ActiveSelf(), step.shown);
  }
}

TEST_F(FlightInterfaceTest, BlackCoverClearsOverThreeSecondsOfGameTime) {
  ui_->BlackToTransparent();
  Widget* cover = ui_->Find("black_transition");
  EXPECT_TRUE(cover->ActiveSelf());
  EXPECT_EQ(cover->Alpha(), 1.0f);
  root_->UpdateFrame(1.5f, 1.5f);
  EXPECT_NEAR(cover->Alpha(), 0.5f, 1e-4f);
  // Five real seconds with no game time leave the cover where it was, so a paused game does not
  // uncover the scene.
  root_->UpdateFrame(0.0f, 5.0f);
  EXPECT_NEAR(cover->Alpha(), 0.5f, 1e-4f);
  root_->UpdateFrame(1.5f, 1.5f);
  EXPECT_EQ(cover->Alpha(), 0.0f);
  // Unlike the loading picture, the cleared cover stays active with an alpha of 0.
  EXPECT_TRUE(cover->ActiveSelf());
}

TEST_F(FlightInterfaceTest, InitSetsTheScreenUpForTheModeAndStart) {
  struct Case {
    const char* name;
    Settings::GameModes mode;
    int tutorial;
    bool from_air;
    bool launch;
    bool slider;
    bool panels;
    bool popup0;
  };
  // The first pop-up needs both the campaign and tutorial step 0, and the main panels stay hidden
  // behind it. A ground start offers the launch button and an air start the throttle slider, but
  // the first campaign flight shows the slider although it does not start in the air.
  const Case cases[] = {
      {"first campaign flight", Settings::GameModes::Campaign, 0, false, false, true, false, true},
      {"campaign ground start", Settings::GameModes::Campaign, 12, false, true, false, true, false},
      {"campaign air start", Settings::GameModes::Campaign, 12, true, false, true, true, false},
      {"free flight with tutorial 0", Settings::GameModes::FreeRide, 0, true, false, true, true,
       false},
      {"survival", Settings::GameModes::Survival, 3, false, true, false, true, false},
      {"battle", Settings::GameModes::Multiplayer, 12, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = LoadUiScene(kLayout, {1280.0f, 720.0f}, nullptr, &localization_);
    ui_->Bind(root_.get());
    // Mode, tutorial step, best score and kind of start must be in place before Init, which lays
    // out the screen from them.
    Settings::gameMode = c.mode;
    Settings::SetTutorial(c.tutorial);
    Settings::SetBestSurvivalScore(41);
    figures_->from_air = c.from_air;
    ui_->Init();
    EXPECT_EQ(Shown(*ui_, "btn_launch"), c.launch);
    EXPECT_EQ(Shown(*ui_, "slider_throttle"), c.slider);
    EXPECT_EQ(ui_->Panel(UIManager::MainPanel::kMain).Active(), c.panels);
    EXPECT_EQ(ui_->TutorialPanels()[0].Active(), c.popup0);
    const bool survival = c.mode == Settings::GameModes::Survival;
    EXPECT_EQ(Shown(*ui_, "txt_best_score"), survival);
    EXPECT_EQ(Shown(*ui_, "val_best_score"), survival);
    if (survival) {
      EXPECT_EQ(Text("val_best_score"), "41");
    }
    const bool battle = c.mode == Settings::GameModes::Multiplayer;
    EXPECT_EQ(Shown(*ui_, "container_multiplayer"), battle);
    for (const char* box : {"container_timeleft", "container_points", "container_targets"}) {
      EXPECT_EQ(Shown(*ui_, box), !battle) << box;
    }
    EXPECT_EQ(Shown(*ui_, "btn_restart_pause"), !battle);
  }
}

TEST_F(FlightInterfaceTest, ContinueForCoinsNeedsTenCoins) {
  // 9 and 10 lie on either side of the price, and 10 itself is enough.
  for (const int gold : {0, 9, 10, 250}) {
    SCOPED_TRACE(gold);
    root_ = LoadUiScene(kLayout, {1280.0f, 720.0f}, nullptr, &localization_);
    ui_->Bind(root_.get());
    Settings::SetGold(gold);
    ui_->Init();
    EXPECT_EQ(dynamic_cast<Button*>(ui_->Find("btn_continue_coins"))->Interactable(), gold >= 10);
  }
}

TEST_F(FlightInterfaceTest, TheFailureTipIsDrawnFromAllFive) {
  std::set<std::string> seen;
  // The seeds are fixed numbers, so the test does not depend on chance. The loop stops once five
  // different keys have come up, and 200 bounds a run in which one never does.
  for (unsigned seed = 0; seed < 200 && seen.size() < 5; ++seed) {
    ui_->SeedTips(seed);
    ui_->Init();
    seen.insert(dynamic_cast<Label*>(ui_->Find("val_tip"))->Key());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"tip0", "tip1", "tip2", "tip3", "tip4"}));
}

TEST_F(FlightInterfaceTest, GunHeatBandsAndBattleScores) {
  struct Case {
    std::optional<float> heat;
    HealthBand band;
  };
  // Both limits belong to the lower band: 0.75 is already medium and 0.15 already low. NaN falls
  // to low, as it is above neither limit.
  const Case cases[] = {{1.0f, HealthBand::kFull},        {0.76f, HealthBand::kFull},
                        {0.75f, HealthBand::kMedium},     {0.16f, HealthBand::kMedium},
                        {0.15f, HealthBand::kLow},        {0.0f, HealthBand::kLow},
                        {std::nanf(""), HealthBand::kLow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.heat);
    figures_->gun_heat = c.heat;
    ui_->Refresh(0.0, 0.02f);
    const Color want = c.band == HealthBand::kFull     ? ui_->health_color_full
                       : c.band == HealthBand::kMedium ? ui_->health_color_med
                                                       : ui_->health_color_low;
    EXPECT_EQ(ui_->Find("machinegun_heat")->GetColor().g, want.g);
  }
  // Stores the weapons cannot tell keep their last text.
  figures_->rounds.reset();
  figures_->flares.reset();
  ui_->Refresh(0.0, 0.02f);
  // These are the fixture's 800 rounds and 2 of 6 flares, written while the figures still gave
  // them.
  EXPECT_EQ(Text("val_machinegun"), "800");
  EXPECT_EQ(Text("val_flares"), "2/6");

  // The scores sit on an object of their own so that it can be destroyed later while the manager
  // lives on.
  Object& room = sky_.world.CreateObject("Room");
  auto* scores = room.AddComponent<FakeScores>();
  scores->team_a = 7;
  scores->team_b = 12;
  ui_->battle = scores;
  ui_->Refresh(0.0, 0.02f);
  // Outside a battle the scores are not read, even with a source attached.
  EXPECT_EQ(Text("val_mp_score_A"), "0");
  Settings::gameMode = Settings::GameModes::Multiplayer;
  ui_->Refresh(0.0, 0.02f);
  EXPECT_EQ(Text("val_mp_score_A"), "7");
  EXPECT_EQ(Text("val_mp_score_B"), "12");
  // The manager is not told that its source is gone. The next Refresh must notice this by itself
  // and leave the last scores standing.
  sky_.world.Destroy(&room);
  sky_.Frames(1);
  ui_->Refresh(0.0, 0.02f);
  EXPECT_EQ(Text("val_mp_score_B"), "12");
}

// The views switch the instrument display; showing the panels again brings it back only in a
// view that has it, hiding them always hides it.
TEST_F(FlightInterfaceTest, InstrumentDisplayFollowsTheViewAndThePanels) {
  Object& display = sky_.world.CreateObject("HudAdvanced");
  ui_->uiHUD_gameobject = &display;
  struct Step {
    const char* what;
    int view;    // -1: a panel call instead
    int panels;  // -1: no panel call
    bool display_shown;
    bool panels_shown;
  };
  // The steps run on one screen, each building on the one before. Showing the panels after the
  // cockpit view brings the display back; the same call after the exterior view does not, so the
  // last view has to be remembered while the panels are hidden.
  const Step steps[] = {
      {"exterior view", 0, -1, false, true},    {"panels shown in it", -1, 1, false, true},
      {"cockpit view", 1, -1, true, true},      {"panels hidden", -1, 0, false, false},
      {"panels shown", -1, 1, true, true},      {"front view", 1, -1, true, true},
      {"back to exterior", 0, -1, false, true}, {"panels hidden", -1, 0, false, false},
      {"panels shown", -1, 1, false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.view >= 0) {
      ui_->HUDVisibility(step.view == 1);
    }
    if (step.panels >= 0) {
      ui_->MainPanelsVisibility(step.panels == 1);
    }
    EXPECT_EQ(display.ActiveSelf(), step.display_shown);
    EXPECT_EQ(ui_->Panel(UIManager::MainPanel::kMain).Active(), step.panels_shown);
  }
}

TEST_F(FlightInterfaceTest, WithoutAWaveTheTargetsKeepTheirLastCount) {
  figures_->targets = 4;
  ui_->Refresh(0.0, 0.02f);
  EXPECT_EQ(Text("val_targets"), "4");
  figures_->targets.reset();
  ui_->Refresh(0.1, 0.02f);
  EXPECT_EQ(Text("val_targets"), "4");
  // Zero is a real count and is written, unlike an empty value.
  figures_->targets = 0;
  ui_->Refresh(0.2, 0.02f);
  EXPECT_EQ(Text("val_targets"), "0");
}

TEST_F(FlightInterfaceTest, KillRewardReplaysItsAnimation) {
  Widget* reward = ui_->Find("container_250");
  // The fade checked below comes from animations stored in the layout, so a layout without them
  // stops the test here.
  ASSERT_FALSE(reward->Tweens().empty());
  ui_->Show250Container();
  EXPECT_TRUE(reward->ActiveSelf());
  root_->UpdateFrame(3.0f, 3.0f);
  EXPECT_EQ(reward->Alpha(), 0.0f);
  ui_->Show250Container();
  // Full alpha together with a scale below 1 is the start of the animation, so a second kill
  // replays it from the beginning instead of leaving the finished, invisible state.
  EXPECT_EQ(reward->Alpha(), 1.0f);
  EXPECT_LT(reward->Scale().x, 1.0f);
}

// Plain showing and hiding act at once; animated ones play on the real clock, and an animated
// hide keeps the panel counted as shown until it has played, except while paused.
TEST_F(FlightInterfaceTest, AnimatedPanelsOpenAndCloseOnTheRealClock) {
  Widget* own = ui_->Find("Panel_Tutorial3");
  FlyPanel panel(own, own, true);
  EXPECT_FALSE(own->ActiveSelf());
  panel.Show(true);
  // An animated panel counts as shown from the call on, while it is still fully transparent.
  EXPECT_TRUE(panel.Active());
  EXPECT_EQ(own->Alpha(), 0.0f);
  root_->UpdateFrame(0.0f, FlyPanel::kOpenSeconds / 2);
  EXPECT_NEAR(own->Alpha(), 0.5f, 1e-4f);
  // Half the time was used above, so this step overshoots by half, and the values must stop
  // exactly at 1.
  root_->UpdateFrame(0.0f, FlyPanel::kOpenSeconds);
  EXPECT_EQ(own->Alpha(), 1.0f);
  EXPECT_EQ(own->Scale().x, 1.0f);

  panel.Hide(true);
  root_->UpdateFrame(0.0f, FlyPanel::kCloseSeconds / 2);
  EXPECT_TRUE(panel.Active());
  EXPECT_TRUE(own->ActiveSelf());
  root_->UpdateFrame(0.0f, FlyPanel::kCloseSeconds);
  EXPECT_FALSE(panel.Active());
  EXPECT_FALSE(own->ActiveSelf());
  EXPECT_FALSE(dynamic_cast<Panel*>(own)->Enabled());

  // Shown plainly again it is whole, not left faded by the closing.
  panel.Show(false);
  EXPECT_EQ(own->Alpha(), 1.0f);
  EXPECT_TRUE(dynamic_cast<Panel*>(own)->Enabled());

  // While paused an animated hide acts at once and leaves the panel enabled. The flag is shared,
  // and the fixture's TearDown clears it.
  PlayState::paused = true;
  panel.Hide(true);
  EXPECT_FALSE(panel.Active());
  EXPECT_FALSE(own->ActiveSelf());
  EXPECT_TRUE(dynamic_cast<Panel*>(own)->Enabled());
}

TEST_F(FlightInterfaceTest, BottomSlidePanelsSlideFromOneHeightBelow) {
  Widget* own = ui_->Find("Panel_Tutorial5");
  // The laid-out place is read before the panel is built, so the slide cannot have moved it yet.
  const Vector2 laid_out = own->LocalPosition();
  FlyPanelLooks looks;
  looks.bottom_slide = true;
  FlyPanel panel(own, own, true, looks);
  panel.Show(true);
  EXPECT_EQ(own->LocalPosition().y, laid_out.y - own->Size().y);
  root_->UpdateFrame(0.0f, FlyPanel::kSlideSeconds + 0.01f);
  EXPECT_EQ(own->LocalPosition().y, laid_out.y);
  panel.Hide(true);
  root_->UpdateFrame(0.0f, FlyPanel::kSlideSeconds + 0.01f);
  EXPECT_FALSE(own->ActiveSelf());
  // Closing puts the hidden panel back in its laid-out place. Left one height below, it would
  // start the next slide from there and sink further each time.
  EXPECT_EQ(own->LocalPosition().y, laid_out.y);
}

TEST_F(FlightInterfaceTest, PausePanelDoesNotHoldTheTiltInput) {
  ui_->Pause(true);
  EXPECT_FALSE(ui_->AnyPanelActiveWithoutPausePanel());
  const float before = ui_->Find("radar_rotate_pause")->Rotation();
  ui_->Tick(0.5f, 0.0f);
  const float turned = ui_->Find("radar_rotate_pause")->Rotation() - before;
  // Only the direction reached counts, not the number of turns. Adding 720 keeps the value
  // positive for fmod: a turn of -100 degrees becomes 620 and leaves 260, the same as a turn of
  // +260.
  EXPECT_NEAR(std::fmod(turned + 720.0f, 360.0f), 260.0f, 1e-3f);
  ui_->Pause(false);
}

}  // namespace
}  // namespace kestrel::game
