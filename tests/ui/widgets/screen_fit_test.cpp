/*
 * Checks how interface widgets adapt to the shape of the screen: a ratio test for screens near
 * 4:3, a panel fitted to the safe area, and two components that react to tablet screens. The
 * safe-area tests set the screen or safe rectangle on the root, let the component refit through
 * Attach or a stepped frame, then read the panel and a child anchored to it. The tablet tests
 * build a new root per case and read the outcome straight after Attach.
 */
#include <gtest/gtest.h>

#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_root.h"
#include "ui/widgets/aspect_ratio_widgets.h"
#include "ui/widgets/safe_area_ui_widget.h"
#include "ui/widgets/screen_shape.h"
#include "ui/widgets/widget_kinds.h"

namespace kestrel::game {
namespace {

TEST(ScreenShape, FourByThreeLikeMeansARatioWithinPointFifteenOfFourThirds) {
  struct Case {
    Vector2 pixels;
    bool four_by_three;
  };
  // The pairs 1480/1190 and 1500/1180 sit just inside and outside the limits: 1.48 is 0.147 from
  // 4/3 and 1.5 is 0.167, while 1.19 is 0.143 away and 1.18 is 0.153. Portrait 1536 x 2048 gives
  // 0.75, so orientation matters, and a zero height must answer false.
  for (const Case& c : {Case{{2048.0f, 1536.0f}, true}, Case{{1024.0f, 768.0f}, true},
                        Case{{1280.0f, 800.0f}, false}, Case{{1334.0f, 750.0f}, false},
                        Case{{1480.0f, 1000.0f}, true}, Case{{1500.0f, 1000.0f}, false},
                        Case{{1190.0f, 1000.0f}, true}, Case{{1180.0f, 1000.0f}, false},
                        Case{{1536.0f, 2048.0f}, false}, Case{{1024.0f, 0.0f}, false}}) {
    EXPECT_EQ(IsFourByThreeLike(c.pixels), c.four_by_three) << c.pixels.x << " x " << c.pixels.y;
  }
}

// A root of 1080 active units over a 2400 x 1080 phone: one pixel per unit.
class SafeAreaTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterWidgetKinds();
    world_.MakeCurrent();
    panel_ = &root_.Add<Widget>("SafePanel");
    corner_ = &panel_->Add<Widget>("Corner");
    // Both edges hang from the parent's left side, at 20 and 120 units, so the corner is 100 wide
    // with its centre 70 units in.
    Anchors left;
    left.left = {true, 0.0f, 20.0f};
    left.right = {true, 0.0f, 120.0f};
    corner_->SetAnchors(left);
    fit_ = world_.CreateObject("Fit").AddComponent<SafeAreaUIWidget>();
  }

  // Members are destroyed in reverse order, so the root and its widgets go before the world that
  // holds the fit component.
  World world_;
  UiRoot root_{"ui", 1080.0f, {2400.0f, 1080.0f}};
  Widget* panel_ = nullptr;
  Widget* corner_ = nullptr;
  SafeAreaUIWidget* fit_ = nullptr;
};

TEST_F(SafeAreaTest, TheWidgetCoversTheSafeAreaWidthAndTheFullHeight) {
  struct Case {
    UiRect safe;
    Vector2 size;
    float x;
  };
  // The expected x is the safe area's centre minus the screen's: 150 + 1100 - 1200 = 50, and 0 +
  // 1125 - 1200 = -75. The last case also insets top and bottom, which must alter neither the
  // height nor y.
  for (const Case& c : {Case{{0.0f, 0.0f, 2400.0f, 1080.0f}, {2400.0f, 1080.0f}, 0.0f},
                        Case{{100.0f, 0.0f, 2200.0f, 1080.0f}, {2200.0f, 1080.0f}, 0.0f},
                        Case{{150.0f, 0.0f, 2200.0f, 1080.0f}, {2200.0f, 1080.0f}, 50.0f},
                        Case{{0.0f, 40.0f, 2250.0f, 1000.0f}, {2250.0f, 1080.0f}, -75.0f}}) {
    SCOPED_TRACE(c.safe.x);
    root_.SetSafeArea(c.safe);
    fit_->Attach(*panel_);
    EXPECT_EQ(panel_->Size(), c.size);
    EXPECT_FLOAT_EQ(panel_->LocalPosition().x, c.x);
    EXPECT_FLOAT_EQ(panel_->LocalPosition().y, 0.0f);
    // What hangs from the widget's left edge (its centre 70 units in) follows the first fit.
    EXPECT_FLOAT_EQ(corner_->LocalToInterface(Vector2()).x, c.x - c.size.x * 0.5f + 70.0f);
  }
}

