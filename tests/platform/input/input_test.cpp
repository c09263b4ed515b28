/*
 * Checks the input state together with two sources that fill it: a script of timed steps and SDL's
 * event queue. Each frame starts with BeginFrame, which ages the earlier state, and then the
 * source's Pump delivers new events, so presses, releases and deltas can be read until the next
 * BeginFrame. Some tests run whole frames through a source, while others call the setters directly
 * to reach a single rule.
 */
#include "platform/input/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/scripted_input.h"
#include "platform/input/sdl_input_source.h"

namespace kestrel {
namespace {

// Runs frames the way the frame loop does: new frame, then the source.
void Step(Input& input, InputSource& source, int frames = 1) {
  for (int i = 0; i < frames; ++i) {
    // BeginFrame has to come first. It ends one-frame states, so running it after Pump would wipe
    // out the presses just delivered.
    input.BeginFrame();
    source.Pump(input);
  }
}

TEST(InputTest, KeysAreHeldPressedAndReleasedForOneFrameEach) {
  Input input;
  ScriptedInput script;
  // Script frames count from 0, so the first Step plays frame 0 and sees no key. The key is held
  // on frames 1 and 2 and its release shows on frame 3.
  script.HoldKey(1, Key::kW, 2);
  Step(input, script);
  EXPECT_FALSE(input.GetKey(Key::kW));
  Step(input, script);
  EXPECT_TRUE(input.GetKey(Key::kW));
  EXPECT_TRUE(input.GetKeyDown(Key::kW));
  EXPECT_TRUE(input.AnyKeyDown());
  Step(input, script);
  EXPECT_TRUE(input.GetKey(Key::kW));
  EXPECT_FALSE(input.GetKeyDown(Key::kW));
  Step(input, script);
  // On the release frame the key already reads as not held, while GetKeyUp is true for that one
  // frame.
  EXPECT_FALSE(input.GetKey(Key::kW));
  EXPECT_TRUE(input.GetKeyUp(Key::kW));
  Step(input, script);
  EXPECT_FALSE(input.GetKeyUp(Key::kW));
  EXPECT_FALSE(input.GetKey(Key::kUnknown));
  // A value that matches no key must read as not held, just like kUnknown.
  EXPECT_FALSE(input.GetKey(static_cast<Key>(999)));
}

TEST(InputTest, TouchDragGoesThroughItsPhasesAndNeverReachesTheMouse) {
  Input input;
  ScriptedInput script;
  // The touch begins on frame 0 and travels during frames 1 to 4. The last of those carries
  // kEnded, which is why four steps give three kMoved phases and one kEnded.
  script.Drag(0, 0, {100, 200}, {200, 200}, 4);
  Step(input, script);
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kBegan);
  float moved = 0;
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 4; ++i) {
    Step(input, script);
    ASSERT_EQ(input.TouchCount(), 1);
    // The sum includes the frame that ends the touch, so together the deltas must cover the full
    // 100 pixels from x 100 to x 200.
    moved += input.GetTouch(0).delta.x;
    phases.push_back(input.GetTouch(0).phase);
    EXPECT_EQ(input.MouseDelta(), Vector2());
    EXPECT_FALSE(input.GetMouseButton(MouseButton::kLeft));
  }
  EXPECT_FLOAT_EQ(moved, 100.0f);
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::kMoved, TouchPhase::kMoved,
                                             TouchPhase::kMoved, TouchPhase::kEnded}));
  Step(input, script);
  EXPECT_EQ(input.TouchCount(), 0);
  // An index past the last touch gives a touch with id -1, which callers can test for.
  EXPECT_EQ(input.GetTouch(3).id, -1);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST(InputTest, TouchesKeepTheirIdsAndStationaryTouchesHaveNoDelta) {
  Input input;
  input.BeginFrame();
  input.TouchDown(4, {10, 10});
  input.TouchDown(7, {50, 50});
  // The new frame turns both touches from began to stationary. Touch 7 then moves by (10, 5),
  // while touch 4 stays put and has a zero delta.
  input.BeginFrame();
  input.TouchMove(7, {60, 55});
  ASSERT_EQ(input.TouchCount(), 2);
  // GetTouch takes a position in the list, not an id: here index 0 holds id 4 and index 1 holds id
  // 7.
  EXPECT_EQ(input.GetTouch(0).id, 4);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kStationary);
  EXPECT_EQ(input.GetTouch(0).delta, Vector2());
  EXPECT_EQ(input.GetTouch(1).delta, Vector2(10, 5));
  input.TouchMove(99, {0, 0});  // unknown touch: ignored
  input.TouchCancel(4);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::kCanceled);
  // A canceled touch can still be read during its own frame. The next BeginFrame removes it,
  // leaving touch 7.
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 1);
}

