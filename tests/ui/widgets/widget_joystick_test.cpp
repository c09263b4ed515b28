#include "ui/widgets/widget_joystick.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_screen_component.h"
#include "ui/widgets/widget_kinds.h"

namespace kestrel::game {
namespace {

// A 1000 x 1000 pixel screen showing 1000 interface units: one pixel per unit, (0, 0) at the
// centre, y up. The stick's container is 200 x 200 at (-300, -200), so its reach is 100.
class WidgetJoystickTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterWidgetKinds();
    world_.MakeCurrent();
    stick_ = &root_.Add<Widget>("Stick");
    stick_->SetLocalPosition(kCentre);
    stick_->SetSize({200.0f, 200.0f});
    stick_->SetHitArea(true);
    knob_ = &stick_->Add<Widget>("Thumb");
    knob_->SetSize({60.0f, 60.0f});
    fire_ = &root_.Add<Button>("Fire");
    fire_->SetLocalPosition({300.0f, -200.0f});
    joystick_ = world_.CreateObject("Controls").AddComponent<WidgetJoystick>();
  }

  Vector2 Pixel(Vector2 interface_point) const { return root_.InterfaceToScreen(interface_point); }
  void Down(int pointer, Vector2 at) { root_.PointerDown(pointer, Pixel(at)); }
  void Move(int pointer, Vector2 to) { root_.PointerMove(pointer, Pixel(to)); }
  void Up(int pointer, Vector2 at) { root_.PointerUp(pointer, Pixel(at)); }

  static constexpr Vector2 kCentre{-300.0f, -200.0f};
  World world_;
  UiRoot root_{"ui", 1000.0f, {1000.0f, 1000.0f}};
  Widget* stick_ = nullptr;
  Widget* knob_ = nullptr;
  Button* fire_ = nullptr;
  WidgetJoystick* joystick_ = nullptr;
};

