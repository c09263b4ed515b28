#include "platform/ui/ui_input_router.h"

#include <gtest/gtest.h>

#include "platform/device/safe_area.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "ui_test_support.h"

namespace kestrel {
namespace {

class InputRouter : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::MakeRoot();
    input.SetScreenSize(1920, 1080);
    top = &root->Add<Button>("Top");
    top->SetLocalPosition({0.0f, 200.0f});
    bottom = &root->Add<Button>("Bottom");
    bottom->SetLocalPosition({0.0f, -200.0f});
    top->Navigation().down = bottom;
    top->on_click.Add([this] { ++top_clicks; });
    bottom->on_click.Add([this] { ++bottom_clicks; });
  }
  // One frame: route what was fed, then start the next frame.
  void Frame() {
    RouteInput(input, *root);
    input.BeginFrame();
  }

  Input input;
  std::unique_ptr<UiRoot> root;
  Button* top = nullptr;
  Button* bottom = nullptr;
  int top_clicks = 0;
  int bottom_clicks = 0;
};

TEST_F(InputRouter, TouchesAndMouseBecomePointersWithTheYAxisTurned) {
  // Input positions count from the bottom-left: y 740 is 200 units above the centre.
  input.TouchDown(3, {960.0f, 740.0f});
  Frame();
  input.TouchUp(3, {960.0f, 740.0f});
  Frame();
  EXPECT_EQ(top_clicks, 1);
  EXPECT_EQ(bottom_clicks, 0);

  input.TouchDown(4, {960.0f, 340.0f});
  Frame();
  input.TouchCancel(4);
  Frame();
  EXPECT_EQ(bottom_clicks, 0);
  EXPECT_EQ(root->PressedPointerCount(), 0);

  input.MouseMove({960.0f, 340.0f});
  Frame();
  EXPECT_EQ(root->Hovered(), bottom);
  input.MouseButtonDown(MouseButton::kLeft);
  Frame();
  input.MouseButtonUp(MouseButton::kLeft);
  Frame();
  EXPECT_EQ(bottom_clicks, 1);
}

TEST_F(InputRouter, KeysAndPadNavigateAndSubmit) {
  input.PressKey(Key::kDown);  // nothing selected: focus the first navigable widget
  Frame();
  EXPECT_EQ(root->Selected(), top);
  input.ReleaseKey(Key::kDown);
  input.SetGamepadConnected(0, true);
  input.SetGamepadButton(0, GamepadButton::kDpadDown, true);
  Frame();
  EXPECT_EQ(root->Selected(), bottom);
  input.SetGamepadButton(0, GamepadButton::kA, true);
  Frame();
  input.PressKey(Key::kReturn);
  Frame();
  EXPECT_EQ(bottom_clicks, 2);

  // A resized window re-fits the root before anything is routed.
  input.SetScreenSize(1280, 720);
  Frame();
  EXPECT_EQ(root->ScreenSize(), (Vector2{1280.0f, 720.0f}));
}

// The platform's insets become the root's safe area, also after a resize; insets larger than the
// screen leave an empty area rather than a negative one.
TEST_F(InputRouter, TheSafeAreaIsTheScreenLessThePlatformsInsets) {
  Frame();
  EXPECT_EQ(root->SafeArea(), (UiRect{0.0f, 0.0f, 1920.0f, 1080.0f}));
  struct Case {
    int width;
    int height;
    SafeAreaInsets insets;
    UiRect area;
  };
  const Case cases[] = {
      {2400, 1080, {100.0f, 0.0f, 100.0f, 40.0f}, {100.0f, 0.0f, 2200.0f, 1040.0f}},
      {1080, 2400, {0.0f, 90.0f, 0.0f, 30.0f}, {0.0f, 90.0f, 1080.0f, 2280.0f}},
      {800, 600, {900.0f, 0.0f, 50.0f, 0.0f}, {800.0f, 0.0f, 0.0f, 600.0f}},
  };
  for (const Case& c : cases) {
    SetSafeAreaInsetsOverride(c.insets);
    input.SetScreenSize(c.width, c.height);
    Frame();
    EXPECT_EQ(root->SafeArea(), c.area) << c.width << " x " << c.height;
  }
  SetSafeAreaInsetsOverride(std::nullopt);
}

}  // namespace
}  // namespace kestrel
