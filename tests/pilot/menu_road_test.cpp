// Whole games through the real menu: the program's own loop from the first scene, a profile file,
// the test pilot at the flight controls and every menu choice made by scripted input as a player
// would make it (taps on the widgets' centres, arrows and Return, the pad's d-pad and buttons).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/flight_controller.h"
#include "aircraft/vehicle.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "core/profile_keys.h"
#include "core/settings.h"
#include "gameplay/input_controller.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/sqlite_preference_store.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/widget.h"
#include "support/pilot/road_support.h"
#include "support/pilot/test_pilot.h"
#include "ui/flight/container_level_anim.h"
#include "ui/flight/ui_manager.h"
#include "ui/menu/main_menu.h"

namespace kestrel::testing {
namespace {

using game::MainGameplay;
using game::MainMenu;
using game::PanelName;
using game::Settings;
using game::UIManager;

constexpr double kFrameLength = 0.02;
constexpr long kFrameBudget = 60000;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kFinger = 0;

MainMenu* Menu() {
  return Loaded("MainMenu") ? MainMenu::mainMenu_static : nullptr;
}

MainGameplay* Gameplay() {
  return MainGameplay::main.Get();
}

// The menu's widget or, in play, the flight screen's.
Widget* FindWidget(const std::string& name) {
  if (MainMenu* menu = Menu()) {
    return menu->Find(name);
  }
  UIManager* screen = FlightScreen();
  return screen != nullptr ? screen->Find(name) : nullptr;
}

std::string LabelText(const std::string& name) {
  const auto* label = dynamic_cast<const Label*>(FindWidget(name));
  return label != nullptr ? label->Text() : "<no label " + name + ">";
}

Vector2 InterfaceCentre(const Widget& widget) {
  Vector2 corners[4];
  widget.InterfaceCorners(corners);
  return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f;
}

bool Within(const Widget* widget, const Widget& ancestor) {
  for (; widget != nullptr; widget = widget->Parent()) {
    if (widget == &ancestor) {
      return true;
    }
  }
  return false;
}

// A player could tap it now: shown, nothing on top of its centre, the interface taking input.
bool Tappable(const std::string& name) {
  const Widget* widget = FindWidget(name);
  const UiRoot* root = widget != nullptr ? widget->Root() : nullptr;
  return root != nullptr && widget->Shown() && widget->FinalAlpha() > 0.99f &&
         !UiRoot::InputBlocked() && Within(root->HitTest(InterfaceCentre(*widget)), *widget);
}

// Why a player could not tap it, for the report of a stalled road.
std::string WhyNotTappable(const std::string& name) {
  const Widget* widget = FindWidget(name);
  if (widget == nullptr) {
    const MainMenu* menu = Menu();
    return menu == nullptr
               ? "no widget; not in the menu"
               : "no widget; menu panel " + std::to_string(static_cast<int>(menu->CurrentPanel()));
  }
  const UiRoot* root = widget->Root();
  if (root == nullptr || !widget->Shown()) {
    return "not shown";
  }
  if (widget->FinalAlpha() <= 0.99f) {
    return "faded to " + std::to_string(widget->FinalAlpha());
  }
  if (UiRoot::InputBlocked()) {
    return "input blocked";
  }
  const Widget* hit = root->HitTest(InterfaceCentre(*widget));
  return "covered by " + (hit != nullptr ? hit->Name() : std::string("nothing"));
}

// Key and pad focus is on a shown widget that the player sees outlined.
bool FocusVisible() {
  const MainMenu* menu = Menu();
  const UiRoot* root = menu != nullptr ? menu->Root() : nullptr;
  const Widget* selected = root != nullptr ? root->Selected() : nullptr;
  return selected != nullptr && selected->Shown() && root->FocusMarked() == selected;
}

bool Visible(const std::string& name) {
  const Widget* widget = FindWidget(name);
  return widget != nullptr && widget->ActiveInHierarchy() && widget->Shown();
}

// The test pilot flies; the script plays the menu player on the frames after it, so a press
// written by the script is not undone by the pilot's own pad in the same frame.
class PilotAndScript final : public InputSource {
 public:
  PilotAndScript(TestPilot& pilot, ScriptedInput& script) : pilot_(pilot), script_(script) {}
  void Pump(Input& input) override {
    pilot_.Pump(input);
    script_.Pump(input);
  }

