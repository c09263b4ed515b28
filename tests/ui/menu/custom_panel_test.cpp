#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "ui/menu/menu_fixture.h"

namespace kestrel::game::testing {
namespace {

using P = PanelName;

constexpr const char* kAboutHead = "Panel_About/Content/Head";
constexpr const char* kAboutBody = "Panel_About/Content/Body";
constexpr const char* kMainModes = "Panel_Main/Content/Modes";

class PanelTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Arrive();
    Run(0.1);
    about = PanelOf(P::Panel_About);
    main = PanelOf(P::Panel_Main);
    ASSERT_NE(about, nullptr);
    ASSERT_NE(main, nullptr);
    head_rest = W(kAboutHead)->LocalPosition();
    body_rest = W(kAboutBody)->LocalPosition();
    modes_rest = W(kMainModes)->LocalPosition();
  }

  CustomPanel* about = nullptr;
  CustomPanel* main = nullptr;
  Vector2 head_rest;
  Vector2 body_rest;
  Vector2 modes_rest;
};

TEST_F(PanelTest, ArrivalShowsOnlyThePanelsMarkedToStartActive) {
  EXPECT_TRUE(main->is_active);
  EXPECT_TRUE(Visible(P::Panel_Main));
  for (P other : {P::Panel_About, P::Panel_Stats, P::Panel_Garage, P::Panel_Multiplayer,
                  P::Panel_GarageCustomization}) {
    EXPECT_FALSE(Visible(other)) << static_cast<int>(other);
    EXPECT_FALSE(PanelOf(other)->is_active) << static_cast<int>(other);
  }
}

// One switch, frame by frame at 60 frames a second: the old panel leaves while the new one
// waits half a second, then the new one's top part arrives fast and the rest follows.
TEST_F(PanelTest, SwitchTimeline) {
  menu->SetPanel(P::Panel_About);
  EXPECT_TRUE(UiRoot::InputBlocked());
  EXPECT_TRUE(main->TransitionInProgress());
  EXPECT_TRUE(main->is_active);  // it counts as shown until it has left
  EXPECT_FALSE(about->is_active);

  Run(0.45);
  EXPECT_FALSE(Visible(P::Panel_About));
  EXPECT_TRUE(UiRoot::InputBlocked());
  EXPECT_GT(W(kMainModes)->LocalPosition().y, modes_rest.y - 1500.0f);
  EXPECT_LT(W(kMainModes)->LocalPosition().y, modes_rest.y - 100.0f);

  Run(0.1);  // past the show delay
  EXPECT_TRUE(Visible(P::Panel_About));
  EXPECT_TRUE(about->is_active);
  EXPECT_FALSE(UiRoot::InputBlocked());

  Run(0.1);  // parts from the top are in place after about a tenth of a second
  EXPECT_FLOAT_EQ(W(kAboutHead)->LocalPosition().y, head_rest.y);
  EXPECT_GT(W(kAboutBody)->LocalPosition().y - body_rest.y, -1500.0f);
  EXPECT_LT(W(kAboutBody)->LocalPosition().y, body_rest.y - 50.0f);

  Run(0.6);
  EXPECT_EQ(W(kAboutBody)->LocalPosition(), body_rest);
  EXPECT_EQ(W(kAboutHead)->LocalPosition().x, head_rest.x);
  EXPECT_FLOAT_EQ(W("Panel_About/Content")->Alpha(), 1.0f);
  EXPECT_FALSE(main->is_active);
  EXPECT_FALSE(main->TransitionInProgress());
  EXPECT_FALSE(Visible(P::Panel_Main));
  EXPECT_FLOAT_EQ(W(kMainModes)->LocalPosition().y, -1500.0f);
}

TEST_F(PanelTest, PartsFromTheTopLeaveAtTheCommonRate) {
  menu->SetPanel(P::Panel_About);
  Run(1.5);
  about->Hide(true);
  Run(0.1);
  // Top and bottom are symmetric on the way out: the same share of their way covered.
  const float head_share =
      (W(kAboutHead)->LocalPosition().y - head_rest.y) / (1500.0f - head_rest.y);
  const float body_share =
      (body_rest.y - W(kAboutBody)->LocalPosition().y) / (body_rest.y + 1500.0f);
  EXPECT_NEAR(head_share, body_share, 1e-3f);
  EXPECT_LT(head_share, 0.99f);
}

TEST_F(PanelTest, HideWithinTheShowDelayNeverShowsThePanel) {
  about->Show(true);
  Run(0.3);
  about->Hide(true);
  bool ever_visible = false;
  bool ever_active = false;
  for (int frame = 0; frame < 120; ++frame) {
    Frame();
    ever_visible = ever_visible || Visible(P::Panel_About);
    ever_active = ever_active || about->is_active;
  }
  EXPECT_FALSE(ever_visible);
  EXPECT_FALSE(ever_active);
  EXPECT_FALSE(about->TransitionInProgress());
}

// A quick second switch: the first target was still waiting to appear, and must not appear.
TEST_F(PanelTest, EscapeRightAfterASwitchLeavesOnlyTheBackTarget) {
  menu->SetPanel(P::Panel_Stats);
  Run(0.3);
  input.PressKey(Key::kEscape);
  Frame();
  input.ReleaseKey(Key::kEscape);
  Run(1.5);
  EXPECT_TRUE(Visible(P::Panel_Main));
  EXPECT_FALSE(Visible(P::Panel_Stats));
  EXPECT_FALSE(PanelOf(P::Panel_Stats)->is_active);
}

