#pragma once
// What the player is doing this frame: touches, mouse, keys, named axes, gamepads, motion
// sensors and screen orientation. An input source (SDL, or a script for tests and headless runs)
// feeds events between BeginFrame() calls; game code only reads. Screen positions are pixels
// with (0, 0) at the bottom-left, like camera screen points. A contact arrives in exactly one
// stream: touches never show up as mouse input and the mouse never makes touches. Reading an
// index or a name that does not exist gives a neutral value, never a crash.

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace kestrel {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCanceled };

struct Touch {
  int id = -1;
  TouchPhase phase = TouchPhase::kEnded;
  Vector2 position;
  Vector2 delta;  // movement since the previous frame
};

enum class Key {
  kUnknown,
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  k0,
  k1,
  k2,
  k3,
  k4,
  k5,
  k6,
  k7,
  k8,
  k9,
  kEscape,
  kSpace,
  kReturn,
  kTab,
  kBackspace,
  kLeftShift,
  kRightShift,
  kLeftControl,
  kRightControl,
  kUp,
  kDown,
  kLeft,
  kRight,
  kCount
};

enum class MouseButton { kLeft, kRight, kMiddle };

enum class GamepadAxis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger, kCount };
enum class GamepadButton {
  kA,
  kB,
  kX,
  kY,
  kBack,
  kStart,
  kLeftShoulder,
  kRightShoulder,
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kCount
};

enum class ScreenOrientation {
  kUnknown,
  kPortrait,
  kPortraitUpsideDown,
  kLandscapeLeft,
  kLandscapeRight
};

// A named axis in -1..1: keys give full deflection at once, a gamepad axis its value, the mouse
// its movement this frame times the sensitivity. The largest magnitude wins.
struct AxisBinding {
  Key positive = Key::kUnknown;
  Key negative = Key::kUnknown;
  Key alt_positive = Key::kUnknown;
  Key alt_negative = Key::kUnknown;
  int gamepad_axis = -1;  // a GamepadAxis, or -1
  int mouse_axis = -1;    // 0 for x, 1 for y, or -1
  float sensitivity = 0.1f;
  bool invert = false;
};

class Input {
 public:
  static constexpr int kMaxGamepads = 4;
  // Standard gravity, for converting the sensor's m/s^2 to g.
  static constexpr float kGravity = 9.80665f;

  Input();

  // The instance game code reads; set by whoever owns the frame loop (null when none).
  static Input* Current();
  static void SetCurrent(Input* input);

  // Frame boundary: ended touches go, the rest turn stationary, per-frame flags and deltas clear.
  void BeginFrame();

  // --- fed by input sources -----------------------------------------------------------------
  void SetScreenSize(int width, int height);
  void PressKey(Key key);
  void ReleaseKey(Key key);
  void TouchDown(int id, Vector2 position);
  void TouchMove(int id, Vector2 position);
  void TouchUp(int id, Vector2 position);
  void TouchCancel(int id);
  void MouseMove(Vector2 position);
  void MouseButtonDown(MouseButton button);
  void MouseButtonUp(MouseButton button);
  void MouseScroll(Vector2 delta);
  void SetGamepadConnected(int pad, bool connected);
  void SetGamepadAxis(int pad, GamepadAxis axis, float value);
  void SetGamepadButton(int pad, GamepadButton button, bool down);
  // Sensor readings in the device's natural frame; acceleration in g, rotation in radians/s.
  // Each accelerometer reading also moves the low-passed gravity estimate.
  void SetAccelerometerAvailable(bool available) { accelerometer_ = available; }
  void SetDeviceAcceleration(Vector3 g);
  void SetGyroAvailable(bool available) { gyro_ = available; }
  void SetDeviceRotationRate(Vector3 radians_per_second, float dt);
  // A device that reports its attitude or gravity directly (a fused motion sensor).
  void SetDeviceAttitude(const Quaternion& attitude);
  void SetGravityAvailable(bool available) { gravity_sensor_ = available; }
  void SetDeviceGravity(Vector3 g);
  void SetOrientation(ScreenOrientation orientation) { orientation_ = orientation; }
  void RequestQuit() { quit_requested_ = true; }