 private:
  TestPilot& pilot_;
  ScriptedInput& script_;
};

class MenuRoad;

// One step: waits until `ready` holds, then acts (usually by writing input) and moves on, or,
// with `done`, acts again each time it is ready until `done` holds.
struct Step {
  std::string what;
  std::function<bool()> ready;
  std::function<void(MenuRoad&)> act;
  std::function<bool()> done = {};
  // What stands in the way, told when the road stalls here.
  std::function<std::string()> why = {};
};

class MenuRoad {
 public:
  explicit MenuRoad(const std::string& name) : profile_(FreshProfile("menu_road", name)) {}

  const std::string& Profile() const { return profile_; }
  int ExitCode() const { return exit_code_; }

  // Empty when every step acted, else the step that never came.
  std::string Run(std::vector<Step> steps) {
    app::CommandLine options;
    options.headless = true;
    options.assets = KESTREL_ASSET_DIR;
    options.profile = profile_;
    Input input;
    input_ = &input;
    stall_.clear();
    std::unique_ptr<TestPilot> pilot;
    std::unique_ptr<PilotAndScript> source;
    std::unique_ptr<InputSystem> wired;
    size_t next = 0;
    long frames = 0;
    app::RunHooks hooks;
    hooks.fixed_frame_length = kFrameLength;
    hooks.scene_ready = [&](World& world) {
      input.SetScreenSize(kScreenWidth, kScreenHeight);
      pilot = std::make_unique<TestPilot>(world);
      source = std::make_unique<PilotAndScript>(*pilot, script_);
      wired = std::make_unique<InputSystem>(world, input, *source);
      return 0;
    };
    hooks.after_frame = [&](World&) {
      ++frames;
      // A step acts only once the input written by the one before has been played.
      if (next < steps.size() && script_.Finished() && steps[next].ready()) {
        if (steps[next].act) {
          steps[next].act(*this);
        }
        if (!steps[next].done || steps[next].done()) {
          ++next;
        }
      }
      if (next < steps.size() && frames >= kFrameBudget && steps[next].why) {
        stall_ = " (" + steps[next].why() + ")";
      }
      return next < steps.size() && frames < kFrameBudget;
    };
    hooks.finish = [&](World&, int code) {
      wired.reset();
      source.reset();
      pilot.reset();
      return code;
    };
    exit_code_ = app::RunGame(options, hooks);
    input_ = nullptr;
    if (next == steps.size()) {
      return std::string();
    }
    return steps[next].what + stall_;
  }

  // A finger down and up on the widget's centre on the next frames.
  void Tap(const std::string& name) {
    const Widget* widget = FindWidget(name);
    ASSERT_NE(widget, nullptr) << name;
    const Vector2 pixel = widget->Root()->InterfaceToScreen(InterfaceCentre(*widget));
    script_.Tap(script_.Frame(), kFinger,
                {pixel.x, static_cast<float>(input_->ScreenHeight()) - pixel.y});
  }
  void Press(Key key) {
    script_.KeyDown(script_.Frame(), key);
    script_.KeyUp(script_.Frame() + 1, key);
  }
  void Press(GamepadButton button) {
    script_.At(script_.Frame(),
               [button](Input& input) { input.SetGamepadButton(TestPilot::kPad, button, true); });
    script_.At(script_.Frame() + 1,
               [button](Input& input) { input.SetGamepadButton(TestPilot::kPad, button, false); });
  }