// Turning the phone moves the notch to the other side: the next frame refits, and what is
// anchored to the widget follows.
TEST_F(SafeAreaTest, ARotationOrResizeRefitsInTheNextFrame) {
  root_.SetSafeArea({150.0f, 0.0f, 2200.0f, 1080.0f});
  fit_->Attach(*panel_);
  root_.UpdateAllAnchors();
  const float corner_before = corner_->LocalToInterface(Vector2()).x;
  FrameStepper stepper(world_);
  root_.SetSafeArea({50.0f, 0.0f, 2200.0f, 1080.0f});
  // Setting the safe area alone moves nothing; the panel keeps its old place until a frame runs.
  EXPECT_FLOAT_EQ(panel_->LocalPosition().x, 50.0f);
  stepper.Step(1);
  EXPECT_FLOAT_EQ(panel_->LocalPosition().x, -50.0f);
  EXPECT_FLOAT_EQ(corner_->LocalToInterface(Vector2()).x, corner_before - 100.0f);

  // A window resized to 1200 x 540 pixels (two units a pixel) with a narrower safe area: the
  // widget shrinks, and what is anchored to its left edge keeps its place from that edge.
  root_.SetScreenSize({1200.0f, 540.0f});
  root_.SetSafeArea({0.0f, 0.0f, 1000.0f, 540.0f});
  stepper.Step(1);
  EXPECT_EQ(panel_->Size(), Vector2(2000.0f, 1080.0f));
  // The safe centre is at pixel 500 and the screen's at 600, so the panel sits 100 pixels, or 200
  // units, to the left.
  EXPECT_FLOAT_EQ(panel_->LocalPosition().x, -200.0f);
  EXPECT_FLOAT_EQ(corner_->LocalToInterface(Vector2()).x, -200.0f - 1000.0f + 70.0f);
  // Halves round to the even neighbour.
  root_.SetSafeArea({0.0f, 0.0f, 1100.25f, 540.0f});
  // 1100.25 pixels make 2200.5 units, which go down to 2200; 1100.75 make 2201.5, which go up to
  // 2202.
  stepper.Step(1);
  EXPECT_EQ(panel_->Size().x, 2200.0f);
  root_.SetSafeArea({0.0f, 0.0f, 1100.75f, 540.0f});
  stepper.Step(1);
  EXPECT_EQ(panel_->Size().x, 2202.0f);
}

TEST_F(SafeAreaTest, WithoutAWidgetOrAScreenHeightNothingChanges) {
  // The component was never attached here, so neither a direct call nor two frames may touch the
  // panel's 100 x 100 size.
  fit_->UpdateSizeAndPosition();
  FrameStepper(world_).Step(2);
  EXPECT_EQ(panel_->Size(), Vector2(100.0f, 100.0f));
}

class AspectTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterWidgetKinds();
    world_.MakeCurrent();
  }
  World world_;
};

TEST_F(AspectTest, TabletScreensScaleTheWidgetAndEnableTheScrollView) {
  struct Case {
    Vector2 pixels;
    Vector2 scale;
    bool scrolls;
  };
  for (const Case& c : {Case{{2048.0f, 1536.0f}, {0.8f, 0.9f}, true},
                        Case{{1280.0f, 720.0f}, {1.0f, 1.0f}, false}}) {
    SCOPED_TRACE(c.pixels.x);
    UiRoot root{"ui", 720.0f, c.pixels};
    Widget& row = root.Add<Widget>("Row");
    auto& view = root.Add<ScrollView>("Garage");
    // Starts disabled so that an enabled view can only come from the component.
    view.SetEnabled(false);
    auto* scale = world_.CreateObject("Scale").AddComponent<ScaleOnAspectRatio>();
    // The scale has to be set before Attach, because the result is read with no frame in between.
    scale->scaleFor4by3 = {0.8f, 0.9f};
    scale->Attach(row);
    auto* scroll = world_.CreateObject("Scroll").AddComponent<ActivateScrollViewOnAspectRatio>();
    scroll->Attach(view);
    EXPECT_EQ(row.Scale(), c.scale);
    EXPECT_EQ(view.Enabled(), c.scrolls);
  }
}

}  // namespace
}  // namespace kestrel::game
