// The flight screen as the player's weapons use it: the crosshair's place, the lock radius's
// scale, the recharge displays and the missile alert, on the real interface file.

#include "ui/flight/weapons_screen.h"

#include "flight_interface_fixture.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"

namespace kestrel::game {
namespace {

// Puts the weapons' view of the screen on the same object as the interface manager, so a test can
// act through one and read the result through the other.
class WeaponsScreenTest : public FlightInterfaceTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, because it provides the ui_ that the new component is
    // attached to.
    FlightInterfaceTest::SetUp();
    screen_ = ui_->GetObject().AddComponent<WeaponsScreen>();
  }
  Widget* Crosshair() const { return ui_->Find(WeaponsScreen::kCrosshair); }

  WeaponsScreen* screen_ = nullptr;
};

TEST_F(WeaponsScreenTest, TheCrosshairIsReadInTheMarkersFrameAndAsTheCamerasViewportPoint) {
  Widget* crosshair = Crosshair();
  ASSERT_NE(crosshair, nullptr);
  EXPECT_EQ(screen_->CrosshairLocal(), std::optional<Vector2>(crosshair->LocalPosition()));
  const std::optional<Vector2> centre = screen_->CrosshairViewport();
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->x, 0.5f, 1e-5f);
  EXPECT_NEAR(centre->y, 0.5f, 1e-5f);

  const Vector2 size = root_->VirtualSize();
  // A quarter of the width right of centre gives 0.5 + 0.25 = 0.75, and a tenth of the height
  // below gives 0.5 - 0.1 = 0.4: viewport values run from 0 to 1, with y growing upwards.
  crosshair->SetLocalPosition({0.25f * size.x, -0.1f * size.y});
  EXPECT_EQ(screen_->CrosshairLocal(), std::optional<Vector2>(crosshair->LocalPosition()));
  const std::optional<Vector2> moved = screen_->CrosshairViewport();
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->x, 0.75f, 1e-5f);
  EXPECT_NEAR(moved->y, 0.4f, 1e-5f);

  // Without a bound interface the positions are empty rather than zero, which would read as a real
  // place, and the scale returns its input unchanged.
  ui_->Bind(nullptr);
  EXPECT_FALSE(screen_->CrosshairLocal().has_value());
  EXPECT_FALSE(screen_->CrosshairViewport().has_value());
  EXPECT_FLOAT_EQ(screen_->ScaleByWidth(360.0f), 360.0f);
}

TEST_F(WeaponsScreenTest, TheLockRadiusIsTheSameShareOfTheWidthOnEveryScreen) {
  for (const Vector2 pixels :
       {Vector2(1280.0f, 720.0f), Vector2(2560.0f, 1080.0f), Vector2(1024.0f, 768.0f)}) {
    SCOPED_TRACE(std::to_string(pixels.x) + " x " + std::to_string(pixels.y));
    std::unique_ptr<UiRoot> root = LoadUiScene(kLayout, pixels, nullptr, &localization_);
    ASSERT_NE(root, nullptr);
    ui_->Bind(root.get());
    // 360 of 1920 is 0.1875, so the scaled radius must be that share of the virtual width whatever
    // the aspect ratio.
    EXPECT_NEAR(screen_->ScaleByWidth(360.0f) / root->VirtualSize().x, 360.0f / 1920.0f, 1e-5f);
    // The root belongs to this pass of the loop and dies at its end, so the manager has to let go
    // of it first.
    ui_->Bind(nullptr);
  }
}

TEST_F(WeaponsScreenTest, EachRechargeDisplayFillsItsOwnWidgetAndAMissingOneSaysSo) {
  struct Case {
    RechargeDisplay display;
    const char* widget;
  };
  const Case cases[] = {{RechargeDisplay::kMissileLeft, "progress_missile_l"},
                        {RechargeDisplay::kMissileRight, "progress_missile_r"},
                        {RechargeDisplay::kMissileCircle, "progress_missile_circle"},
                        {RechargeDisplay::kFlareCircle, "progress_flare_circle"}};
  // Bars and circles keep their fill in different classes. The -1 for a missing or other widget
  // matches no expected fill, so it fails the comparison instead of crashing.
  const auto fill_of = [](const Widget* widget) {
    if (const auto* bar = dynamic_cast<const ProgressBar*>(widget)) {
      return bar->Value();
    }
    const auto* circle = dynamic_cast<const Sprite*>(widget);
    return circle != nullptr ? circle->FillAmount() : -1.0f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widget);
    EXPECT_TRUE(screen_->SetRecharge(c.display, 0.25f));
    EXPECT_FLOAT_EQ(fill_of(ui_->Find(c.widget)), 0.25f);
    // An excessive amount is limited to a full display, and still reports success.
    EXPECT_TRUE(screen_->SetRecharge(c.display, 3.0f));
    EXPECT_FLOAT_EQ(fill_of(ui_->Find(c.widget)), 1.0f);
  }
  ui_->Bind(nullptr);
  EXPECT_FALSE(screen_->SetRecharge(RechargeDisplay::kFlareCircle, 0.5f));
}

TEST_F(WeaponsScreenTest, TheMissileAlertBlinksTheScreensSignUntilItIsCleared) {
  PlayState::global_go = true;
  screen_->MissileAlert(true);
  ui_->Refresh(1.0, 0.02f);
  EXPECT_TRUE(ui_->MissileAlertShown());
  screen_->MissileAlert(false);
  // Only 0.02 s later, so the sign must go at once instead of finishing its blink.
  ui_->Refresh(1.02, 0.02f);
  EXPECT_FALSE(ui_->MissileAlertShown());
}

}  // namespace
}  // namespace kestrel::game