 private:
  std::string profile_;
  ScriptedInput script_;
  Input* input_ = nullptr;
  std::string stall_;
  int exit_code_ = -1;
};

// The menu is reached once its controller has faded in its first frame.
Step MenuReached(std::function<void(MenuRoad&)> act = {}) {
  return {"the menu",
          [] {
            const MainMenu* menu = Menu();
            return menu != nullptr && !menu->fade_to_transparent;
          },
          std::move(act)};
}

// A player taps once the widget is tappable and has stopped moving (a panel sliding in takes
// the press but carries the button away before the release).
Step TapOn(const std::string& name) {
  auto last = std::make_shared<Vector2>(Vector2{1e9f, 1e9f});
  return {"tap " + name,
          [name, last] {
            const Widget* widget = FindWidget(name);
            if (widget == nullptr || !Tappable(name)) {
              return false;
            }
            const Vector2 centre = InterfaceCentre(*widget);
            const bool still = (centre - *last).Length() < 0.01f;
            *last = centre;
            return still;
          },
          [name](MenuRoad& road) { road.Tap(name); },
          {},
          [name] { return WhyNotTappable(name); }};
}

Step PlayOpen(std::function<void(MenuRoad&)> act = {}) {
  return {"play open",
          [] {
            const World* world = World::Current();
            auto* controller =
                world != nullptr ? world->FindComponent<game::InputController>() : nullptr;
            return Gameplay() != nullptr && game::PlayState::Running() && controller != nullptr &&
                   controller->Registered();
          },
          std::move(act)};
}

Step PanelOpen(PanelName panel, std::function<void(MenuRoad&)> act = {}) {
  return {"panel " + std::to_string(static_cast<int>(panel)),
          [panel] {
            const MainMenu* menu = Menu();
            return menu != nullptr && menu->CurrentPanel() == panel && !UiRoot::InputBlocked();
          },
          std::move(act)};
}

// How a key or pad player moves the focus and clicks.
struct Controls {
  std::string name;
  std::function<void(MenuRoad&, NavigationDirection)> move;
  std::function<void(MenuRoad&)> submit;
  std::function<void(MenuRoad&)> back;
};

const Controls& Keyboard() {
  static const Controls keys{"keyboard",
                             [](MenuRoad& road, NavigationDirection direction) {
                               switch (direction) {
                                 case NavigationDirection::kUp:
                                   return road.Press(Key::kUp);
                                 case NavigationDirection::kDown:
                                   return road.Press(Key::kDown);
                                 case NavigationDirection::kLeft:
                                   return road.Press(Key::kLeft);
                                 case NavigationDirection::kRight:
                                   return road.Press(Key::kRight);
                               }
                             },
                             [](MenuRoad& road) { road.Press(Key::kReturn); },
                             [](MenuRoad& road) { road.Press(Key::kEscape); }};
  return keys;
}

const Controls& Pad() {
  static const Controls pad{"pad",
                            [](MenuRoad& road, NavigationDirection direction) {
                              switch (direction) {
                                case NavigationDirection::kUp:
                                  return road.Press(GamepadButton::kDpadUp);
                                case NavigationDirection::kDown:
                                  return road.Press(GamepadButton::kDpadDown);
                                case NavigationDirection::kLeft:
                                  return road.Press(GamepadButton::kDpadLeft);
                                case NavigationDirection::kRight:
                                  return road.Press(GamepadButton::kDpadRight);
                              }
                            },
                            [](MenuRoad& road) { road.Press(GamepadButton::kA); },
                            [](MenuRoad& road) { road.Press(GamepadButton::kB); }};
  return pad;
}

constexpr int kMaxMoves = 12;

// Moves the focus toward `name` one press at a time (the way the widget lies from the focused
// one) and clicks it once focused; every press waits for a visible focus, so a panel that leaves
// the player without one stalls the road here.
Step FocusAndSubmit(const Controls& controls, const std::string& name) {
  auto submitted = std::make_shared<bool>(false);
  auto moves = std::make_shared<int>(0);
  return {controls.name + " to " + name,
          [name] { return FocusVisible() && !UiRoot::InputBlocked() && Visible(name); },
          [&controls, name, submitted, moves](MenuRoad& road) {
            const Widget* target = FindWidget(name);
            const Widget* selected = Menu()->Root()->Selected();
            if (selected == target) {
              controls.submit(road);
              *submitted = true;
              return;
            }
            if (++*moves > kMaxMoves) {
              ADD_FAILURE() << "the focus never reached " << name << "; it stays on "
                            << selected->Name();
              *submitted = true;
              return;
            }
            const Vector2 way = InterfaceCentre(*target) - InterfaceCentre(*selected);
            if (std::abs(way.x) >= std::abs(way.y)) {
              controls.move(
                  road, way.x > 0.0f ? NavigationDirection::kRight : NavigationDirection::kLeft);
            } else {
              controls.move(road,
                            way.y > 0.0f ? NavigationDirection::kUp : NavigationDirection::kDown);
            }
          },
          [submitted] { return *submitted; },
          [name] {
            const MainMenu* menu = Menu();
            const Widget* selected =
                menu != nullptr && menu->Root() != nullptr ? menu->Root()->Selected() : nullptr;
            return selected == nullptr
                       ? std::string("no focus")
                       : "focus on " + selected->Name() + (FocusVisible() ? "" : ", not outlined");
          }};
}

// The level panel on a fresh profile: only the first tile is open, and nothing is won yet.
void OnAFreshProfile(MenuRoad&) {
  EXPECT_TRUE(Visible("mission0_unlocked"));
  EXPECT_TRUE(Visible("mission1_locked"));
  EXPECT_FALSE(Visible("mission1_unlocked"));
  EXPECT_TRUE(Visible("mission0_rank0"));
  EXPECT_FALSE(Visible("mission0_rank1") || Visible("mission0_rank2")) << "stars before a win";
}

// Campaign, the garage's confirm, map 0, the first mission, start: all by taps. `on_levels`
// looks at the level panel once it is open.
std::vector<Step> TapIntoCampaign(std::function<void(MenuRoad&)> on_levels = {}) {
  return {MenuReached(),
          TapOn("btn_campaign"),
          TapOn("btn_confirm_plane"),
          TapOn("btn_map0"),
          TapOn("btn_select_map"),
          PanelOpen(PanelName::Panel_Level, std::move(on_levels)),
          TapOn("btn_mission0"),
          TapOn("btn_start_mission"),
          {"loading", [] { return Loaded("LoadGameplay"); }, {}},
          PlayOpen()};
}

using MenuRoadTest = FreshHandOver;

// A fresh profile's first campaign game, chosen by taps and won by the pilot: the result panel
// runs the experience bar up, its menu button leads back, the menu's wallet, level and
// statistics show the game, the profile file holds it after the store is closed, and the level
// panel shows the stars on the first tile with the second one open.
TEST_F(MenuRoadTest, AFirstCampaignWinChosenByTapsReachesTheMenuAndTheProfile) {
  MenuRoad road("campaign_win");
  std::string credits_before;
  std::string flights_before;
  int xp_shown_at_end = -1;
  const std::string stopped = road.Run(Then(
      {{"first scene", [] { return Loaded("Start"); }, {}}, MenuReached([&](MenuRoad&) {
         credits_before = LabelText("val_credits");
         flights_before = std::to_string(Settings::GetTotalFlights());
       })},
      Then(TapIntoCampaign(OnAFreshProfile),
           {{"the mission is won", [] { return Gameplay() != nullptr && Gameplay()->win_or_fail; },
             [](MenuRoad&) {
               EXPECT_EQ(Gameplay()->mission_id, 0);
               EXPECT_EQ(Settings::GetMap(), 0);
             }},
            {"the experience bar run up",
             [] {
               const World* world = World::Current();
               for (const auto* bar : world->FindComponents<game::ContainerLevelAnim>()) {
                 if (bar->Attached() && bar->ShownXp() > 0 && !bar->IsAnimating()) {
                   return Tappable("btn_menu_complete");
                 }
               }
               return false;
             },
             [&](MenuRoad& road_now) {
               for (const auto* bar :
                    World::Current()->FindComponents<game::ContainerLevelAnim>()) {
                 if (bar->Attached() && bar->ShownXp() > 0) {
                   xp_shown_at_end = bar->ShownXp();
                 }
               }
               road_now.Tap("btn_menu_complete");
             }},
            MenuReached([&](MenuRoad&) {
              EXPECT_NE(LabelText("val_credits"), credits_before);
              EXPECT_EQ(LabelText("val_curr_level"),
                        "LVL " + std::to_string(game::ContainerLevelAnim::CalculateLevelFromXP(
                                     xp_shown_at_end)));
              EXPECT_EQ(
                  LabelText("val_xp_left"),
                  "-" + std::to_string(game::ContainerLevelAnim::XpLeft(xp_shown_at_end)) + " XP");
              EXPECT_EQ(Settings::GetXP(), xp_shown_at_end);
            }),
            TapOn("btn_stats"),
            PanelOpen(PanelName::Panel_Stats, [&](MenuRoad&) {
              EXPECT_NE(flights_before, "1");
              EXPECT_EQ(LabelText("val_flights"), "1");
              EXPECT_NE(LabelText("val_enemies"), "0") << "the won mission's kills are not counted";
            })})));
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
  EXPECT_GT(xp_shown_at_end, 0);

  {
    std::unique_ptr<PreferenceStore> reopened = OpenSqlitePreferenceStore(road.Profile());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("missionstatus00"), 1);
    EXPECT_EQ(reopened->GetInt("missionstatus01"), 1) << "the next mission is not open";
    EXPECT_GE(reopened->GetInt("missionstars00"), 1);
    EXPECT_EQ(reopened->GetInt(game::ProfileKeys::kTotalFlights.name), 1);
    EXPECT_EQ(reopened->GetInt(game::ProfileKeys::kXpPoints.name), xp_shown_at_end);
  }