TEST(InputTest, NamedAxesTakeTheStrongestSource) {
  Input input;
  input.BeginFrame();
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  input.PressKey(Key::kA);
  EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
  // Opposite keys held together cancel out: -1 plus 1 gives 0.
  input.PressKey(Key::kD);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  input.ReleaseKey(Key::kA);
  input.ReleaseKey(Key::kD);
  input.SetGamepadConnected(1, true);
  // The value is set on pad 1, which shows that the named axis is not tied to pad 0.
  input.SetGamepadAxis(1, GamepadAxis::kLeftY, -0.4f);
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), -0.4f);
  input.PressKey(Key::kUp);
  // The key's 1.0 wins over the stick's -0.4 because its magnitude is larger. Adding the sources
  // would give 0.6 instead.
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  input.MouseMove({30, 0});
  // Mouse movement is scaled by 0.1 on this axis, so 30 pixels read as 3.0.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
  EXPECT_EQ(input.GetAxis("No Such Axis"), 0.0f);
  AxisBinding roll;
  roll.positive = Key::kE;
  roll.negative = Key::kQ;
  // Inversion flips the final sign, so E, bound as the positive key, reads as -1.
  roll.invert = true;
  input.DefineAxis("Roll", roll);
  input.PressKey(Key::kE);
  EXPECT_EQ(input.GetAxis("Roll"), -1.0f);
}

TEST(InputTest, GamepadsOutOfRangeReadNeutral) {
  Input input;
  // Pad indexes 9 and -1 are out of range. Writing to them has no visible effect, and reading pad
  // 9 gives a disconnected pad with its stick at 0.
  input.SetGamepadAxis(9, GamepadAxis::kLeftX, 1);
  input.SetGamepadButton(-1, GamepadButton::kA, true);
  EXPECT_FALSE(input.GamepadConnected(9));
  EXPECT_EQ(input.GetGamepadAxis(9, GamepadAxis::kLeftX), 0.0f);
  input.SetGamepadConnected(0, true);
  input.SetGamepadButton(0, GamepadButton::kA, true);
  EXPECT_TRUE(input.GetGamepadButtonDown(0, GamepadButton::kA));
  // The press ends with the frame, but the held state carries over until the button is released.
  input.BeginFrame();
  EXPECT_FALSE(input.GetGamepadButtonDown(0, GamepadButton::kA));
  EXPECT_TRUE(input.GetGamepadButton(0, GamepadButton::kA));
  // NaN must not reach callers, since it would spread through any arithmetic done with the axis.
  input.SetGamepadAxis(0, GamepadAxis::kLeftX, std::nanf(""));
  EXPECT_EQ(input.GetGamepadAxis(0, GamepadAxis::kLeftX), 0.0f);
}

