// The game's road through its real scenes: the first scene, the menu, the loading scene, play and
// back, run by the program's own loop with a fixed frame length and a profile file, with the
// test pilot at the controls.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"
#include "core/profile_keys.h"
#include "core/settings.h"
#include "gameplay/input_controller.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/game_time.h"
#include "platform/ui/widget.h"
#include "support/pilot/road_support.h"
#include "support/pilot/test_pilot.h"
#include "ui/flight/ui_manager.h"
#include "ui/menu/load_gameplay.h"
#include "ui/menu/main_menu.h"

namespace kestrel::testing {
namespace {

using game::MainGameplay;
using game::Settings;
using game::UIManager;

constexpr double kFrameLength = 0.02;
constexpr long kFrameBudget = 60000;

// Presses a flight screen button by its click name, as the widget toolkit does.
bool Click(World& world, const std::string& name) {
  auto* controller = world.FindComponent<game::InputController>();
  UIManager* screen = FlightScreen();
  if (controller == nullptr || !controller->Registered() || screen == nullptr ||
      screen->Find("black_transition") == nullptr) {
    return false;
  }
  Widget* root = screen->Find("black_transition");
  while (root->Parent() != nullptr) {
    root = root->Parent();
  }
  return static_cast<UiRoot*>(root)->InvokeMethod(name);
}

bool Shown(const std::string& widget) {
  UIManager* screen = FlightScreen();
  Widget* found = screen != nullptr ? screen->Find(widget) : nullptr;
  return found != nullptr && found->ActiveInHierarchy();
}

float CoverAlpha() {
  UIManager* screen = FlightScreen();
  Widget* cover = screen != nullptr ? screen->Find("black_transition") : nullptr;
  return cover != nullptr ? cover->Alpha() : -1.0f;
}

MainGameplay& Gameplay() {
  MainGameplay* gameplay = MainGameplay::main.Get();
  EXPECT_NE(gameplay, nullptr);
  return *gameplay;
}

// One step of a road: waits until `ready` holds, then acts once and moves on.
struct Step {
  std::string what;
  std::function<bool(World&)> ready;
  std::function<void(World&)> act;
};

// The program's loop from the first scene with the steps run in order after each frame; ends
// when the last step has acted or the frame budget is spent. Gives the step it stopped at.
class Road {
 public:
  explicit Road(const std::string& name) : profile_(FreshProfile("road", name)) {}

  const std::string& Profile() const { return profile_; }

  // Runs the road; empty when every step acted, else the step that never came.
  std::string Run(std::vector<Step> steps) {
    app::CommandLine options;
    options.headless = true;
    options.assets = KESTREL_ASSET_DIR;
    options.profile = profile_;
    Input input;
    std::unique_ptr<TestPilot> pilot;
    std::unique_ptr<InputSystem> wired;
    size_t next = 0;
    long frames = 0;
    app::RunHooks hooks;
    hooks.fixed_frame_length = kFrameLength;
    hooks.scene_ready = [&](World& world) {
      pilot = std::make_unique<TestPilot>(world);
      wired = std::make_unique<InputSystem>(world, input, *pilot);
      return 0;
    };
    hooks.after_frame = [&](World& world) {
      ++frames;
      // At most one step a frame, so a step's wait starts on the frame after the one before.
      if (next < steps.size() && steps[next].ready(world)) {
        if (steps[next].act) {
          steps[next].act(world);
        }
        ++next;
      }
      return next < steps.size() && frames < kFrameBudget;
    };
    hooks.finish = [&](World&, int code) {
      wired.reset();
      pilot.reset();
      return code;
    };
    exit_code_ = app::RunGame(options, hooks);
    return next < steps.size() ? steps[next].what : std::string();
  }
  int ExitCode() const { return exit_code_; }