  // Again on the same profile: the level panel shows what was won.
  const std::string second =
      road.Run({MenuReached(), TapOn("btn_campaign"), TapOn("btn_confirm_plane"), TapOn("btn_map0"),
                TapOn("btn_select_map"), PanelOpen(PanelName::Panel_Level, [](MenuRoad&) {
                  EXPECT_TRUE(Visible("mission1_unlocked"));
                  EXPECT_FALSE(Visible("mission1_locked"));
                  EXPECT_FALSE(Visible("mission0_rank0"));
                  EXPECT_TRUE(Visible("mission0_rank1") || Visible("mission0_rank2"))
                      << "no stars on the won tile";
                })});
  EXPECT_EQ(second, "");
}

// A lost game's failure panel restarts the same mission from its start (on a fresh profile, the
// tutorial's wave).
TEST_F(MenuRoadTest, TheFailurePanelsRestartFliesTheSameMissionAgain) {
  MenuRoad road("failure_restart");
  int first_wave = -2;
  const std::string stopped = road.Run(Then(
      TapIntoCampaign(), {PlayOpen([&](MenuRoad&) {
                            first_wave = Gameplay()->level_id;
                            Gameplay()->JobComplete(false);
                          }),
                          TapOn("btn_restart"),
                          {"loading", [] { return Loaded("LoadGameplay"); }, {}},
                          PlayOpen([&](MenuRoad&) {
                            EXPECT_EQ(Gameplay()->mission_id, 0);
                            EXPECT_EQ(Gameplay()->level_id, first_wave) << "not from the start";
                            EXPECT_FALSE(Gameplay()->win_or_fail);
                            EXPECT_EQ(Settings::gameMode, Settings::GameModes::Campaign);
                          })}));
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
}

// Free ride at night in the rain on map 1, chosen on the map panel's pickers, is what play reads
// and how the plane is dressed.
TEST_F(MenuRoadTest, FreeRidePickersReachPlay) {
  MenuRoad road("free_ride_night_rain");
  const std::string stopped = road.Run(
      {MenuReached(), TapOn("btn_freeride"), TapOn("btn_confirm_plane"),
       PanelOpen(PanelName::Panel_Map), TapOn("btn_map_time_night"), TapOn("btn_map_weather_rain"),
       TapOn("btn_map1"), TapOn("btn_start_map"), PlayOpen([](MenuRoad&) {
         EXPECT_EQ(Settings::gameMode, Settings::GameModes::FreeRide);
         EXPECT_EQ(Gameplay()->map_id, 1);
         EXPECT_EQ(Settings::timeOfDay, Settings::TimeOfDay::Night);
         EXPECT_TRUE(Settings::isRaining);
         const game::Vehicle* plane = Gameplay()->CurrentVehicle();
         ASSERT_NE(plane, nullptr);
         ASSERT_NE(plane->windshield_normal.Get(), nullptr);
         EXPECT_FALSE(plane->windshield_normal.Get()->ActiveSelf()) << "the plane is dressed dry";
       })});
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
}

// The settings panel's arrows change the speed unit and the control scheme, and the next game's
// flight screen and plane use them.
TEST_F(MenuRoadTest, SettingsChangedOnThePanelReachTheNextGame) {
  MenuRoad road("settings_next_game");
  int metrics_before = -1;
  int controls_before = -1;
  const std::string stopped = road.Run(Then(
      {MenuReached([&](MenuRoad&) {
         metrics_before = Settings::GetSpeed();
         controls_before = Settings::GetControls();
       }),
       TapOn("btn_settings_main"), PanelOpen(PanelName::Panel_Settings),
       TapOn("btn_settings_metrics_next"), TapOn("btn_settings_controls_next"), TapOn("btn_back"),
       PanelOpen(PanelName::Panel_Main,
                 [&](MenuRoad&) {
                   EXPECT_NE(Settings::GetSpeed(), metrics_before);
                   EXPECT_NE(Settings::GetControls(), controls_before);
                 })},
      Then(TapIntoCampaign(), {PlayOpen([&](MenuRoad&) {
             const auto* caption =
                 dynamic_cast<const Label*>(FindWidget("container_speed_caption"));
             ASSERT_NE(caption, nullptr);
             EXPECT_EQ(caption->Key(), FlightScreen()->kmh ? "hud_speed_kmh" : "hud_speed_mph");
             EXPECT_EQ(FlightScreen()->kmh, metrics_before != 0)
                 << "the new unit is not on the flight screen";
             const game::Vehicle* plane = Gameplay()->CurrentVehicle();
             ASSERT_NE(plane, nullptr);
             ASSERT_NE(plane->flightController.Get(), nullptr);
             EXPECT_EQ(plane->flightController.Get()->simpleControls, Settings::GetControls() == 0);
           })})));
  EXPECT_EQ(stopped, "");
  EXPECT_EQ(road.ExitCode(), 0);
}

// The campaign road by keys and by pad alone: every press finds a visible focus, back (Escape,
// the pad's B) leaves the garage for the main panel, and the mission starts.
TEST_F(MenuRoadTest, KeysAndPadAloneReachPlayWithTheFocusAlwaysShown) {
  for (const Controls* controls : {&Keyboard(), &Pad()}) {
    SCOPED_TRACE(controls->name);
    MenuRoad road("focus_road_" + controls->name);
    const std::string stopped = road.Run(
        {MenuReached(), FocusAndSubmit(*controls, "btn_campaign"),
         PanelOpen(PanelName::Panel_Garage, [controls](MenuRoad& now) { controls->back(now); }),
         PanelOpen(PanelName::Panel_Main), FocusAndSubmit(*controls, "btn_campaign"),
         FocusAndSubmit(*controls, "btn_confirm_plane"), FocusAndSubmit(*controls, "btn_map0"),
         FocusAndSubmit(*controls, "btn_select_map"), FocusAndSubmit(*controls, "btn_mission0"),
         FocusAndSubmit(*controls, "btn_start_mission"), PlayOpen([](MenuRoad&) {
           EXPECT_EQ(Gameplay()->mission_id, 0);
           EXPECT_EQ(Settings::gameMode, Settings::GameModes::Campaign);
         })});
    EXPECT_EQ(stopped, "");
    EXPECT_EQ(road.ExitCode(), 0);
  }
}

}  // namespace
}  // namespace kestrel::testing