TEST(InputTest, AccelerationFollowsTheScreenAndKeysStandInWithoutASensor) {
  Input input;
  // No sensor: flat, then tilted by the stand-in keys.
  EXPECT_EQ(input.Acceleration(), Vector3(0, 0, -1));
  input.PressKey(Key::kL);
  EXPECT_FLOAT_EQ(input.Acceleration().x, 0.5f);
  // The key tilts the vector and does not just add to it: with x at 0.5, the length can stay 1
  // only if z moves away from -1.
  EXPECT_NEAR(input.Acceleration().Length(), 1.0f, 1e-5f);
  input.ReleaseKey(Key::kL);

  struct Case {
    ScreenOrientation orientation;
    Vector3 expected;
  };
  // One device reading (x, y, z) is seen in four orientations. Upside down gives (-x, -y),
  // landscape left gives (-y, x) and landscape right gives (y, -x), while z stays the same. With x
  // 0.2 and y 0.5, landscape left therefore reads (-0.5, 0.2, -0.8).
  const Case cases[] = {{ScreenOrientation::kPortrait, {0.2f, 0.5f, -0.8f}},
                        {ScreenOrientation::kPortraitUpsideDown, {-0.2f, -0.5f, -0.8f}},
                        {ScreenOrientation::kLandscapeLeft, {-0.5f, 0.2f, -0.8f}},
                        {ScreenOrientation::kLandscapeRight, {0.5f, -0.2f, -0.8f}}};
  input.SetAccelerometerAvailable(true);
  input.SetDeviceAcceleration({0.2f, 0.5f, -0.8f});
  // The reading is set once before the loop, so each result must come from the device's own axes
  // and not from the previous orientation's result.
  for (const Case& c : cases) {
    input.SetOrientation(c.orientation);
    EXPECT_EQ(input.Acceleration(), c.expected) << static_cast<int>(c.orientation);
  }
  // A reading with NaN is refused whole, so the earlier one is still there when portrait is
  // restored.
  input.SetDeviceAcceleration({std::nanf(""), 0, 0});
  input.SetOrientation(ScreenOrientation::kPortrait);
  EXPECT_EQ(input.Acceleration(), Vector3(0.2f, 0.5f, -0.8f));
}

TEST(InputTest, GyroIntegratesAnAttitude) {
  Input input;
  input.SetGyroAvailable(true);
  input.EnableGyro(true);
  for (int i = 0; i < 10; ++i) {
    // A quarter turn per second over ten steps of 0.1 seconds adds up to 90 degrees about the up
    // axis. Rates are in radians, while AngleAxis takes degrees.
    input.SetDeviceRotationRate({0, 3.14159265f / 2.0f, 0}, 0.1f);
  }
  EXPECT_NEAR(Quaternion::Angle(input.Attitude(), Quaternion::AngleAxis(90, Vector3::Up())), 0.0f,
              0.05f);
}

TEST(InputTest, AGyroscopeReportsOnlyWhileEnabled) {
  Input input;
  input.SetGyroAvailable(true);
  const Quaternion turned = Quaternion::AngleAxis(40, Vector3::Forward());
  input.SetDeviceAttitude(turned);
  // One radian per second for half a second would add about 29 degrees if it were integrated while
  // the gyroscope is disabled.
  input.SetDeviceRotationRate({0, 1, 0}, 0.5f);
  // While disabled, readers get neutral values, yet the reported attitude and rate are kept and
  // appear once EnableGyro is called.
  EXPECT_EQ(input.Attitude(), Quaternion::Identity());
  EXPECT_EQ(input.RotationRate(), Vector3());
  input.EnableGyro(true);
  EXPECT_NEAR(Quaternion::Angle(input.Attitude(), turned), 0.0f, 1e-3f)
      << "turning while disabled was not integrated";
  EXPECT_EQ(input.RotationRate(), Vector3(0, 1, 0));
  // A reported attitude that is not a rotation is refused.
  input.SetDeviceAttitude(Quaternion(0, 0, 0, 0));
  input.SetDeviceAttitude(Quaternion(std::nanf(""), 0, 0, 1));
  EXPECT_NEAR(Quaternion::Angle(input.Attitude(), turned), 0.0f, 1e-3f);
  // Losing the sensor brings the attitude back to identity even though the gyroscope is still
  // enabled.
  input.SetGyroAvailable(false);
  EXPECT_EQ(input.Attitude(), Quaternion::Identity());
}