 private:
  std::string profile_;
  int exit_code_ = -1;
};

// The menu counts as reached once its controller has started and faded in a first frame: its
// start chooses map 0 and mission 0, so a choice made before then would be undone.
Step SceneReached(const std::string& scene, std::function<void(World&)> act = {}) {
  return {"scene " + scene,
          [scene](World&) {
            if (scene != "MainMenu") {
              return Loaded(scene);
            }
            const game::MainMenu* menu = game::MainMenu::mainMenu_static;
            return Loaded(scene) && menu != nullptr && !menu->fade_to_transparent;
          },
          std::move(act)};
}

// Play is open: set-up finished and the controls are live.
Step PlayOpen(std::function<void(World&)> act = {}) {
  return {"play open",
          [](World& world) {
            auto* controller = world.FindComponent<game::InputController>();
            return MainGameplay::main.Get() != nullptr && game::PlayState::Running() &&
                   controller != nullptr && controller->Registered();
          },
          std::move(act)};
}

// What the menu's start does: the choices in Settings, one more flight, then the loading scene.
void StartCampaign(int map, int mission) {
  Settings::gameMode = Settings::GameModes::Campaign;
  Settings::SetVehicle(0);
  Settings::SetMap(map);
  Settings::mission = mission;
  Settings::isRaining = false;
  Settings::restartLastLevel = false;
  Settings::SetTutorial(MainGameplay::kTutorialDone);
  Settings::SetTotalFlights(Settings::GetTotalFlights() + 1);
  Settings::loadGame = 1;
  SceneManager::Current()->Load("LoadGameplay");
}

// Starts a campaign game from the menu and waits for play.
std::vector<Step> IntoPlay(int map, int mission) {
  return {SceneReached("MainMenu", [map, mission](World&) { StartCampaign(map, mission); }),
          SceneReached("Gameplay"), PlayOpen()};
}

using RoadTest = FreshHandOver;

// First scene, menu, a campaign win flown by the pilot, the result panel's menu button, and the
// menu again: the hand-over state says where each load leads, the menu is told to open with an
// interstitial only on the way back, and the win and its stars are in the profile file.
TEST_F(RoadTest, FromTheFirstSceneToAWinAndBackToTheMenu) {
  Road road("win_and_back");
  bool picture_in_loading = false;
  int ad_in_play = -1;
  size_t cached_before_menu = 0;
  const std::string stopped = road.Run(Then(
      {{"first scene", [](World&) { return Loaded("Start"); }, {}}},
      Then(IntoPlay(0, 0), {{"the mission is won",
                             [](World&) {
                               const MainGameplay* gameplay = MainGameplay::main.Get();
                               return gameplay != nullptr && gameplay->win_or_fail;
                             },
                             [&](World&) { ad_in_play = Settings::showMainMenuAd; }},
                            {"the result panel",
                             [](World&) {
                               UIManager* screen = FlightScreen();
                               return screen != nullptr &&
                                      screen->Result(UIManager::ResultPanel::kJobComplete).Active();
                             },
                             [&](World& world) {
                               cached_before_menu = Resources::CachedCount();
                               EXPECT_TRUE(Click(world, "BtnMainMenu"));
                             }},
                            SceneReached("LoadGameplay",
                                         [&](World& world) {
                                           auto* loading =
                                               world.FindComponent<game::LoadGameplay>();
                                           picture_in_loading = loading != nullptr;
                                         }),
                            SceneReached("MainMenu")})));
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
  EXPECT_TRUE(picture_in_loading);
  EXPECT_EQ(ad_in_play, 0);
  EXPECT_EQ(Settings::showMainMenuAd, 1);
  EXPECT_EQ(Settings::loadGame, 0);
  EXPECT_LT(Resources::CachedCount(), cached_before_menu) << "the finished game's resources stay";

  std::unique_ptr<PreferenceStore> reopened = OpenSqlitePreferenceStore(road.Profile());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("missionstatus01"), 1) << "the next mission is not open";
  EXPECT_GE(reopened->GetInt("missionstars00"), 1);
  EXPECT_EQ(reopened->GetInt(game::ProfileKeys::kTotalFlights.name), 1);
}

// A failure offers the continue: with exactly 10 coins it costs them all and the mission comes
// back at the wave that was running; with none left the offer does nothing, and the failure
// panel's restart brings the same mission back from its first wave.
TEST_F(RoadTest, AFailureContinuesForCoinsAtTheWaveOrRestartsTheMission) {
  Road road("fail_continue_restart");
  const auto failed_panel = [](World&) { return Shown("container_fail_main"); };
  const std::string stopped =
      road.Run(Then(IntoPlay(0, 0), {{"the second wave",
                                      [](World&) {
                                        const MainGameplay* gameplay = MainGameplay::main.Get();
                                        return gameplay != nullptr && gameplay->level_id == 1 &&
                                               !gameplay->win_or_fail;
                                      },
                                      [](World&) {
                                        Settings::SetGold(10);
                                        Gameplay().JobComplete(false);
                                      }},
                                     {"the failure panel", failed_panel,
                                      [](World& world) {
                                        EXPECT_TRUE(Click(world, "BtnContinueFail"));
                                        EXPECT_TRUE(Shown("container_fail_continue"));
                                        EXPECT_TRUE(Click(world, "BtnBackContinueFail"));
                                        EXPECT_FALSE(Shown("container_fail_continue"));
                                        EXPECT_TRUE(Shown("container_fail_main"));
                                        EXPECT_TRUE(Click(world, "BtnContinueCoins"));
                                        EXPECT_EQ(Settings::GetGold(), 0);
                                      }},
                                     SceneReached("LoadGameplay",
                                                  [](World&) {
                                                    EXPECT_TRUE(Settings::restartLastLevel);
                                                    EXPECT_EQ(Settings::last_level, 1);
                                                    EXPECT_EQ(Settings::loadGame, 1);
                                                  }),
                                     SceneReached("Gameplay"),
                                     PlayOpen([](World&) {
                                       EXPECT_EQ(Gameplay().mission_id, 0);
                                       EXPECT_EQ(Gameplay().level_id, 1)
                                           << "not resumed at the wave that was running";
                                       Gameplay().JobComplete(false);
                                     }),
                                     {"the failure panel again", failed_panel,
                                      [](World& world) {
                                        LogCapture log;
                                        EXPECT_TRUE(Click(world, "BtnContinueCoins"));
                                        EXPECT_TRUE(log.Contains("not enough money"));
                                        EXPECT_FALSE(Gameplay().ExitFading());
                                        EXPECT_TRUE(Click(world, "BtnRestartFailed"));
                                      }},
                                     SceneReached("LoadGameplay"),
                                     SceneReached("Gameplay"),
                                     PlayOpen([](World&) {
                                       EXPECT_EQ(Gameplay().mission_id, 0);
                                       EXPECT_EQ(Gameplay().level_id, 0)
                                           << "a restart begins at the first wave";
                                     })}));
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
}

// A continue bought while the tutorial's wave still runs (its steps all done, so the tutorial
// will not play again), whose wave has no scene to come back to, resumes the mission at its
// first wave.
TEST_F(RoadTest, AContinueFromTheTutorialResumesAtTheFirstWave) {
  Road road("tutorial_continue");
  const std::string stopped =
      road.Run({SceneReached("MainMenu",
                             [](World&) {
                               StartCampaign(0, 0);
                               Settings::SetTutorial(0);
                             }),
                SceneReached("Gameplay"),
                PlayOpen([](World&) {
                  EXPECT_EQ(Gameplay().level_id, -1) << "not the tutorial wave";
                  Settings::SetTutorial(MainGameplay::kTutorialDone);
                  Settings::SetGold(10);
                  Gameplay().JobComplete(false);
                }),
                {"the failure panel", [](World&) { return Shown("container_fail_main"); },
                 [](World& world) { EXPECT_TRUE(Click(world, "BtnContinueCoins")); }},
                SceneReached("LoadGameplay",
                             [](World&) {
                               EXPECT_EQ(Settings::GetGold(), 0);
                               EXPECT_EQ(Settings::last_level, 0);
                             }),
                SceneReached("Gameplay"),
                PlayOpen([](World&) { EXPECT_EQ(Gameplay().level_id, 0); })});
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
}

// The exits fade by fixed steps: clicked on one frame, the cover stands at 0.95 nineteen frames
// later and the loading scene is there after the twentieth, also while paused (time stands
// still). A pause in a battle shows the panel but keeps play running; the tutorial's control
// choices are stored and reach the flown plane; the next-mission button
// moves on by one mission but never past the last; the double reward's button goes at once.
TEST_F(RoadTest, ExitsFadeByFrameCountsAlsoWhilePaused) {
  Road road("fades");
  int fade_frames = 0;
  const auto fading = [&fade_frames](int frames) {
    return [&fade_frames, frames](World&) { return ++fade_frames == frames; };
  };
  std::vector<Step> road_steps = Then(
      IntoPlay(0, 8),
      {PlayOpen([](World& world) {
         Settings::gameMode = Settings::GameModes::Multiplayer;
         EXPECT_TRUE(Click(world, "BtnPause"));
         EXPECT_FALSE(game::PlayState::paused);
         EXPECT_DOUBLE_EQ(Time::Current().TimeScale(), 1.0);
         UIManager* screen = FlightScreen();
         ASSERT_NE(screen, nullptr);
         EXPECT_TRUE(screen->PausePanel().Active());
         EXPECT_TRUE(Click(world, "BtnResume"));
         Settings::gameMode = Settings::GameModes::Campaign;
         EXPECT_FALSE(screen->PausePanel().Active());
       }),
       {"the tutorial's control choices", [](World&) { return true; },
        [](World& world) {
          const game::FlightController* flight =
              Gameplay().CurrentVehicle() != nullptr
                  ? Gameplay().CurrentVehicle()->flightController.Get()
                  : nullptr;
          ASSERT_NE(flight, nullptr);
          EXPECT_TRUE(Click(world, "BtnControlsAdvanced"));
          EXPECT_EQ(Settings::GetControls(), 1);
          EXPECT_FALSE(flight->simpleControls);
          EXPECT_TRUE(Click(world, "BtnControlsSimple"));
          EXPECT_EQ(Settings::GetControls(), 0);
          EXPECT_TRUE(flight->simpleControls);
          EXPECT_TRUE(Click(world, "BtnMobileGyro"));
          EXPECT_EQ(Settings::GetControlsMobile(), 1);
          EXPECT_TRUE(Click(world, "BtnMobileJoystick"));
          EXPECT_EQ(Settings::GetControlsMobile(), 0);
        }},
       {"a paused restart", [](World&) { return true; },
        [&fade_frames](World& world) {
          EXPECT_TRUE(Click(world, "BtnPause"));
          EXPECT_TRUE(game::PlayState::paused);
          EXPECT_TRUE(Click(world, "BtnRestart"));
          EXPECT_TRUE(Click(world, "BtnMainMenu")) << "a second exit is ignored";
          fade_frames = 0;
        }},
       {"nineteen frames", fading(19),
        [](World&) {
          EXPECT_TRUE(Loaded("Gameplay"));
          EXPECT_NEAR(CoverAlpha(), 0.95f, 1e-5f);
        }},
       {"the twentieth", [](World&) { return true; },
        [](World&) {
          EXPECT_TRUE(Loaded("LoadGameplay"));
          EXPECT_FALSE(Loaded("Gameplay"));
          EXPECT_EQ(Settings::loadGame, 1);
          EXPECT_EQ(Settings::mission, 8);
        }},
       SceneReached("Gameplay"),
       PlayOpen([&fade_frames](World& world) {
         EXPECT_EQ(Gameplay().mission_id, 8);
         EXPECT_FALSE(game::PlayState::paused);
         Gameplay().JobComplete(true);
         fade_frames = 0;
         static_cast<void>(world);
       }),
       {"the result panel",
        [](World&) {
          UIManager* screen = FlightScreen();
          return screen != nullptr && screen->Result(UIManager::ResultPanel::kJobComplete).Active();
        },
        [&fade_frames](World& world) {
          EXPECT_TRUE(Shown("btn_doudblereward"));
          EXPECT_TRUE(Click(world, "BtnDoubleReward"));
          EXPECT_FALSE(Shown("btn_doudblereward"));
          EXPECT_TRUE(Click(world, "BtnNextMission"));
          fade_frames = 0;
        }},
       {"nineteen frames", fading(19), [](World&) { EXPECT_TRUE(Loaded("Gameplay")); }},
       {"the twentieth", [](World&) { return true; },
        [](World&) {
          EXPECT_TRUE(Loaded("LoadGameplay"));
          EXPECT_FALSE(Loaded("Gameplay"));
          EXPECT_EQ(Settings::mission, 9);
        }},
       SceneReached("Gameplay"),
       PlayOpen([](World& world) {
         EXPECT_EQ(Gameplay().mission_id, 9);
         EXPECT_TRUE(Click(world, "BtnNextMission"));
         EXPECT_FALSE(Gameplay().ExitFading()) << "moved past the last mission";
         EXPECT_EQ(Settings::mission, 9);
         EXPECT_TRUE(Click(world, "BtnPause"));
         EXPECT_TRUE(Click(world, "BtnUpgrades"));
       }),
       SceneReached("MainMenu", [](World&) {
         EXPECT_EQ(game::MainMenu::mainMenu_static->CurrentPanel(),
                   game::PanelName::Panel_GarageCustomization);
         EXPECT_FALSE(Settings::loadUpgradesPage) << "the upgrades page opens once";
         EXPECT_EQ(Settings::showMainMenuAd, 1);
         EXPECT_DOUBLE_EQ(Time::Current().TimeScale(), 1.0) << "the menu opened frozen";
         EXPECT_FALSE(game::PlayState::paused);
       })});
  const std::string stopped = road.Run(std::move(road_steps));
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
}

// The loading scene on its way to the menu shows the chosen map's picture when the map has one
// and an empty widget when it has none, and the way goes on either way.
TEST_F(RoadTest, TheLoadingSceneShowsTheMapsPictureOrNoneAndGoesOn) {
  struct Case {
    int map;
    bool shown;
  };
  for (const Case c : {Case{2, true}, Case{5, false}}) {
    SCOPED_TRACE("map " + std::to_string(c.map));
    Road road("loading_map" + std::to_string(c.map));
    bool shown = false;
    bool loading_seen = false;
    const std::string stopped = road.Run({
        SceneReached("MainMenu",
                     [&c](World&) {
                       Settings::SetMap(c.map);
                       Settings::loadGame = 0;
                       SceneManager::Current()->Load("LoadGameplay");
                     }),
        {"the menu again",
         [&](World& world) {
           if (auto* loading = world.FindComponent<game::LoadGameplay>()) {
             loading_seen = true;
             shown = shown || loading->PictureShown();
           }
           return loading_seen && Loaded("MainMenu");
         },
         {}},
    });
    EXPECT_EQ(stopped, "");
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(Settings::loadImg == 0 || Settings::loadImg == 1);
    EXPECT_EQ(road.ExitCode(), 0);
  }
}

}  // namespace
}  // namespace kestrel::testing