  // --- read by the game ---------------------------------------------------------------------
  int ScreenWidth() const { return screen_width_; }
  int ScreenHeight() const { return screen_height_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  // A touch with id -1 and phase kEnded for an index out of range.
  Touch GetTouch(int index) const;
  std::span<const Touch> Touches() const { return touches_; }

  Vector2 MousePosition() const { return mouse_position_; }
  Vector2 MouseDelta() const { return mouse_delta_; }
  Vector2 MouseScrollDelta() const { return mouse_scroll_; }
  bool GetMouseButton(MouseButton button) const;
  bool GetMouseButtonDown(MouseButton button) const;
  bool GetMouseButtonUp(MouseButton button) const;

  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  bool AnyKeyDown() const { return any_key_down_; }

  void DefineAxis(const std::string& name, const AxisBinding& binding);
  // 0 for an unknown name.
  float GetAxis(const std::string& name) const;

  bool GamepadConnected(int pad) const;
  float GetGamepadAxis(int pad, GamepadAxis axis) const;
  bool GetGamepadButton(int pad, GamepadButton button) const;
  bool GetGamepadButtonDown(int pad, GamepadButton button) const;

  // --- asked by the game ---------------------------------------------------------------------
  // The gyroscope reports only while enabled (it costs battery); it starts disabled.
  void EnableGyro(bool enabled) { gyro_enabled_ = enabled; }
  bool GyroEnabled() const { return gyro_enabled_; }
  // With compensation (the default) acceleration and gravity are turned to match the screen's
  // orientation; without it they stay in the device's natural frame.
  void SetCompensateSensors(bool compensate) { compensate_sensors_ = compensate; }
  bool CompensateSensors() const { return compensate_sensors_; }

  // Acceleration in g including gravity, turned to match the screen's orientation: lying flat
  // face up reads (0, 0, -1). Without a sensor, I/K and J/L tilt a virtual device.
  Vector3 Acceleration() const;
  // Gravity alone, in g, turned like the acceleration: the device's gravity sensor where it has
  // one, else the accelerometer low-passed over its readings; zero with neither.
  Vector3 Gravity() const;
  bool AccelerometerAvailable() const { return accelerometer_; }
  bool GravityAvailable() const { return gravity_sensor_; }
  bool GyroAvailable() const { return gyro_; }
  // Zero unless the gyroscope is there and enabled.
  Vector3 RotationRate() const;
  // Integrated from the rotation rate while the gyroscope is enabled, or as the device reports
  // it; identity unless the gyroscope is there and enabled.
  Quaternion Attitude() const;
  ScreenOrientation Orientation() const { return orientation_; }
  bool QuitRequested() const { return quit_requested_; }

 private:
  static constexpr size_t kKeyCount = static_cast<size_t>(Key::kCount);
  static constexpr size_t kButtonCount = static_cast<size_t>(GamepadButton::kCount);
  static constexpr size_t kPadAxisCount = static_cast<size_t>(GamepadAxis::kCount);
  Touch* FindTouch(int id);
  static bool ValidPad(int pad) { return pad >= 0 && pad < kMaxGamepads; }
  // From the device's natural frame to the screen's, when compensating.
  Vector3 ToScreen(Vector3 v) const;
  bool GyroReporting() const { return gyro_ && gyro_enabled_; }

  int screen_width_ = 1280;
  int screen_height_ = 720;
  std::vector<Touch> touches_;
  Vector2 mouse_position_;
  Vector2 mouse_delta_;
  Vector2 mouse_scroll_;
  std::array<bool, 3> mouse_held_{};
  std::array<bool, 3> mouse_down_{};
  std::array<bool, 3> mouse_up_{};
  std::array<bool, kKeyCount> key_held_{};
  std::array<bool, kKeyCount> key_down_{};
  std::array<bool, kKeyCount> key_up_{};
  bool any_key_down_ = false;
  std::map<std::string, AxisBinding> axes_;
  struct Pad {
    bool connected = false;
    std::array<float, kPadAxisCount> axes{};
    std::array<bool, kButtonCount> held{};
    std::array<bool, kButtonCount> down{};
  };
  std::array<Pad, kMaxGamepads> pads_;
  bool accelerometer_ = false;
  bool gyro_ = false;
  bool gyro_enabled_ = false;
  bool compensate_sensors_ = true;
  bool gravity_sensor_ = false;
  Vector3 device_acceleration_{0.0f, 0.0f, -1.0f};
  Vector3 device_gravity_;
  // The accelerometer's low-passed readings; empty until the first one.
  Vector3 low_passed_gravity_;
  bool has_low_passed_gravity_ = false;
  Vector3 rotation_rate_;
  Quaternion attitude_;
  ScreenOrientation orientation_ = ScreenOrientation::kLandscapeLeft;
  bool quit_requested_ = false;
};

}  // namespace kestrel