TEST(InputTest, GravityIsTheSensorsOrTheAccelerometerLowPassed) {
  Input input;
  EXPECT_EQ(input.Gravity(), Vector3()) << "no sensor, no gravity (the key stand-in is not one)";

  input.SetAccelerometerAvailable(true);
  input.SetOrientation(ScreenOrientation::kPortrait);
  input.SetDeviceAcceleration({0, -1, 0});
  EXPECT_EQ(input.Gravity(), Vector3(0, -1, 0)) << "the first reading is taken whole";
  // A jolt moves the estimate a fifth of the way; held, the estimate settles on it.
  input.SetDeviceAcceleration({1, -1, 0});
  EXPECT_NEAR(input.Gravity().x, 0.2f, 1e-5f);
  // Each reading leaves four fifths of the gap. After 61 readings in all, 0.8 to the 61st is about
  // 1e-6, well inside the tolerance. The filter advances by reading, as no elapsed time is passed
  // in.
  for (int i = 0; i < 60; ++i) {
    input.SetDeviceAcceleration({1, -1, 0});
  }
  EXPECT_NEAR(input.Gravity().x, 1.0f, 1e-4f);

  // A gravity sensor wins over the accelerometer.
  input.SetGravityAvailable(true);
  input.SetDeviceGravity({0, 0, -1});
  // The NaN reading is refused, so the gravity set on the line before remains.
  input.SetDeviceGravity({std::nanf(""), 0, 0});
  EXPECT_EQ(input.Gravity(), Vector3(0, 0, -1));
}

TEST(InputTest, CompensationTurnsAccelerationAndGravityToTheScreen) {
  struct Case {
    bool compensate;
    Vector3 expected;
  };
  // Landscape left: the device's y is the screen's -x.
  const Case cases[] = {{true, {-0.5f, 0.2f, -0.8f}}, {false, {0.2f, 0.5f, -0.8f}}};
  for (const Case& c : cases) {
    // Each case needs a fresh Input: gravity takes the first accelerometer reading whole, but
    // would blend a later one with the estimate already held.
    Input input;
    input.SetOrientation(ScreenOrientation::kLandscapeLeft);
    input.SetCompensateSensors(c.compensate);
    input.SetAccelerometerAvailable(true);
    input.SetDeviceAcceleration({0.2f, 0.5f, -0.8f});
    EXPECT_EQ(input.Acceleration(), c.expected) << c.compensate;
    EXPECT_EQ(input.Gravity(), c.expected) << c.compensate;
    input.SetGravityAvailable(true);
    input.SetDeviceGravity({0.2f, 0.5f, -0.8f});
    EXPECT_EQ(input.Gravity(), c.expected) << c.compensate;
  }
}

TEST(ScriptedInputTest, MotionSensorStepsFireOnTheirFrames) {
  Input input;
  // The script reports an attitude but does not enable the gyroscope, and a disabled one reads as
  // identity.
  input.EnableGyro(true);
  ScriptedInput script;
  const Quaternion rolled = Quaternion::AngleAxis(-15, Vector3::Forward());
  // One step is placed on each of frames 0 to 4, matching the five Step calls below. Supplying a
  // reading also makes its sensor available, and NoMotionSensors withdraws all three.
  script.Orientation(0, ScreenOrientation::kPortrait)
      .Tilt(1, {0, -1, 0})
      .Gravity(2, {0.5f, -0.5f, 0})
      .Attitude(3, rolled)
      .NoMotionSensors(4);
  Step(input, script);
  EXPECT_EQ(input.Orientation(), ScreenOrientation::kPortrait);
  EXPECT_FALSE(input.AccelerometerAvailable());
  Step(input, script);
  EXPECT_TRUE(input.AccelerometerAvailable());
  EXPECT_EQ(input.Gravity(), Vector3(0, -1, 0));
  Step(input, script);
  EXPECT_TRUE(input.GravityAvailable());
  // The gravity sensor now replaces the estimate from the accelerometer, without blending the two.
  EXPECT_EQ(input.Gravity(), Vector3(0.5f, -0.5f, 0));
  EXPECT_EQ(input.Attitude(), Quaternion::Identity());
  Step(input, script);
  EXPECT_TRUE(input.GyroAvailable());
  EXPECT_NEAR(Quaternion::Angle(input.Attitude(), rolled), 0.0f, 1e-3f);
  Step(input, script);
  EXPECT_FALSE(input.AccelerometerAvailable() || input.GravityAvailable() || input.GyroAvailable());
  EXPECT_EQ(input.Gravity(), Vector3());
  EXPECT_TRUE(script.Finished());
}

