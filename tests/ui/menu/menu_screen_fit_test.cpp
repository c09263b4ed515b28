#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/device/safe_area.h"
#include "ui/menu/menu_fixture.h"
#include "ui/widgets/button_selected.h"
#include "ui/widgets/button_social.h"

namespace kestrel::game::testing {
namespace {

// Where a widget starts and ends along one axis of the interface.
struct Extent {
  float low;
  float high;
};

Extent HorizontalExtent(const Widget& widget) {
  Vector2 corners[4];
  widget.InterfaceCorners(corners);
  Extent extent{corners[0].x, corners[0].x};
  for (const Vector2& corner : corners) {
    extent.low = std::min(extent.low, corner.x);
    extent.high = std::max(extent.high, corner.x);
  }
  return extent;
}

class MenuScreenFit : public MenuTest {
 protected:
  void TearDown() override {
    SetSafeAreaInsetsOverride(std::nullopt);
    MenuTest::TearDown();
  }
};

// The frame and every panel cover the safe area's width, and the bar's outermost controls sit
// inside it, on a wide phone with a notch on either side and on a 4:3 tablet.
TEST_F(MenuScreenFit, FrameAndPanelsStayInsideTheSafeArea) {
  struct Case {
    int width;
    int height;
    SafeAreaInsets insets;
  };
  const char* const fitted[] = {"Frame",
                                "Panel_Main",
                                "Panel_About",
                                "Panel_Stats",
                                "Panel_Settings",
                                "Panel_Garage",
                                "Panel_Map",
                                "Panel_Level",
                                "Panel_Multiplayer",
                                "Panel_GarageCustomization"};
  for (const Case& c :
       {Case{2400, 1080, {132.0f, 0.0f, 0.0f, 40.0f}},
        Case{2400, 1080, {0.0f, 0.0f, 132.0f, 40.0f}}, Case{1024, 768, {}}, Case{1280, 720, {}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " left " +
                 std::to_string(c.insets.left));
    SetSafeAreaInsetsOverride(c.insets);
    input.SetScreenSize(c.width, c.height);
    Arrive();
    Run(0.5);
    const float k = 720.0f / static_cast<float>(c.height);
    const float half = static_cast<float>(c.width) * 0.5f;
    const Extent safe{k * (c.insets.left - half), k * (half - c.insets.right)};
    for (const char* name : fitted) {
      const Extent got = HorizontalExtent(*W(name));
      EXPECT_NEAR(got.low, safe.low, 0.51f) << name;
      EXPECT_NEAR(got.high, safe.high, 0.51f) << name;
    }
    const Extent settings = HorizontalExtent(*W("Frame/Bar/btn_settings"));
    const Extent wallet = HorizontalExtent(*W("Frame/Bar/Wallet"));
    EXPECT_GE(settings.low, safe.low + 8.0f);
    EXPECT_LE(wallet.high, safe.high - 8.0f);
  }
}

// On a 4:3 tablet the rows that fill a wide screen shrink, so they keep a margin from its edges;
// a wide screen leaves them at full size.
TEST_F(MenuScreenFit, CrowdedRowsShrinkOnATablet) {
  const char* const crowded[] = {"Panel_Settings/settings_window", "Panel_Settings/settings_border",
                                 "Panel_Main/Content/Modes", "Panel_Main/Content/Extras"};
  struct Case {
    int width;
    int height;
    float scale;
  };
  for (const Case& c : {Case{1024, 768, 0.92f}, Case{2048, 1536, 0.92f}, Case{1280, 720, 1.0f},
                        Case{2400, 1080, 1.0f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    input.SetScreenSize(c.width, c.height);
    Arrive();
    Run(0.2);
    for (const char* name : crowded) {
      EXPECT_FLOAT_EQ(W(name)->Scale().x, c.scale) << name;
      EXPECT_FLOAT_EQ(W(name)->Scale().y, c.scale) << name;
    }
    const float half = 360.0f * static_cast<float>(c.width) / static_cast<float>(c.height);
    const Extent window = HorizontalExtent(*W("Panel_Settings/settings_border"));
    EXPECT_GE(window.low, -half + 40.0f);
    EXPECT_LE(window.high, half - 40.0f);
  }
}

// The buttons of the frame, the mode tiles' rows and the about panel's links hold their words on
// one line inside the button in every language the game speaks.
TEST_F(MenuScreenFit, ButtonWordsFitTheirButtonsInEveryLanguage) {
  Arrive();
  const char* const labels[] = {"Frame/Bar/btn_back/Text",
                                "Frame/Bar/btn_settings/Text",
                                "Panel_Main/Content/Extras/btn_garage/Text",
                                "Panel_Main/Content/Extras/btn_settings_main/Text",
                                "Panel_Main/Content/Extras/btn_stats/Text",
                                "Panel_Main/Content/Extras/btn_about/Text",
                                "Panel_About/Content/Body/btn_about_store/Text",
                                "Panel_About/Content/Body/btn_about_community/Text",
                                "Panel_About/Content/Body/btn_about_ok/Text"};
  auto* screen = world->Find("MainMenu")->GetComponent<UiScreenComponent>();
  for (const char* language : {"English", "French", "German", "Hindi", "Indonesian", "Italian",
                               "Japanese", "Portuguese", "Spanish", "Turkish"}) {
    ASSERT_TRUE(screen->Screen()->GetLocalization().SetLanguage(language)) << language;
    for (const char* path : labels) {
      const auto* label = dynamic_cast<const Label*>(W(path));
      ASSERT_NE(label, nullptr) << path;
      const Vector2 text = label->TextSize();
      EXPECT_GT(text.x, 0.0f) << language << " " << path;
      EXPECT_LE(text.x, label->Size().x)
          << language << " " << path << " \"" << label->Text() << "\"";
      EXPECT_LE(text.y, label->Size().y) << language << " " << path;
      EXPECT_EQ(label->Layout().line_count, 1) << language << " " << path;
    }
  }
}

// The about panel's buttons sit inside its card, clear of the card's edges.
TEST_F(MenuScreenFit, AboutButtonsSitInsideTheCard) {
  Arrive();
  auto vertical = [](const Widget& widget) {
    Vector2 corners[4];
    widget.InterfaceCorners(corners);
    Extent extent{corners[0].y, corners[0].y};
    for (const Vector2& corner : corners) {
      extent.low = std::min(extent.low, corner.y);
      extent.high = std::max(extent.high, corner.y);
    }
    return extent;
  };
  const Widget* card = W("Panel_About/Content/Body/Card");
  ASSERT_NE(card, nullptr);
  const Extent card_x = HorizontalExtent(*card);
  const Extent card_y = vertical(*card);
  for (const char* name : {"btn_about_store", "btn_about_ok", "btn_about_community"}) {
    const Widget* button = W(std::string("Panel_About/Content/Body/") + name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_GE(HorizontalExtent(*button).low, card_x.low + 8.0f) << name;
    EXPECT_LE(HorizontalExtent(*button).high, card_x.high - 8.0f) << name;
    EXPECT_GE(vertical(*button).low, card_y.low + 8.0f) << name;
  }
}

// A notch that changes side (the phone turned over) moves the frame in the next frame.
TEST_F(MenuScreenFit, TurningThePhoneMovesTheFrameToTheOtherSide) {
  input.SetScreenSize(2400, 1080);
  SetSafeAreaInsetsOverride(SafeAreaInsets{132.0f, 0.0f, 0.0f, 0.0f});
  Arrive();
  Run(0.2);
  const float before = HorizontalExtent(*W("Frame/Bar/btn_settings")).low;
  SetSafeAreaInsetsOverride(SafeAreaInsets{0.0f, 0.0f, 132.0f, 0.0f});
  Run(0.1);
  EXPECT_NEAR(HorizontalExtent(*W("Frame/Bar/btn_settings")).low,
              before - 132.0f * 720.0f / 1080.0f, 0.51f);
}

// The about panel's links open the store page and the community from the links file.
TEST_F(MenuScreenFit, AboutLinksOpenTheAddressesOfTheLinksFile) {
  Arrive();
  struct Case {
    const char* button;
    const char* link;
  };
  for (const Case& c : {Case{"Panel_About/Content/Body/btn_about_store", "store"},
                        Case{"Panel_About/Content/Body/btn_about_community", "community"}}) {
    const Widget* button = W(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    const ButtonSocial* social = nullptr;
    for (ButtonSocial* candidate : world->FindComponents<ButtonSocial>()) {
      if (candidate->Target() == button) {
        social = candidate;
      }
    }
    ASSERT_NE(social, nullptr) << c.button;
    EXPECT_FALSE(social->Address().empty());
    EXPECT_EQ(social->Address(), ButtonSocial::LinkAddress(c.link));
  }
}

// Key focus on a mode tile lights its bar and puts out the one of the tile before; the pad's
// click (the root's "SwitchNavigateUI.Click") clicks the focused tile.
TEST_F(MenuScreenFit, ModeTilesShareOneHighlightAndThePadClicksTheFocusedOne) {
  Arrive();
  Run(3.0);
  const char* const tiles[] = {"btn_campaign", "btn_freeride", "btn_survival", "btn_battle"};
  for (const char* focused : tiles) {
    Root().SetFocus(W(std::string("Panel_Main/Content/Modes/") + focused));
    for (const char* tile : tiles) {
      const Widget* bar = W(std::string("Panel_Main/Content/Modes/") + tile + "/Selected");
      ASSERT_NE(bar, nullptr) << tile;
      EXPECT_EQ(bar->ActiveSelf(), std::string(tile) == focused) << focused << " / " << tile;
    }
  }
  Root().SetFocus(W("Panel_Main/Content/Extras/btn_about"));
  EXPECT_TRUE(Root().InvokeMethod("SwitchNavigateUI.Click"));
  Run(2.0);
  EXPECT_TRUE(Visible(PanelName::Panel_About));
}

// The settings panel enters like the others: its window rises from below to its place.
TEST_F(MenuScreenFit, SettingsWindowSlidesInToItsPlace) {
  Arrive();
  Run(3.0);
  const Widget* window = W("Panel_Settings/settings_window");
  ASSERT_NE(window, nullptr);
  const float rest = window->LocalPosition().y;
  menu->SetPanel(PanelName::Panel_Settings);
  Run(0.6);
  EXPECT_LT(window->LocalPosition().y, rest - 1.0f);
  Run(2.0);
  EXPECT_NEAR(window->LocalPosition().y, rest, 0.01f);
  EXPECT_TRUE(Visible(PanelName::Panel_Settings));
}

}  // namespace
}  // namespace kestrel::game::testing