TEST_F(PanelTest, PartMovedAwayReturnsToItsRestPlaceOnTheNextShow) {
  menu->SetPanel(P::Panel_About);
  Run(1.5);
  // The body slides up from the bottom: its y is brought back, its x is left alone.
  W(kAboutBody)->SetLocalPosition({123.0f, 456.0f});
  about->Show(false);
  EXPECT_EQ(W(kAboutBody)->LocalPosition(), (Vector2{123.0f, body_rest.y}));
  EXPECT_FALSE(UiRoot::InputBlocked());

  W(kAboutBody)->SetLocalPosition({-50.0f, 30.0f});
  about->Hide(false);
  EXPECT_FALSE(Visible(P::Panel_About));
  about->Show(true);
  Run(1.5);
  EXPECT_EQ(W(kAboutBody)->LocalPosition(), (Vector2{-50.0f, body_rest.y}));
}

TEST_F(PanelTest, PanelOfFadesAloneEndsItsHideWhenTheFadeEnds) {
  Object& object = world->CreateObject("FadeOnly");
  auto* fade = object.AddComponent<CustomPanel>();
  fade->panel_name = P::Panel_Rate;
  fade->main_obj = "Panel_Stats";
  fade->alpha_widgets = {"Panel_Stats/Content"};
  Frame();
  fade->Show(false);
  fade->Hide(true);
  EXPECT_TRUE(fade->TransitionInProgress());
  Run(0.6);
  EXPECT_TRUE(fade->is_active);
  EXPECT_GT(W("Panel_Stats/Content")->Alpha(), 0.0f);
  Run(0.2);
  EXPECT_FLOAT_EQ(W("Panel_Stats/Content")->Alpha(), 0.0f);
  EXPECT_FALSE(fade->is_active);
  EXPECT_FALSE(fade->TransitionInProgress());
}

TEST_F(PanelTest, FadeInLightsTheFadedButtons) {
  Object& object = world->CreateObject("FadeButton");
  auto* fade = object.AddComponent<CustomPanel>();
  fade->main_obj = "Panel_About";
  fade->alpha_widgets = {"Panel_About/Content/Body/btn_about_ok"};
  Frame();
  auto* ok = dynamic_cast<Button*>(W("Panel_About/Content/Body/btn_about_ok"));
  ASSERT_NE(ok, nullptr);
  fade->Show(true);
  Run(0.55);
  EXPECT_EQ(ok->default_color, ok->hover_color);
  EXPECT_LT(ok->Alpha(), 1.0f);
  Run(1.0);
  EXPECT_FLOAT_EQ(ok->Alpha(), 1.0f);
}

TEST_F(PanelTest, TapsDuringASwitchAreIgnored) {
  Widget* stats = W("Panel_Main/Content/Extras/btn_stats");
  ASSERT_NE(stats, nullptr);
  const Vector2 pixel = Root().InterfaceToScreen(stats->LocalToInterface({0.0f, 0.0f}));
  const Vector2 position{pixel.x, 720.0f - pixel.y};
  const auto tap = [&] {
    input.TouchDown(1, position);
    Frame();
    input.TouchUp(1, position);
    Frame();
  };
  menu->SetPanel(P::Panel_About);
  tap();
  EXPECT_EQ(menu->CurrentPanel(), P::Panel_About);

  // Once the switch is over, the same tap on the main panel's button works.
  menu->SetPanel(P::Panel_Main);
  Run(1.5);
  tap();
  EXPECT_EQ(menu->CurrentPanel(), P::Panel_Stats);
}

TEST_F(PanelTest, PanelGoneMidTransitionReleasesTheInputBlock) {
  menu->SetPanel(P::Panel_About);
  ASSERT_TRUE(UiRoot::InputBlocked());
  world->Destroy(&about->GetObject());
  world->Destroy(&main->GetObject());
  Frame();
  EXPECT_FALSE(UiRoot::InputBlocked());
}

// Keyboard and pad: the new panel's main button takes the focus once it can, and the arrows
// move between the main panel's buttons.
TEST_F(PanelTest, MainButtonIsFocusedOnShowAndArrowsMoveBetweenButtons) {
  menu->SetPanel(P::Panel_About);
  Run(1.0);
  EXPECT_EQ(Root().Selected(), W("Panel_About/Content/Body/btn_about_ok"));
  EXPECT_FALSE(menu->finishedPanelSwitch);

  menu->SetPanel(P::Panel_Main);
  Run(1.0);
  ASSERT_EQ(Root().Selected(), W("Panel_Main/Content/Modes/btn_campaign"));
  Root().Navigate(NavigationDirection::kRight);
  EXPECT_EQ(Root().Selected(), W("Panel_Main/Content/Modes/btn_freeride"));
  Root().Navigate(NavigationDirection::kDown);
  EXPECT_EQ(Root().Selected(), W("Panel_Main/Content/Extras/btn_garage"));
  Root().Navigate(NavigationDirection::kRight);
  Root().Navigate(NavigationDirection::kRight);
  EXPECT_EQ(Root().Selected(), W("Panel_Main/Content/Extras/btn_stats"));
  Root().Submit();
  EXPECT_EQ(menu->CurrentPanel(), P::Panel_Stats);
}

}  // namespace
}  // namespace kestrel::game::testing
