/*
 * Supplies the shared world that the flight interface tests run in. SetUp loads the layout, hangs
 * the manager and its fakes on one object, connects them by pointer and then binds and initialises
 * the manager. A test changes a fake's public field, lets the manager refresh and reads the label
 * text back. TearDown restores the process-wide state.
 */
#pragma once
// The flight interface tests' fixture: the real interface file, bound to a manager that reads a
// flown cube, fake weapons and fake figures, for a pilot past the tutorial in the campaign.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/play_state.h"
#include "core/settings.h"
#include "platform/time/game_time.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_scene_builder.h"
#include "support/flight_fixture.h"
#include "ui/flight/flight_interface_kinds.h"
#include "ui/flight/ui_manager.h"

namespace kestrel::game {

// One past the last pop-up, whose index is 11.
inline constexpr int kTutorialDone = 12;

inline const std::string kLayout =
    std::string(KESTREL_ASSET_DIR) + "/scenes/FlightInterface.ui.json";

// The fields can be changed at any time, as the getters read them on each call. An empty optional
// means the source cannot tell the value, which is different from 0.
class FakeFigures : public FlightFigures {
 public:
  float TotalTimeLeft() const override { return time_left; }
  int CurrentPoints() const override { return points; }
  std::optional<int> TargetsLeft() const override { return targets; }
  float InitHealth() const override { return init_health; }
  std::optional<int> MachineGunRounds() const override { return rounds; }
  int MissilesLeft() const override { return missiles; }
  std::optional<int> FlaresLeft() const override { return flares; }
  int FlaresTotal() const override { return flares_total; }
  std::optional<float> MachineGunHeat() const override { return gun_heat; }
  bool SpawnFromAir() const override { return from_air; }
  int MissionId() const override { return mission_id; }
  void TutorialFinished() override { ++tutorial_finished; }

  float time_left = 75.5f;
  int points = 420;
  std::optional<int> targets = 3;
  float init_health = 100.0f;
  std::optional<int> rounds = 800;
  int missiles = 4;
  std::optional<int> flares = 2;
  int flares_total = 6;
  std::optional<float> gun_heat = 1.0f;
  // An air start by default, so the screen begins with the throttle slider and no launch button.
  bool from_air = true;
  int mission_id = 0;
  int tutorial_finished = 0;
};

// Always centred; it only counts how often it was let go.
class FakeStick : public ThumbStick {
 public:
  float JoystickX() const override { return 0.0f; }
  float JoystickY() const override { return 0.0f; }
  void Reset() override { ++resets; }
  int resets = 0;
};

// Not part of SetUp: a test that needs scores adds this to an object of its own.
class FakeScores : public BattleScores {
 public:
  int PointsTeamA() const override { return team_a; }
  int PointsTeamB() const override { return team_b; }
  int team_a = 0;
  int team_b = 0;
};

class FlightInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kinds are registered before the layout is loaded, so the loader can build them.
    RegisterFlightInterfaceKinds();
    // A pilot past the tutorial, in the campaign, with thumb-stick controls.
    Settings::SetTutorial(kTutorialDone);
    Settings::gameMode = Settings::GameModes::Campaign;
    localization_.LoadDirectory(std::string(KESTREL_ASSET_DIR) + "/localization");
    root_ = LoadUiScene(kLayout, {1280.0f, 720.0f}, nullptr, &localization_);
    // A layout that fails to load ends SetUp here, and the test body is then not run with null
    // pointers.
    ASSERT_NE(root_, nullptr);
    Object& hud = sky_.world.CreateObject("UIManager");
    ui_ = hud.AddComponent<UIManager>();
    weapons_ = hud.AddComponent<testing::FakeWeapons>();
    figures_ = hud.AddComponent<FakeFigures>();
    stick_ = hud.AddComponent<FakeStick>();
    flight_ = &sky_.MakeCube();
    flight_->maxSpeed = 10000.0f;
    flight_->minSpeed = 0.0f;
    flight_->throttleInput = 0.6f;
    flight_->Init();
    ui_->flight = flight_;
    ui_->weapons = weapons_;
    ui_->figures = figures_;
    ui_->joystick = stick_;
    // Bind comes before Init, which looks up widgets in the bound tree, and both come after the
    // pointers and settings are in place.
    ui_->Bind(root_.get());
    ui_->Init();
  }
  void TearDown() override {
    Time::Current().SetTimeScale(1.0);
    PlayState::Reset();
    Settings::gameMode = Settings::GameModes::Campaign;
  }

  // A missing label gives a text with its name, so a comparison fails readably instead of
  // crashing.
  std::string Text(const char* label) const {
    const auto* widget = dynamic_cast<const Label*>(ui_->Find(label));
    return widget != nullptr ? widget->Text() : "<missing " + std::string(label) + ">";
  }

  // Members are destroyed from the last to the first: the tree goes before the localization it was
  // given, and the world with its components goes last. The raw pointers below own nothing.
  testing::FlightSky sky_;
  Localization localization_;
  std::unique_ptr<UiRoot> root_;
  UIManager* ui_ = nullptr;
  testing::FakeWeapons* weapons_ = nullptr;
  FakeFigures* figures_ = nullptr;
  FakeStick* stick_ = nullptr;
  FlightController* flight_ = nullptr;
};

}  // namespace kestrel::game