TEST(ScriptedInputTest, StepsForPastFramesAreDropped) {
  Input input;
  ScriptedInput script;
  // This plays frames 0 to 2, so frame 3 is the next to run and the earliest that can still take a
  // step.
  Step(input, script, 3);
  LogCapture capture;
  // Frame 1 has already run, so the step is logged and dropped. The script still counts as
  // finished because nothing was queued.
  script.KeyDown(1, Key::kG);
  EXPECT_EQ(capture.Count("comes after frame 3"), 1u);
  EXPECT_TRUE(script.Finished());
  script.Tap(3, 2, {5, 5});
  EXPECT_FALSE(script.Finished());
  Step(input, script);
  EXPECT_EQ(input.GetTouch(0).id, 2);
  // Two more frames are enough for the tap to lift and for its ended touch to leave the list.
  Step(input, script, 2);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(input.TouchCount(), 0);
}

// SDL's own event queue works without a display; push events as a device would.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size turns SDL's finger fractions into pixels and lets y be flipped to count from
    // the bottom.
    input_.SetScreenSize(1000, 500);
    source_ = std::make_unique<SdlInputSource>();
  }
  void Push(SDL_Event e) { SDL_PushEvent(&e); }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y running down from
  // the top.
  void Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  void Mouse(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // Motion and button data are different members of the SDL_Event union, so the fields to fill
    // depend on the event type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  void Frame() {
    input_.BeginFrame();
    source_->Pump(input_);
  }

  Input input_;
  std::unique_ptr<SdlInputSource> source_;
};

TEST_F(SdlInputTest, FingerDragArrivesOnceAsATouchAndItsMouseEchoIsRefused) {
  // On the 1000 by 500 screen, x is 0.1 * 1000 = 100 and y is 500 - 0.2 * 500 = 400. SDL's finger
  // id 77 becomes touch id 0.
  Finger(SDL_FINGERDOWN, 1, 77, 0.1f, 0.2f);
  // SDL marks mouse events that it makes from touches with SDL_TOUCH_MOUSEID. Accepting them would
  // count one finger as both a touch and a mouse button.
  Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 100, 100);
  Frame();
  ASSERT_EQ(input_.TouchCount(), 1);
  EXPECT_EQ(input_.GetTouch(0).id, 0);
  // Pixels from the bottom-left.
  EXPECT_EQ(input_.GetTouch(0).position, Vector2(100, 400));
  Finger(SDL_FINGERMOTION, 1, 77, 0.2f, 0.2f);
  Mouse(SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, 200, 100);
  Frame();
  EXPECT_FLOAT_EQ(input_.GetTouch(0).delta.x, 100.0f);
  EXPECT_EQ(input_.MouseDelta(), Vector2());
  EXPECT_FALSE(input_.GetMouseButton(MouseButton::kLeft));
  Finger(SDL_FINGERUP, 1, 77, 0.2f, 0.2f);
  Frame();
  EXPECT_EQ(input_.GetTouch(0).phase, TouchPhase::kEnded);
}

TEST_F(SdlInputTest, RealMouseIsMouseOnlyAndFingersFromTheMouseAreRefused) {
  Mouse(SDL_MOUSEBUTTONDOWN, 0, 10, 490);
  // This is the reverse echo: SDL_MOUSE_TOUCHID marks a finger event made from the mouse, which
  // must not add a touch.
  Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.01f, 0.98f);
  Frame();
  EXPECT_TRUE(input_.GetMouseButtonDown(MouseButton::kLeft));
  // Mouse positions are flipped too: 490 from the top of a 500 pixel screen is 10 from the bottom.
  EXPECT_EQ(input_.MousePosition(), Vector2(10, 10));
  EXPECT_EQ(input_.TouchCount(), 0);
}

TEST_F(SdlInputTest, KeysBackAndQuitTranslate) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // Android's back button arrives as this scancode and is reported as Escape, so one key check
  // covers both.
  key.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  Push(key);
  key.key.keysym.scancode = SDL_SCANCODE_H;
  Push(key);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::kEscape));
  EXPECT_TRUE(input_.GetKey(Key::kH));
  EXPECT_TRUE(input_.QuitRequested());
}

}  // namespace
}  // namespace kestrel
