// The control mapping from stick, tilt, buttons and throttle slider to the plane's inputs, with
// the weapons, cameras, interface and stick replaced by recording stand-ins, the plane handed to
// the controls as the gameplay controller hands it, and the phone's sensors by the scripted input.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "aircraft/control_acceleration_label.h"
#include "aircraft/control_binding.h"
#include "aircraft/control_buttons.h"
#include "aircraft/control_launch.h"
#include "aircraft/control_mapping.h"
#include "aircraft/control_phone_tilt.h"
#include "aircraft/control_throttle.h"
#include "aircraft/control_widget.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_kinds.h"
#include "core/settings.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/resources.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_screen_component.h"
#include "support/flight_fixture.h"
#include "ui/widgets/thumb_stick.h"

namespace kestrel::game {
namespace {

// Steps control components through 0.02 s frames and compares the roll, pitch, yaw and throttle
// that reach the flight model, or the calls logged by the host, with worked values. The shared
// fixture puts a stick and weapons on the MainGameplay object and hands the links to components
// already in the world, so a component is created first and bound second. A typical test then sets
// device state, runs frames and reads the result. Smaller fixtures add tilt sensors, a throttle
// slider or a launch switch. The current Input, the Settings and PlayState are static, so what one
// step sets there holds for the steps after it.
constexpr double kFrame = 0.02;

// Returns whatever x and y a test wrote, with no dead zone or scaling, so any shaping seen in the
// plane's inputs comes from the mapping.
class FakeStick : public ThumbStick {
 public:
  float JoystickX() const override { return x; }
  float JoystickY() const override { return y; }
  void Reset() override { x = y = 0.0f; }
  float x = 0.0f;
  float y = 0.0f;
};

class ControlFixture : public ::testing::Test, public kestrel::testing::FlightSky {
 protected:
  // The scripted input becomes current before any control component exists, because the tilt
  // reader sets up its sensors as soon as it is added. The plane's maxSpeed is set before Init
  // runs.
  ControlFixture() : FlightSky(kFrame) {
    Settings::SetSensitivity(0.7f);  // the mapping's sensitivity: 1.2
    Settings::SetInvertedAxis(0);
    Input::SetCurrent(&input);
    flight = &MakeCube();
    flight->maxSpeed = 10000.0f;
    flight->Init();
    Object& links = *world.Find("MainGameplay");
    stick = links.AddComponent<FakeStick>();
    weapons = links.AddComponent<kestrel::testing::FakeWeapons>();
    // The weapons write their calls into the host's log, so weapon, camera and interface calls
    // share one list and their relative order can be checked.
    weapons->record = &host;
  }
  // The world belongs to the base class and outlives the input member. Clearing the current
  // pointer here keeps it from dangling while the rest is torn down.
  ~ControlFixture() override { Input::SetCurrent(nullptr); }

  // What the gameplay controller does once the plane is flown.
  void Bind() { BindFlightControls(world, ControlLinks{flight, weapons, cameras, display, stick}); }
  // Binding comes after AddComponent because the links are given to the components found in the
  // world at that moment; a mapping added later would have no plane or stick.
  NintendoController& MakeMapping() {
    auto& mapping = *world.CreateObject("controller").AddComponent<NintendoController>();
    Bind();
    return mapping;
  }
  // No Bind call here: the reader takes its data from the current Input and needs none of the
  // flight links.
  PhoneTilt& MakeTilt() { return *world.CreateObject("tilt").AddComponent<PhoneTilt>(); }
  // Returns a button with no action chosen. Each test sets the flags it needs after the binding,
  // which is early enough because they are read on a press.
  InputButtons& MakeButton(const char* name) {
    auto& button = *world.CreateObject(name).AddComponent<InputButtons>();
    Bind();
    return button;
  }
  std::vector<std::string> Calls(std::initializer_list<const char*> calls) const {
    return std::vector<std::string>(calls.begin(), calls.end());
  }

  Input input;
  FlightController* flight = nullptr;
  FakeStick* stick = nullptr;
  kestrel::testing::FakeWeapons* weapons = nullptr;
};

// --- thumb stick and tilt ----------------------------------------------------------------------

TEST_F(ControlFixture, StickStepsDeadZoneAndInvertedPitch) {
  struct Case {
    float stick, roll, pitch, inverted_pitch;
  };
  const float s = 1.2f;
  // 0.1 still lies in the dead zone and 0.15 does not. The negative rows show that the step is
  // chosen by magnitude and the sign is kept.
  const Case cases[] = {
      {0.1f, 0.0f, 0.0f, 0.0f},
      {0.15f, 0.15f * 0.01f * s, 0.15f * 0.05f * s, -0.15f * 0.05f * s},
      {0.2f, 0.2f * 0.01f * s, 0.2f * 0.05f * s, -0.2f * 0.05f * s},
      {-0.5f, -0.5f * 0.2f * s, -0.5f * 0.2f * s, 0.5f * 0.2f * s},
      {0.75f, 0.75f * s, 0.75f * s, -0.75f * s},
      {-1.0f, -1.0f * s, -1.0f * s, 1.0f * s},
  };
  MakeMapping();
  Frames(1);
  for (bool inverted : {false, true}) {
    // The setting changes before the new mapping is made, so the mapping has the chosen axis
    // direction when its first frame is checked. Inversion flips pitch and leaves roll as it was.
    Settings::SetInvertedAxis(inverted ? 1 : 0);
    NintendoController& mapping = MakeMapping();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.stick);
      stick->x = c.stick;
      stick->y = c.stick;
      Frames(1);
      EXPECT_EQ(mapping.invertPitch, inverted);
      EXPECT_NEAR(flight->rollInput, c.roll, 1e-6f);
      EXPECT_NEAR(flight->pitchInput, inverted ? c.inverted_pitch : c.pitch, 1e-6f);
    }
    // The mapping of this pass is removed so that it does not go on writing the plane's inputs
    // during the next pass.
    Destroy(&mapping.GetObject());
  }
}