TEST_F(WidgetJoystickTest, DragGivesTheOffsetOverTheRadiusAndStopsAtTheRim) {
  joystick_->Attach(*stick_);
  EXPECT_EQ(joystick_->MaxRadius(), 100.0f);
  EXPECT_EQ(joystick_->StartPos(), kCentre);

  struct Case {
    Vector2 finger;  // relative to the centre
    Vector2 expected;
  };
  const Case cases[] = {
      {{50.0f, 30.0f}, {0.5f, 0.3f}},
      {{-20.0f, -80.0f}, {-0.2f, -0.8f}},
      {{0.0f, -100.0f}, {0.0f, -1.0f}},
      // Far outside: on the circle, along the finger's direction.
      {{300.0f, 400.0f}, {0.6f, 0.8f}},
      {{-900.0f, 0.0f}, {-1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Down(0, kCentre + Vector2(2.0f, 0.0f));
    EXPECT_TRUE(joystick_->IsDragging());
    Move(0, kCentre + c.finger);
    EXPECT_NEAR(joystick_->JoystickX(), c.expected.x, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(joystick_->JoystickY(), c.expected.y, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_LE(std::hypot(joystick_->JoystickX(), joystick_->JoystickY()), 1.0f + 1e-5f);
    EXPECT_NEAR(knob_->LocalPosition().x, c.expected.x * 100.0f, 1e-2f);
    EXPECT_NEAR(knob_->LocalPosition().y, c.expected.y * 100.0f, 1e-2f);
    Up(0, kCentre + c.finger);
  }
}

TEST_F(WidgetJoystickTest, ACentreMovedAfterBindingIsTheCentreOfTheNextPress) {
  joystick_->Attach(*stick_);
  // A safe-area refit moves the stick after it bound.
  const Vector2 moved = kCentre + Vector2(50.0f, 0.0f);
  stick_->SetLocalPosition(moved);
  struct Case {
    Vector2 finger;  // relative to the new centre
    Vector2 expected;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
      {{30.0f, -40.0f}, {0.3f, -0.4f}},
      {{-300.0f, 0.0f}, {-1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Down(0, moved);
    Move(0, moved + c.finger);
    EXPECT_NEAR(joystick_->JoystickX(), c.expected.x, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(joystick_->JoystickY(), c.expected.y, 1e-4f) << c.finger.x << "," << c.finger.y;
    EXPECT_NEAR(knob_->LocalPosition().x, c.expected.x * 100.0f, 1e-2f);
    EXPECT_NEAR(knob_->LocalPosition().y, c.expected.y * 100.0f, 1e-2f);
    Up(0, moved + c.finger);
  }
  EXPECT_EQ(joystick_->StartPos(), moved);
}

TEST_F(WidgetJoystickTest, ReleaseAndResetRecentre) {
  joystick_->Attach(*stick_);
  Down(0, kCentre);
  Move(0, kCentre + Vector2(40.0f, 40.0f));
  // Released far outside the container: the stick still lets go.
  Up(0, {400.0f, 400.0f});
  EXPECT_FALSE(joystick_->IsDragging());
  EXPECT_EQ(joystick_->JoystickX(), 0.0f);
  EXPECT_EQ(joystick_->JoystickY(), 0.0f);
  EXPECT_EQ(knob_->LocalPosition(), Vector2());

  Down(0, kCentre);
  Move(0, kCentre + Vector2(-70.0f, 10.0f));
  joystick_->Reset();
  EXPECT_FALSE(joystick_->IsDragging());
  EXPECT_EQ(joystick_->JoystickX(), 0.0f);
  EXPECT_EQ(knob_->LocalPosition(), Vector2());
  // Until pressed again the finger's further moves change nothing.
  Move(0, kCentre + Vector2(-20.0f, 10.0f));
  EXPECT_EQ(joystick_->JoystickX(), 0.0f);
  EXPECT_EQ(knob_->LocalPosition(), Vector2());
}

TEST_F(WidgetJoystickTest, OtherTouchesLeaveTheStickAlone) {
  joystick_->Attach(*stick_);
  Down(0, kCentre);
  Move(0, kCentre + Vector2(0.0f, 50.0f));
  // A second finger presses the fire button, slides and lifts while the first holds the stick.
  Down(1, fire_->LocalPosition());
  Move(1, fire_->LocalPosition() + Vector2(30.0f, -20.0f));
  Up(1, fire_->LocalPosition() + Vector2(30.0f, -20.0f));
  EXPECT_TRUE(joystick_->IsDragging());
  EXPECT_NEAR(joystick_->JoystickY(), 0.5f, 1e-4f);
  Move(0, kCentre + Vector2(-50.0f, 0.0f));
  EXPECT_NEAR(joystick_->JoystickX(), -0.5f, 1e-4f);
  EXPECT_NEAR(joystick_->JoystickY(), 0.0f, 1e-4f);
  // A drag sent from code on a stick that is not pressed is ignored too.
  Up(0, kCentre);
  stick_->SendDrag({{10.0f, 0.0f}, kCentre + Vector2(30.0f, 0.0f)});
  EXPECT_EQ(joystick_->JoystickX(), 0.0f);
}

TEST_F(WidgetJoystickTest, ReachFollowsTheContainersBoxAndScale) {
  struct Case {
    Vector2 size;
    Vector2 scale;
    bool hit_area;
    float radius;
    const char* warning;
  };
  const Case cases[] = {
      {{200.0f, 120.0f}, {1.0f, 1.0f}, true, 60.0f, nullptr},
      {{200.0f, 200.0f}, {2.0f, 0.5f}, true, 50.0f, nullptr},
      {{200.0f, 200.0f},
       {1.0f, 1.0f},
       false,
       100.0f,
       "No BoxCollider found on joystick container."},
      {{0.0f, 200.0f}, {1.0f, 1.0f}, true, 100.0f, "has no size"},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    stick_->SetSize(c.size);
    stick_->SetScale(c.scale);
    stick_->SetHitArea(c.hit_area);
    joystick_->Attach(*stick_);
    EXPECT_NEAR(joystick_->MaxRadius(), c.radius, 1e-3f) << c.size.x << " " << c.scale.x;
    EXPECT_EQ(capture.CountLevel(LogLevel::kWarning), c.warning != nullptr ? 1u : 0u);
    if (c.warning != nullptr) {
      EXPECT_TRUE(capture.Contains(c.warning));
    }
  }
  // A scaled container moves its knob in its own units: the knob's place on screen matches.
  stick_->SetHitArea(true);
  stick_->SetSize({200.0f, 200.0f});
  stick_->SetScale({2.0f, 2.0f});
  joystick_->Attach(*stick_);
  stick_->SendPress(true);
  stick_->SendDrag({{}, kCentre + Vector2(500.0f, 0.0f)});
  EXPECT_NEAR(joystick_->JoystickX(), 1.0f, 1e-4f);
  EXPECT_NEAR(knob_->LocalToInterface(Vector2()).x, kCentre.x + 200.0f, 1e-2f);
}

TEST_F(WidgetJoystickTest, LetsGoOfTheContainerWhenRebound) {
  joystick_->Attach(*stick_);
  Widget& other = root_.Add<Widget>("Other");
  other.SetHitArea(true);
  joystick_->Attach(other);
  EXPECT_EQ(stick_->on_press.Count(), 0u);
  EXPECT_EQ(stick_->on_drag.Count(), 0u);
  // The stick's object going first must leave the widget with no listener pointing at it.
  world_.Destroy(&joystick_->GetObject());
  world_.RunFrame(0.016);
  EXPECT_EQ(other.on_press.Count(), 0u);
  other.SendPress(true);
}

// The scene's way in: the stick names its screen and the container's path, and binds once the
// screen has built its interface, whichever of the two starts first.
TEST(WidgetJoystickSceneTest, BindsToTheScreensWidgetsAndWarnsOnceForAMissingOne) {
  RegisterWidgetKinds();
  Resources::SetRoot(KESTREL_TEST_FIXTURES);
  World world;
  world.MakeCurrent();
  LogCapture capture;
  // The sticks come first, so they start before the screen has built anything.
  auto* bound = world.CreateObject("Stick").AddComponent<WidgetJoystick>();
  auto* lost = world.CreateObject("Lost").AddComponent<WidgetJoystick>();
  auto* screen = world.CreateObject("Hud").AddComponent<UiScreenComponent>();
  screen->layout = "scenes/StickPanel";
  bound->screen = Handle<UiScreenComponent>(screen);
  bound->container = "Controls/Stick";
  lost->screen = Handle<UiScreenComponent>(screen);
  lost->container = "Controls/Missing";
  Input input;
  input.SetScreenSize(1280, 720);
  ScriptedInput script;
  InputSystem input_system(world, input, script);
  FrameStepper stepper(world);
  stepper.Step(3);

  ASSERT_NE(screen->Screen(), nullptr);
  UiRoot& root = *screen->Screen()->Root();
  ASSERT_TRUE(bound->Attached());
  EXPECT_NEAR(bound->MaxRadius(), 80.0f, 1e-3f);
  EXPECT_EQ(bound->StartPos(), Vector2(-400.0f, -200.0f));
  EXPECT_FALSE(lost->Attached());
  EXPECT_EQ(capture.Count("no widget \"Controls/Missing\""), 1u);

  // A finger scripted through the engine's input: down on the stick's centre, then 40 units
  // right, held, then lifted.
  // The engine's input counts pixels from the bottom-left, the interface's from the top-left.
  auto input_pixel = [&root](Vector2 point) {
    const Vector2 pixel = root.InterfaceToScreen(point);
    return Vector2(pixel.x, 720.0f - pixel.y);
  };
  const Vector2 centre = input_pixel({-400.0f, -200.0f});
  const Vector2 right = input_pixel({-360.0f, -200.0f});
  const int next = script.Frame();
  script.At(next, [centre](Input& in) { in.TouchDown(3, centre); })
      .At(next + 1, [right](Input& in) { in.TouchMove(3, right); })
      .At(next + 3, [right](Input& in) { in.TouchUp(3, right); });
  stepper.Step(3);
  EXPECT_TRUE(bound->IsDragging());
  const ThumbStick& stick = *bound;
  EXPECT_NEAR(stick.JoystickX(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick.JoystickY(), 0.0f, 1e-4f);
  Widget* knob = root.FindChild("Controls/Stick/Thumb");
  ASSERT_NE(knob, nullptr);
  EXPECT_NEAR(knob->LocalPosition().x, 40.0f, 1e-3f);
  stepper.Step(1);
  EXPECT_FALSE(bound->IsDragging());
  EXPECT_EQ(stick.JoystickX(), 0.0f);
  EXPECT_EQ(knob->LocalPosition(), Vector2());
}

}  // namespace
}  // namespace kestrel::game