TEST_F(ControlFixture, NothingIsWrittenWhileControlsAreUnavailable) {
  MakeMapping();
  PlayState::controlsAvailable = false;
  stick->x = 1.0f;
  // A value the mapping would not produce itself: a full stick gives 1.2, so an unchanged 0.3
  // shows that the inputs were left alone and not zeroed.
  flight->rollInput = 0.3f;
  Frames(3);
  EXPECT_FLOAT_EQ(flight->rollInput, 0.3f);
  PlayState::controlsAvailable = true;
  // The stick is still held over, so one frame after control returns the full 1.0 x 1.2 is
  // written.
  Frames(1);
  EXPECT_NEAR(flight->rollInput, 1.2f, 1e-6f);
}

// Roll is first rescaled from a dead zone of 0.05, so 0.525 becomes (0.525 - 0.05) / 0.95 = 0.5,
// then multiplied by 1.2 and by 0.2, or by 0.35 in the simple controls: 0.12 and 0.21 in size.
// Pitch is not rescaled. Its factor grows with the size of Y, from 0.001 at 0.005 to 0.005 at
// 0.75.
TEST_F(ControlFixture, TiltPitchBandsAndRollCurve) {
  Settings::SetControlsMobile(1);
  PhoneTilt& tilt = MakeTilt();
  MakeMapping();
  Frames(1);
  // Enabled, the reader would overwrite X and Y from the sensors in the next frame. Disabled, it
  // can still be read by the mapping.
  tilt.SetEnabled(false);  // the test writes X and Y itself
  struct Case {
    bool simple;
    float x, y, roll, pitch;
  };
  const float s = 1.2f;
  // The first two rows differ only in the control mode: a Y of 0.005 gives a tiny pitch in one and
  // none in the simple one. The last row's X of 2 is cut to full deflection, so its roll equals
  // that of X = 1.
  const Case cases[] = {
      {false, 0.05f, 0.005f, 0.0f, s * 0.001f * 0.005f},
      {true, 0.05f, 0.005f, 0.0f, 0.0f},
      {false, 0.525f, 0.1f, s * 0.2f * 0.5f, s * 0.002f * 0.1f},
      {true, -0.525f, -0.3f, -s * 0.35f * 0.5f, -s * 0.003f * 0.3f},
      {false, 1.0f, 0.4f, s * 0.2f, s * 0.004f * 0.4f},
      {false, 2.0f, -0.75f, s * 0.2f, -s * 0.005f * 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    // Setting 0 selects the simple controls and 1 the others. The mapping picks up the change in
    // the next frame without being made again.
    Settings::SetControls(c.simple ? 0 : 1);
    tilt.X = c.x;
    tilt.Y = c.y;
    Frames(1);
    EXPECT_NEAR(flight->rollInput, c.roll, 1e-6f);
    // The tolerance is tighter than for roll because the pitches are so small: the first row
    // expects 1.2 x 0.001 x 0.005 = 0.000006.
    EXPECT_NEAR(flight->pitchInput, c.pitch, 1e-7f);
  }

  // With a panel up, roll and pitch are written as zero. This differs from unavailable controls,
  // which leave the last values standing. The tilt still holds X = 2 and Y = -0.75, so the zeros
  // do not come from a level phone.
  host.panel_up = true;
  Frames(1);
  EXPECT_EQ(flight->rollInput, 0.0f);
  EXPECT_EQ(flight->pitchInput, 0.0f);
}

TEST_F(ControlFixture, TiltWithoutATiltReaderHoldsRollAndPitchAtZero) {
  Settings::SetControlsMobile(1);
  MakeMapping();
  // Both start away from zero, so the check tells a written zero from an input that was not
  // touched.
  flight->rollInput = 0.5f;
  flight->pitchInput = 0.5f;
  Frames(1);
  EXPECT_EQ(flight->rollInput, 0.0f);
  EXPECT_EQ(flight->pitchInput, 0.0f);
}

// The range from 0.05 to 1 is stretched to 0 to 1, which avoids a jump at the edge of the dead
// zone. The second argument flips the sign, and larger values are held at full deflection: -3
// gives -1.
TEST_F(ControlFixture, ShapeGyroRescalesFromTheDeadZone) {
  NintendoController& mapping = MakeMapping();
  EXPECT_EQ(mapping.ShapeGyro(0.05f, false), 0.0f);
  EXPECT_NEAR(mapping.ShapeGyro(0.525f, false), 0.5f, 1e-6f);
  EXPECT_NEAR(mapping.ShapeGyro(0.525f, true), -0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(mapping.ShapeGyro(-3.0f, false), -1.0f);
}

// --- the phone's tilt --------------------------------------------------------------------------

class PhoneTiltTest : public ControlFixture {
 protected:
  // Sensors and the upright pose are in place before a test makes its reader, so the reader starts
  // from a known neutral.
  PhoneTiltTest() {
    input.SetAccelerometerAvailable(true);
    input.SetGravityAvailable(true);
    input.SetOrientation(ScreenOrientation::kPortrait);
    Upright();
  }
  // The device's gravity sensor and accelerometer both read `g`.
  void Hold(Vector3 g) {
    input.SetDeviceGravity(g);
    input.SetDeviceAcceleration(g);
  }
  // Held upright facing the player; gravity along the screen's -y.
  void Upright() { Hold(Vector3(0.0f, -1.0f, 0.0f)); }
  // Gravity in screen axes for a clockwise roll. 15 degrees gives about (0.26, -0.97, 0), and a
  // negative angle moves gravity to the left edge.
  static Vector3 Rolled(float degrees) {
    const float a = degrees * kRadians;
    return {std::sin(a), -std::cos(a), 0.0f};
  }
  static constexpr float kRadians = 3.14159265f / 180.0f;
};

TEST_F(PhoneTiltTest, ClockwiseRollAndTopAwayReadPositive) {
  PhoneTilt& tilt = MakeTilt();
  // With no smoothing the reading reaches the pose within one frame, so a single step is enough
  // before each check.
  tilt.smoothing = 0.0f;
  Frames(1);
  const float a = 15.0f * kRadians;
  // Rolled clockwise by 15 degrees: the right edge dips.
  Hold(Vector3(std::sin(a), -std::cos(a), 0.0f));
  Frames(1);
  EXPECT_NEAR(tilt.X, 0.8f * 0.5f, 1e-3f);
  EXPECT_NEAR(tilt.Y, 0.0f, 1e-3f);
  // Top edge 15 degrees away: the screen turns up towards the sky.
  Hold(Vector3(0.0f, -std::cos(a), -std::sin(a)));
  Frames(1);
  EXPECT_NEAR(tilt.X, 0.0f, 1e-3f);
  EXPECT_NEAR(tilt.Y, 0.8f * 0.5f, 1e-3f);
  // Past the full-deflection angle the reading stops at the sensitivity.
  Hold(Vector3(-std::sin(3.0f * a), -std::cos(3.0f * a), 0.0f));
  Frames(1);
  EXPECT_NEAR(tilt.X, -0.8f, 1e-3f);
}

TEST_F(PhoneTiltTest, RecalibrateMakesTheCurrentPoseNeutral) {
  PhoneTilt& tilt = MakeTilt();
  tilt.smoothing = 0.0f;
  const float a = 20.0f * kRadians;
  Hold(Vector3(0.0f, -std::cos(a), -std::sin(a)));
  Frames(1);
  // 20 degrees against the upright neutral is 0.8 x 20 / 30, about 0.53. This shows that the first
  // frame did not itself take the held pose as neutral.
  EXPECT_GT(tilt.Y, 0.4f);
  tilt.Recalibrate();
  Frames(1);
  EXPECT_NEAR(tilt.Y, 0.0f, 1e-3f);
  EXPECT_NEAR(tilt.X, 0.0f, 1e-3f);
}

// A pose this close to upright cannot be told from a sensor that reported nothing, so the
// recalibration is refused and the old neutral stays.
TEST_F(PhoneTiltTest, APoseAtTheIdentityNeitherCalibratesNorMovesTheValues) {
  PhoneTilt& tilt = MakeTilt();
  tilt.smoothing = 0.0f;
  const float a = 10.0f * kRadians;
  Hold(Vector3(std::sin(a), -std::cos(a), 0.0f));
  Frames(1);
  const float x = tilt.X;
  // Within 0.1 degrees of upright: the sensors are taken to have given nothing.
  Hold(Vector3(0.001f, -1.0f, 0.0f));
  tilt.Recalibrate();
  // Checked before another frame runs, so the comparison covers what Recalibrate does by itself.
  EXPECT_EQ(tilt.X, x);
  Hold(Vector3(std::sin(a), -std::cos(a), 0.0f));
  Frames(1);
  // The tolerance is fine enough to notice a moved neutral: the 0.001 lean is about 0.057 degrees,
  // which would shift X by roughly 0.0015.
  EXPECT_NEAR(tilt.X, x, 1e-5f);
}

// Smoothing stays at its default here because it depends on elapsed time, and with the time scale
// at zero there is none. The value must hold exactly, not drift or turn into NaN.
TEST_F(PhoneTiltTest, PausedFramesKeepTheValuesFinite) {
  PhoneTilt& tilt = MakeTilt();
  const float a = 10.0f * kRadians;
  Hold(Vector3(std::sin(a), -std::cos(a), 0.0f));
  Frames(5);
  const float x = tilt.X;
  world.Time().SetTimeScale(0.0);
  Frames(100);
  EXPECT_TRUE(std::isfinite(tilt.X));
  EXPECT_TRUE(std::isfinite(tilt.Y));
  EXPECT_EQ(tilt.X, x);
  world.Time().SetTimeScale(1.0);
  Frames(50);
  // After a second of running time the smoothed value has settled on 10 of the 30 degrees, or 0.8
  // / 3.
  EXPECT_NEAR(tilt.X, 0.8f / 3.0f, 1e-3f);
}

TEST_F(PhoneTiltTest, GyroscopeRollReadsLikeGravityRoll) {
  input.SetGyroAvailable(true);
  PhoneTilt& tilt = MakeTilt();
  tilt.smoothing = 0.0f;
  Frames(1);
  // Clockwise as the player sees the screen: about the axis out of the screen, negatively.
  input.SetDeviceRotationRate(Vector3(0.0f, 0.0f, -15.0f * kRadians), 1.0f);
  Frames(1);
  EXPECT_NEAR(tilt.X, 0.8f * 0.5f, 1e-3f);
  EXPECT_NEAR(tilt.Y, 0.0f, 1e-3f);
}

// Each pass has a fresh device with compensation off, so a flag found on was set by the reader.
// Without a gyroscope both stay off.
TEST_F(PhoneTiltTest, TheReaderSwitchesOnTheGyroscopeAndCompensationOnlyWhereThereIsOne) {
  for (const bool gyroscope : {true, false}) {
    Input device;
    Input::SetCurrent(&device);
    device.SetGyroAvailable(gyroscope);
    device.SetCompensateSensors(false);
    Object& reader = world.CreateObject("reader");
    reader.AddComponent<PhoneTilt>();
    EXPECT_EQ(device.GyroEnabled(), gyroscope);
    EXPECT_EQ(device.CompensateSensors(), gyroscope);
    // The reader goes before the next pass, since a second one removes itself while the first
    // lives, and before its device leaves scope.
    world.Destroy(&reader);
    Frames(1);
  }
  // The loop's devices are gone by now, so the current pointer must return to the fixture's input.
  Input::SetCurrent(&input);
}

TEST_F(PhoneTiltTest, AScriptedAttitudeTiltsThroughTheGyroscope) {
  input.SetGyroAvailable(true);
  PhoneTilt& tilt = MakeTilt();
  tilt.smoothing = 0.0f;
  ScriptedInput script;
  // Rolled clockwise, then turned about the screen's x axis, each by 15 degrees; the gravity
  // reading stays upright all along, so only the attitude can move X and Y.
  script.Attitude(0, Quaternion::AngleAxis(-15.0f, Vector3::Forward()))
      .Attitude(1, Quaternion::AngleAxis(15.0f, Vector3::Right()));
  // One Pump delivers one scripted step, so the first frame sees the roll and the second the turn
  // about the x axis. Each attitude is absolute: X falls back to 0 in the second frame.
  script.Pump(input);
  Frames(1);
  EXPECT_NEAR(tilt.X, 0.8f * 0.5f, 1e-3f);
  EXPECT_NEAR(tilt.Y, 0.0f, 1e-3f);
  script.Pump(input);
  Frames(1);
  EXPECT_NEAR(tilt.X, 0.0f, 1e-3f);
  // The attitude's frame turns the other way: this brings the top edge towards the player.
  EXPECT_NEAR(tilt.Y, -0.8f * 0.5f, 1e-3f);
}

TEST_F(PhoneTiltTest, GravityLeadsAndTheAccelerometerStandsInLowPassed) {
  PhoneTilt& tilt = MakeTilt();
  tilt.smoothing = 0.0f;
  // A shake on the accelerometer does not move a device that reports gravity.
  input.SetDeviceGravity(Rolled(15.0f));
  input.SetDeviceAcceleration(Rolled(-40.0f));
  Frames(1);
  EXPECT_NEAR(tilt.X, 0.8f * 0.5f, 1e-3f);

  // Without a gravity sensor the accelerometer's readings are smoothed before they tilt.
  input.SetGravityAvailable(false);
  // The low pass moves on with each reading delivered, not with each frame. Sixty readings before
  // a single frame are therefore enough to forget the shake at -40 degrees.
  for (int i = 0; i < 60; ++i) {
    input.SetDeviceAcceleration(Rolled(15.0f));
  }
  Frames(1);
  EXPECT_NEAR(tilt.X, 0.8f * 0.5f, 1e-3f);
  // One reading at -15 degrees against a settled +15 leaves the estimate on the old side, so X
  // keeps its sign until many more have come in.
  input.SetDeviceAcceleration(Rolled(-15.0f));
  Frames(1);
  EXPECT_GT(tilt.X, 0.0f) << "one opposite reading only starts to turn the estimate";
  for (int i = 0; i < 60; ++i) {
    input.SetDeviceAcceleration(Rolled(-15.0f));
  }
  Frames(1);
  EXPECT_NEAR(tilt.X, -0.8f * 0.5f, 1e-3f);
}

TEST_F(PhoneTiltTest, OnlyOneLivesAtATime) {
  PhoneTilt& first = MakeTilt();
  // A handle is kept, not a reference, because the object is destroyed during the next frame and a
  // handle can then be tested for being empty.
  const Handle<Object> second = MakeTilt().GetObject().Handle();
  Frames(1);
  EXPECT_EQ(PhoneTilt::Instance(), &first);
  EXPECT_FALSE(second) << "the second reader removed its own object";
}

// --- buttons -----------------------------------------------------------------------------------

TEST_F(ControlFixture, RudderButtonsHoldYawUntilReleased) {
  InputButtons& left = MakeButton("left");
  left.yawLeft = true;
  InputButtons& right = MakeButton("right");
  right.yawRight = true;
  left.OnPress(true);
  EXPECT_FLOAT_EQ(flight->yawInput, -0.25f);
  right.OnPress(true);
  EXPECT_FLOAT_EQ(flight->yawInput, 0.25f);
  left.OnPress(false);
  EXPECT_FLOAT_EQ(flight->yawInput, 0.0f);
}

// Actions run in the button's own fixed order. The flares flag is set before camMove, yet the
// camera drag is logged first.
TEST_F(ControlFixture, ButtonsActInFlagOrderAndStopAtAMissingCameraRig) {
  InputButtons& button = MakeButton("all");
  button.missiles = true;
  button.machinegun = true;
  button.zoom = true;
  button.flares = true;
  button.camMove = true;
  button.OnPress(true);
  button.OnPress(false);
  EXPECT_EQ(host.calls, Calls({"missile", "gun on", "zoom in", "cam drag", "flares", "gun off",
                               "cam drag end"}));

  host.calls.clear();
  // Zoom is the first of the chosen actions that needs the camera rig. Missile and gun come before
  // it and still happen; the press ends there.
  button.cameraController = Handle<CameraRigLink>();
  button.OnPress(true);
  EXPECT_EQ(host.calls, Calls({"missile", "gun on"}));
}

TEST_F(ControlFixture, APlaneWithoutWeaponsIgnoresEveryButton) {
  InputButtons& button = MakeButton("rudder");
  // The missing weapons stop even the rudder, which would not need them: the whole plane is
  // checked before any flag is looked at.
  button.weapons = Handle<VehicleWeapons>();
  button.yawLeft = true;
  button.cam = true;
  LogCapture capture;
  button.OnPress(true);
  EXPECT_EQ(flight->yawInput, 0.0f);
  EXPECT_TRUE(host.calls.empty());

  // Binding again gives the weapons back, so this time it is the destroyed plane that stops the
  // press.
  Bind();
  Destroy(&flight->GetObject());
  Frames(1);
  button.OnPress(true);
  EXPECT_TRUE(host.calls.empty());
  // Two presses failed but the message appears once, so repeated presses on a lost plane do not
  // fill the log.
  EXPECT_EQ(capture.Count("[InputButtons] no plane with a flight model and weapons"), 1);
}

TEST_F(ControlFixture, RecalibrateButtonShowsTheCalibratingText) {
  InputButtons& button = MakeButton("recalibrate");
  button.recalibrate = true;
  button.OnPress(true);
  EXPECT_TRUE(host.calls.empty()) << "no tilt reader, nothing to recalibrate";

  MakeTilt();
  LogCapture capture;
  button.OnPress(true);
  // The log line and the text both need a live reader. The first press had none and showed
  // nothing, so the player is not told of a calibration that did not take place.
  EXPECT_EQ(capture.Count("Recalibrate Gyro"), 1);
  EXPECT_EQ(host.calls, Calls({"calibrating text"}));
}

TEST_F(ControlFixture, LoopButtonStartsAndStopsTheEvasiveLoop) {
  InputButtons& button = MakeButton("loop");
  button.postStallManouver = true;
  // Sixty frames are 1.2 s, which gets past the limit of one loop start per second.
  Frames(60);
  button.OnPress(true);
  EXPECT_TRUE(flight->PostStallRunning());
  button.OnPress(false);
  EXPECT_FALSE(flight->PostStallRunning());
}

// Key, pad and stick are summed, the sum is held to full deflection, and then the stick steps
// apply. D with the stick at 0.6 makes 1.6, held to 1, so roll is 1.2. The pad at 0.5 falls in the
// middle step and gives 0.5 x 0.2 x 1.2 = 0.12.
TEST_F(ControlFixture, DeskKeysAndPadStickAddToTheThumbStickBeforeTheSteps) {
  struct Case {
    const char* what;
    Key key;
    float pad_x, pad_y, stick_x;
    float roll, pitch;
  };
  const float s = 1.2f;
  const Case cases[] = {
      {"W pitches up fully", Key::kW, 0.0f, 0.0f, 0.0f, 0.0f, s},
      {"Down pitches down", Key::kDown, 0.0f, 0.0f, 0.0f, 0.0f, -s},
      {"A rolls left", Key::kA, 0.0f, 0.0f, 0.0f, -s, 0.0f},
      {"Right rolls right", Key::kRight, 0.0f, 0.0f, 0.0f, s, 0.0f},
      {"pad half way takes the middle step", Key::kCount, 0.5f, -0.5f, 0.0f, 0.5f * 0.2f * s,
       -0.5f * 0.2f * s},
      {"pad inside its dead zone is nothing", Key::kCount, 0.08f, 0.0f, 0.0f, 0.0f, 0.0f},
      {"key and stick together never pass full", Key::kD, 0.0f, 0.0f, 0.6f, s, 0.0f},
  };
  MakeMapping();
  input.SetGamepadConnected(0, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // kCount stands for no key in these rows, so it must not be sent to the input.
    if (c.key != Key::kCount) {
      input.PressKey(c.key);
    }
    input.SetGamepadAxis(0, GamepadAxis::kLeftX, c.pad_x);
    input.SetGamepadAxis(0, GamepadAxis::kLeftY, c.pad_y);
    stick->x = c.stick_x;
    Frames(1);
    EXPECT_NEAR(flight->rollInput, c.roll, 1e-6f);
    EXPECT_NEAR(flight->pitchInput, c.pitch, 1e-6f);
    if (c.key != Key::kCount) {
      // The key is let go before the next row; otherwise its full deflection would be added to
      // that row's pad or stick.
      input.ReleaseKey(c.key);
    }
  }
}

TEST_F(ControlFixture, TheMapperSwitchesTheGyroscopeOnAtItsStart) {
  EXPECT_FALSE(input.GyroEnabled());
  MakeMapping();
  Frames(1);
  EXPECT_TRUE(input.GyroEnabled());
}

// The pad's axis feeds the stick scheme like a thumb stick, giving 0.9 x 1.2 = 1.08, but under
// tilt it adds nothing and the level reader leaves roll at zero. Several frames run so that a late
// switch would show as well.
TEST_F(ControlFixture, APadNeverTakesOverAFrameFromTheChosenScheme) {
  NintendoController& mapping = MakeMapping();
  MakeTilt();
  input.SetGamepadConnected(0, true);
  input.SetGamepadAxis(0, GamepadAxis::kLeftX, 0.9f);
  struct Case {
    int scheme;
    float roll;  // the pad's stick counts only in the stick scheme
  };
  const Case cases[] = {{0, 0.9f * 1.2f}, {1, 0.0f}};
  for (const Case& c : cases) {
    Settings::SetControlsMobile(c.scheme);
    for (int frame = 0; frame < 3; ++frame) {
      Frames(1);
      EXPECT_FALSE(mapping.UpdatePadState()) << "scheme " << c.scheme << " frame " << frame;
      EXPECT_NEAR(flight->rollInput, c.roll, 1e-6f) << "scheme " << c.scheme;
    }
  }
  Settings::SetControlsMobile(0);
}

// Only x and y are written: the first case has z at -1 and shows no trace of it. Whole numbers
// lose their decimals, and very small ones take exponent form.
TEST(InputAccelerationLabelTest, WritesTheAccelerationInItsShortestForm) {
  struct Case {
    Vector3 acceleration;
    const char* text;
  };
  const Case cases[] = {{{0.0f, 0.0f, -1.0f}, "x:0 y:0"},
                        {{0.5f, -0.25f, 0.0f}, "x:0.5 y:-0.25"},
                        {{0.1f, 1e-8f, 0.0f}, "x:0.1 y:1e-08"}};
  for (const Case& c : cases) {
    EXPECT_EQ(InputAccelerationTest::Format(c.acceleration), c.text);
  }
}

TEST_F(ControlFixture, TheAccelerationLabelFollowsTheSensorOnItsScreen) {
  RegisterUiComponents();
  // The screen loads its layout through the resource root, so the root is set before the frames
  // that build the screen. It is shared state, hence the Clear at the end.
  Resources::SetRoot(KESTREL_TEST_FIXTURES "/content");
  auto* screen = world.CreateObject("Readout").AddComponent<UiScreenComponent>();
  screen->layout = "ui/AccelerationReadout";
  auto& readout = *world.CreateObject("debug").AddComponent<InputAccelerationTest>();
  readout.screen = screen;
  // The readout is given a path to its label, while the lookup below finds the same widget by its
  // last part alone.
  readout.label = "Panel/txt_acceleration";
  input.SetAccelerometerAvailable(true);
  input.SetOrientation(ScreenOrientation::kPortrait);
  input.SetDeviceAcceleration({0.5f, -0.25f, -0.5f});
  Frames(2);
  auto* label = dynamic_cast<Label*>(FindScreenWidget(screen, "txt_acceleration"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "x:0.5 y:-0.25");

  LogCapture capture;
  // Changing the name after a label was found makes the readout search again. Two frames fail to
  // find it and the warning still comes once.
  readout.label = "no_such_label";
  Frames(2);
  EXPECT_EQ(capture.Count("[InputAccelerationTest] object \"debug\": no label \"no_such_label\""),
            1u);
  Resources::Clear();
}

// The mapping writes yaw in frames where a rudder key or shoulder changes state. Writing it in
// each frame would put zero over the yaw of an on-screen button that is still held.
TEST_F(ControlFixture, DeskRudderActsOnPressAndReleaseAndLeavesAHeldButtonAlone) {
  MakeMapping();
  InputButtons& right = MakeButton("right");
  right.yawRight = true;

  input.PressKey(Key::kQ);
  Frames(1);
  EXPECT_FLOAT_EQ(flight->yawInput, -0.25f);
  Frames(3);
  EXPECT_FLOAT_EQ(flight->yawInput, -0.25f) << "held, the key keeps its yaw";
  input.ReleaseKey(Key::kQ);
  Frames(1);
  EXPECT_FLOAT_EQ(flight->yawInput, 0.0f);

  right.OnPress(true);
  Frames(3);
  EXPECT_FLOAT_EQ(flight->yawInput, 0.25f) << "no key changed: the on-screen rudder holds";

  input.SetGamepadConnected(0, true);
  // The on-screen right rudder is still down, but a changed shoulder button recomputes yaw from
  // keys and pad, so -0.25 replaces its 0.25.
  input.SetGamepadButton(0, GamepadButton::kLeftShoulder, true);
  Frames(1);
  EXPECT_FLOAT_EQ(flight->yawInput, -0.25f) << "a pad's shoulder is a rudder button too";
  // With E and the left shoulder both down the two sides add up: 0.25 - 0.25 = 0.
  input.PressKey(Key::kE);
  Frames(1);
  EXPECT_FLOAT_EQ(flight->yawInput, 0.0f) << "both rudders held cancel";
  input.ReleaseKey(Key::kE);
  input.SetGamepadButton(0, GamepadButton::kLeftShoulder, false);
}

// The gun logs one call when its input goes down and one when it comes up, while missile and
// flares log on the press and nothing on release.
TEST_F(ControlFixture, DeskWeaponKeysFireOnTheirPressAndTheGunWhileHeld) {
  MakeMapping();
  input.SetGamepadConnected(0, true);
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> calls;
  };
  // The rows depend on their order: each release undoes the press before it. Inserting a row
  // between the two changes what the held state means for the next.
  const Step steps[] = {
      {"F pressed", [&] { input.PressKey(Key::kF); }, Calls({"gun on"})},
      {"F held", [] {}, Calls({})},
      {"F released", [&] { input.ReleaseKey(Key::kF); }, Calls({"gun off"})},
      {"right mouse held", [&] { input.MouseButtonDown(MouseButton::kRight); }, Calls({"gun on"})},
      {"right mouse let go", [&] { input.MouseButtonUp(MouseButton::kRight); }, Calls({"gun off"})},
      {"pad X", [&] { input.SetGamepadButton(0, GamepadButton::kX, true); }, Calls({"gun on"})},
      {"pad X off", [&] { input.SetGamepadButton(0, GamepadButton::kX, false); },
       Calls({"gun off"})},
      {"R pressed", [&] { input.PressKey(Key::kR); }, Calls({"missile"})},
      {"R held: one missile a press", [] {}, Calls({})},
      {"R released", [&] { input.ReleaseKey(Key::kR); }, Calls({})},
      {"middle mouse", [&] { input.MouseButtonDown(MouseButton::kMiddle); }, Calls({"missile"})},
      {"middle mouse up", [&] { input.MouseButtonUp(MouseButton::kMiddle); }, Calls({})},
      {"d-pad up", [&] { input.SetGamepadButton(0, GamepadButton::kDpadUp, true); },
       Calls({"missile"})},
      {"d-pad up off", [&] { input.SetGamepadButton(0, GamepadButton::kDpadUp, false); },
       Calls({})},
      {"G pressed", [&] { input.PressKey(Key::kG); }, Calls({"flares"})},
      {"G released", [&] { input.ReleaseKey(Key::kG); }, Calls({})},
      {"d-pad down", [&] { input.SetGamepadButton(0, GamepadButton::kDpadDown, true); },
       Calls({"flares"})},
      {"d-pad down off", [&] { input.SetGamepadButton(0, GamepadButton::kDpadDown, false); },
       Calls({})},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The log is emptied before each action, so a row sees the calls of its own frame and nothing
    // left from the row before.
    host.calls.clear();
    step.act();
    Frames(1);
    EXPECT_EQ(host.calls, step.calls);
  }

  // Paused, the keys fire nothing; the press made in the pause is not kept for later.
  world.Time().SetTimeScale(0.0);
  host.calls.clear();
  // The key goes down and up inside the pause. Two frames of running time afterwards must not
  // bring out a delayed missile.
  input.PressKey(Key::kR);
  Frames(2);
  EXPECT_TRUE(host.calls.empty());
  input.ReleaseKey(Key::kR);
  world.Time().SetTimeScale(1.0);
  Frames(2);
  EXPECT_TRUE(host.calls.empty());
}

// --- throttle slider ---------------------------------------------------------------------------

class ThrottleTest : public ControlFixture {
 protected:
  // The slider widget belongs to the fixture and not to a built screen, so tests move it with
  // SetValue and call OnPress on the component directly.
  ThrottleTest() {
    throttle = world.CreateObject("throttle").AddComponent<ThrottleSlider>();
    throttle->slider = &widget;
    Bind();
  }
  Slider widget{"slider_throttle"};
  ThrottleSlider* throttle = nullptr;
};

// The brake shows as a throttle of -0.3 in the first frame after the press and is gone in the
// next, although the slider is still held. While held, the interface is kept from moving the
// slider.
TEST_F(ThrottleTest, PressingBrakesForOneFrame) {
  widget.SetValue(0.2f);
  Frames(2);
  EXPECT_FLOAT_EQ(flight->throttle, 0.2f);
  throttle->OnPress(true);
  EXPECT_FALSE(host.update_slider);
  Frames(1);
  EXPECT_NEAR(flight->throttle, -0.3f, 1e-6f);
  Frames(1);
  EXPECT_FLOAT_EQ(flight->throttle, 0.2f);
  throttle->OnPress(false);
  EXPECT_TRUE(host.update_slider);
}

// Below 0.2 a released slider closes 2 percent of the remaining gap each frame. Throttle input
// under 0.15 counts as braking, and the starting gap of 0.15 must shrink to 0.05, a third, which
// 0.98^n reaches at n = 55.
TEST_F(ThrottleTest, ReleasedSliderCreepsBackPastTheBrake) {
  widget.SetValue(0.05f);
  int braking_frames = 0;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    if (flight->throttleInput < 0.15f) {
      ++braking_frames;
    }
  }
  // 0.2 - 0.15 x 0.98^n passes 0.15 at the 55th frame.
  EXPECT_EQ(braking_frames, 54);
  // After 200 frames the gap is about 0.0026, so the slider stands near 0.1974: it approaches 0.2
  // from below and does not overshoot.
  EXPECT_NEAR(widget.Value(), 0.2f - 0.15f * std::pow(0.98f, 200.0f), 1e-5f);

  throttle->OnPress(true);
  widget.SetValue(0.05f);
  Frames(10);
  EXPECT_FLOAT_EQ(widget.Value(), 0.05f) << "a held slider stays where the player holds it";
}

TEST_F(ThrottleTest, DeskKeysHoldTheSliderAndBrakeWhileHeld) {
  widget.SetValue(0.2f);
  Frames(1);
  input.PressKey(Key::kLeftShift);
  // 25 frames are half a second, so the slider rises by half of kDeskRate.
  Frames(25);
  EXPECT_NEAR(widget.Value(), 0.2f + 25 * 0.02f * ThrottleSlider::kDeskRate, 1e-5f);
  EXPECT_FALSE(host.update_slider) << "held keys keep the interface off the slider";
  input.ReleaseKey(Key::kLeftShift);
  Frames(1);
  EXPECT_TRUE(host.update_slider);

  input.PressKey(Key::kRightControl);
  // Twice as many frames as the rise, enough to undo it and the starting 0.2 as well. The value
  // stops at 0 and does not go negative.
  Frames(50);
  EXPECT_FLOAT_EQ(widget.Value(), 0.0f);
  EXPECT_FLOAT_EQ(flight->throttleInput, 0.0f) << "held low, the slider does not creep back";
  input.ReleaseKey(Key::kRightControl);
  Frames(1);
  EXPECT_GT(widget.Value(), 0.0f) << "released, it creeps back towards idle";

  // 0.8 lies above the idle point, and the creep works from below it, so the slider is still at
  // 0.8 when the brake is let go.
  widget.SetValue(0.8f);
  input.PressKey(Key::kB);
  Frames(1);
  EXPECT_FLOAT_EQ(flight->throttleInput, 0.0f);
  EXPECT_FLOAT_EQ(widget.Value(), 0.8f) << "the brake leaves the slider where it was";
  input.ReleaseKey(Key::kB);
  Frames(1);
  EXPECT_FLOAT_EQ(flight->throttleInput, 0.8f);
}

// --- take-off switch ----------------------------------------------------------------------------

class LaunchTest : public ControlFixture {
 protected:
  LaunchTest() {
    launch = world.CreateObject("launch").AddComponent<LaunchButton>();
    Bind();
  }
  // Space pressed for one frame.
  void TapSpace() {
    input.PressKey(Key::kSpace);
    Frames(1);
    input.ReleaseKey(Key::kSpace);
    input.BeginFrame();
  }
  LaunchButton* launch = nullptr;
};

TEST_F(LaunchTest, LaunchesOnlyAPlaneWaitingOnTheCatapultWhileControlsAreLive) {
  struct Case {
    const char* what;
    bool flying, controls, launches;
  };
  const Case cases[] = {
      // A launch cannot be undone, so the one that launches comes last.
      {"already flying", true, true, false},
      {"controls not yet handed over", false, false, false},
      {"waiting on the catapult", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flight->isFlying = c.flying;
    PlayState::controlsAvailable = c.controls;
    TapSpace();
    // Both states count as launched, because the frame inside the tap may already have carried the
    // plane from the first into the second.
    EXPECT_EQ(flight->PreTakeOff() || flight->TakingOff(), c.launches);
    // The flag is static and read by other controls, so it is put back after each case.
    PlayState::controlsAvailable = true;
  }
}

TEST_F(LaunchTest, ASecondPressDuringTheRunDoesNotRestartIt) {
  flight->isFlying = false;
  // Called directly, the launch enters its first stage at once, with no frame needed. The second
  // call and the Space tap then go through both ways of asking again.
  launch->BtnLaunchTakeOff();
  ASSERT_TRUE(flight->PreTakeOff());
  LogCapture capture;
  launch->BtnLaunchTakeOff();
  TapSpace();
  EXPECT_TRUE(flight->PreTakeOff() || flight->TakingOff());
}

// --- widgets of the flight screen ---------------------------------------------------------------

TEST(WidgetListenerTest, HearsItsWidgetUntilItGoesAndLeavesNothingBehind) {
  Widget widget("btn_fire");
  std::vector<bool> heard;
  {
    WidgetListener listener;
    // The callback writes to a vector declared outside the scope, so what it heard can still be
    // read after the listener is gone.
    listener.BindPress(widget, [&](bool down) { heard.push_back(down); });
    widget.on_press.Invoke(true);
    widget.on_press.Invoke(false);
    // Copying must not share the binding: the count on the widget stays at 1, so one press is
    // still heard once and the copy has nothing to remove when it goes.
    WidgetListener copy(listener);
    EXPECT_FALSE(copy.Bound()) << "a copy binds to its own widget";
    EXPECT_EQ(widget.on_press.Count(), 1u);
  }
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(widget.on_press.Count(), 0u) << "a listener that is gone is never called";

  WidgetListener click;
  int clicks = 0;
  click.BindClick(widget, [&] { ++clicks; });
  click.BindClick(widget, [&] { ++clicks; });
  widget.on_click.Invoke();
  EXPECT_EQ(clicks, 1) << "binding again replaces the listener";
}

// The widget dies first, so the listener must see that it is unbound and not reach into the freed
// widget. Calling Unbind afterwards has to be harmless too.
TEST(WidgetListenerTest, AWidgetThatGoesFirstIsLetGoSafely) {
  auto widget = std::make_unique<Widget>("btn_fire");
  WidgetListener listener;
  listener.BindPress(*widget, [](bool) {});
  widget.reset();
  EXPECT_FALSE(listener.Bound());
  listener.Unbind();
}

// An empty screen handle is a normal input for both lookups: one answers with null, the other with
// false.
TEST(ScreenWidgetTest, NoScreenOrNoBuiltInterfaceFindsNothing) {
  const Handle<UiScreenComponent> none;
  EXPECT_EQ(FindScreenWidget(none, "btn_fire"), nullptr);
  EXPECT_FALSE(ScreenBuilt(none));
}

}  // namespace
}  // namespace kestrel::game
