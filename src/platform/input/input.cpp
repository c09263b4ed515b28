/*
 * Holds input as state: sources write events in, game code reads flags, positions and deltas out.
 * Keys and mouse buttons have a held flag that lasts across frames, plus down and up flags that
 * live until the next BeginFrame. BeginFrame therefore has to run before a frame's events are fed,
 * or it would wipe them. Out-of-range keys, buttons and pads are dropped on the way in and read as
 * neutral on the way out. Acceleration and gravity are stored in the device's frame and turned to
 * the screen's only when read.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

// Not owned: whoever sets it must replace or clear it before that Input is destroyed.
Input* g_current = nullptr;

size_t Index(Key key) {
  return static_cast<size_t>(key);
}
size_t Index(MouseButton b) {
  return static_cast<size_t>(b);
}

// Excludes kUnknown as well as kCount, so a source may pass on a key it could not map and nothing
// is stored.
bool ValidKey(Key key) {
  return key > Key::kUnknown && key < Key::kCount;
}
// 3 is the size of the mouse flag arrays. A negative value cast to size_t becomes huge and fails
// the same test.
bool ValidButton(MouseButton b) {
  return Index(b) < 3;
}

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The share of each accelerometer reading taken into the gravity estimate: at one reading a
// frame, shakes shorter than a few frames barely move it.
constexpr float kGravityLowPass = 0.2f;

}  // namespace

Input::Input() {
  AxisBinding horizontal;
  horizontal.positive = Key::kD;
  horizontal.negative = Key::kA;
  horizontal.alt_positive = Key::kRight;
  horizontal.alt_negative = Key::kLeft;
  horizontal.gamepad_axis = static_cast<int>(GamepadAxis::kLeftX);
  DefineAxis("Horizontal", horizontal);
  AxisBinding vertical;
  vertical.positive = Key::kW;
  vertical.negative = Key::kS;
  vertical.alt_positive = Key::kUp;
  vertical.alt_negative = Key::kDown;
  // Stick y has to be fed growing upwards, so that pushing the stick up agrees in sign with W.
  vertical.gamepad_axis = static_cast<int>(GamepadAxis::kLeftY);
  vertical.invert = false;
  DefineAxis("Vertical", vertical);
  AxisBinding mouse_x;
  mouse_x.mouse_axis = 0;
  DefineAxis("Mouse X", mouse_x);
  AxisBinding mouse_y;
  mouse_y.mouse_axis = 1;
  DefineAxis("Mouse Y", mouse_y);
}

Input* Input::Current() {
  return g_current;
}
void Input::SetCurrent(Input* input) {
  g_current = input;
}

void Input::BeginFrame() {
  // Ended touches stay readable for the rest of the frame they ended in and go here, before the
  // survivors are reset.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::kStationary;
    t.delta = {};
  }
  mouse_delta_ = {};
  mouse_scroll_ = {};
  mouse_down_ = {};
  mouse_up_ = {};
  key_down_ = {};
  key_up_ = {};
  any_key_down_ = false;
  // Only the press edge is cleared; held buttons and axes stay until a source writes them again.
  for (Pad& pad : pads_) {
    pad.down = {};
  }
}

void Input::SetScreenSize(int width, int height) {
  screen_width_ = std::max(width, 1);
  screen_height_ = std::max(height, 1);
}

void Input::PressKey(Key key) {
  if (!ValidKey(key)) {
    return;
  }
  // The edge is recorded only on a change from up to held, so a repeated press does not fire it
  // again. A press and release within one frame leave down and up both true and held false.
  if (!key_held_[Index(key)]) {
    key_down_[Index(key)] = true;
    any_key_down_ = true;
  }
  key_held_[Index(key)] = true;
}

void Input::ReleaseKey(Key key) {
  if (!ValidKey(key)) {
    return;
  }
  if (key_held_[Index(key)]) {
    key_up_[Index(key)] = true;
  }
  key_held_[Index(key)] = false;
}

// Finds the live touch with this id. Ended and canceled ones are skipped, so an id reused in the
// frame its old touch ended gets a new entry beside the old one. The pointer is into touches_ and
// must not be kept once that vector changes.
Touch* Input::FindTouch(int id) {
  for (Touch& t : touches_) {
    if (t.id == id && t.phase != TouchPhase::kEnded && t.phase != TouchPhase::kCanceled) {
      return &t;
    }
  }
  return nullptr;
}

void Input::TouchDown(int id, Vector2 position) {
  // A second down for a live touch restarts it in place, so one id never has two live entries.
  if (Touch* existing = FindTouch(id)) {
    existing->phase = TouchPhase::kBegan;
    existing->position = position;
    existing->delta = {};
    return;
  }
  touches_.push_back({id, TouchPhase::kBegan, position, {}});
}

void Input::TouchMove(int id, Vector2 position) {
  Touch* t = FindTouch(id);
  if (t == nullptr) {
    return;
  }
  // Added, not set, so moves within a frame sum: x going 10, 14, 20 gives 4 + 6 = 10. It needs the
  // old position, hence the order of these two lines.
  t->delta += position - t->position;
  t->position = position;
  // A touch that began this frame keeps kBegan even when it has moved, so readers still see its
  // start.
  if (t->phase != TouchPhase::kBegan) {
    t->phase = TouchPhase::kMoved;
  }
}

void Input::TouchUp(int id, Vector2 position) {
  Touch* t = FindTouch(id);
  if (t == nullptr) {
    return;
  }
  t->delta += position - t->position;
  t->position = position;
  t->phase = TouchPhase::kEnded;
}

void Input::TouchCancel(int id) {
  if (Touch* t = FindTouch(id)) {
    t->phase = TouchPhase::kCanceled;
  }
}

void Input::MouseMove(Vector2 position) {
  mouse_delta_ += position - mouse_position_;
  mouse_position_ = position;
}

void Input::MouseButtonDown(MouseButton button) {
  if (!ValidButton(button)) {
    return;
  }
  if (!mouse_held_[Index(button)]) {
    mouse_down_[Index(button)] = true;
  }
  mouse_held_[Index(button)] = true;
}

void Input::MouseButtonUp(MouseButton button) {
  if (!ValidButton(button)) {
    return;
  }
  if (mouse_held_[Index(button)]) {
    mouse_up_[Index(button)] = true;
  }
  mouse_held_[Index(button)] = false;
}

void Input::MouseScroll(Vector2 delta) {
  mouse_scroll_ += delta;
}

void Input::SetGamepadConnected(int pad, bool connected) {
  if (ValidPad(pad)) {
    // Connecting and disconnecting both start from a blank pad, so no held button or deflection
    // carries over.
    pads_[static_cast<size_t>(pad)] = Pad{};
    pads_[static_cast<size_t>(pad)].connected = connected;
  }
}

void Input::SetGamepadAxis(int pad, GamepadAxis axis, float value) {
  // A non-finite value is refused and the last one kept; std::clamp would let NaN through.
  if (ValidPad(pad) && static_cast<size_t>(axis) < kPadAxisCount && std::isfinite(value)) {
    pads_[static_cast<size_t>(pad)].axes[static_cast<size_t>(axis)] =
        std::clamp(value, -1.0f, 1.0f);
  }
}

void Input::SetGamepadButton(int pad, GamepadButton button, bool down) {
  if (!ValidPad(pad) || static_cast<size_t>(button) >= kButtonCount) {
    return;
  }
  Pad& p = pads_[static_cast<size_t>(pad)];
  const size_t b = static_cast<size_t>(button);
  if (down && !p.held[b]) {
    p.down[b] = true;
  }
  p.held[b] = down;
}

void Input::SetDeviceAcceleration(Vector3 g) {
  if (!Finite(g)) {
    return;
  }
  device_acceleration_ = g;
  // The first reading becomes the estimate outright, so gravity does not creep up from zero. Later
  // ones move it a fifth of the way: from z -1, a reading of -2 gives -1.2.
  if (!has_low_passed_gravity_) {
    low_passed_gravity_ = g;
    has_low_passed_gravity_ = true;
  } else {
    low_passed_gravity_ += (g - low_passed_gravity_) * kGravityLowPass;
  }
}

void Input::SetDeviceGravity(Vector3 g) {
  if (Finite(g)) {
    device_gravity_ = g;
  }
}

void Input::SetDeviceAttitude(const Quaternion& attitude) {
  // The length test keeps out a zero quaternion, which cannot be normalized.
  if (std::isfinite(attitude.x) && std::isfinite(attitude.y) && std::isfinite(attitude.z) &&
      std::isfinite(attitude.w) && Quaternion::Dot(attitude, attitude) > 0.0f) {
    attitude_ = attitude.Normalized();
  }
}

void Input::SetDeviceRotationRate(Vector3 rate, float dt) {
  if (!std::isfinite(rate.x) || !std::isfinite(rate.y) || !std::isfinite(rate.z) ||
      !std::isfinite(dt) || dt < 0.0f) {
    return;
  }
  // Stored even while the gyroscope is disabled, but the attitude then stays as it was.
  rotation_rate_ = rate;
  if (!gyro_enabled_) {
    return;
  }
  // The turn over dt in degrees: 3.14159 rad/s for 0.5 s gives 90. The rate itself serves as the
  // axis, and the test below skips a zero rate, which has no direction.
  const float angle = rate.Length() * dt * 180.0f / 3.14159265358979f;
  if (angle > 0.0f) {
    attitude_ = (attitude_ * Quaternion::AngleAxis(angle, rate)).Normalized();
  }
}

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) {
    return {};
  }
  return touches_[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(MouseButton b) const {
  return ValidButton(b) && mouse_held_[Index(b)];
}
bool Input::GetMouseButtonDown(MouseButton b) const {
  return ValidButton(b) && mouse_down_[Index(b)];
}
bool Input::GetMouseButtonUp(MouseButton b) const {
  return ValidButton(b) && mouse_up_[Index(b)];
}

bool Input::GetKey(Key key) const {
  return ValidKey(key) && key_held_[Index(key)];
}
bool Input::GetKeyDown(Key key) const {
  return ValidKey(key) && key_down_[Index(key)];
}
bool Input::GetKeyUp(Key key) const {
  return ValidKey(key) && key_up_[Index(key)];
}

void Input::DefineAxis(const std::string& name, const AxisBinding& binding) {
  axes_[name] = binding;
}

float Input::GetAxis(const std::string& name) const {
  auto it = axes_.find(name);
  if (it == axes_.end()) {
    return 0.0f;
  }
  const AxisBinding& b = it->second;
  float value = 0.0f;
  // Keeps the candidate of larger magnitude. On a tie the earlier one stays, so a key wins over an
  // equal stick deflection.
  auto take = [&value](float v) {
    if (std::fabs(v) > std::fabs(value)) {
      value = v;
    }
  };
  // Opposite keys cancel to 0, and an unbound kUnknown reads as not held. With D held and a stick
  // at -0.4, Horizontal is 1.
  take((GetKey(b.positive) ? 1.0f : 0.0f) - (GetKey(b.negative) ? 1.0f : 0.0f));
  take((GetKey(b.alt_positive) ? 1.0f : 0.0f) - (GetKey(b.alt_negative) ? 1.0f : 0.0f));
  if (b.gamepad_axis >= 0 && static_cast<size_t>(b.gamepad_axis) < kPadAxisCount) {
    for (const Pad& pad : pads_) {
      if (pad.connected) {
        take(pad.axes[static_cast<size_t>(b.gamepad_axis)]);
      }
    }
  }
  // This branch returns before the clamp below: 30 pixels at sensitivity 0.1 read as 3.
  if (b.mouse_axis == 0 || b.mouse_axis == 1) {
    const float delta = b.mouse_axis == 0 ? mouse_delta_.x : mouse_delta_.y;
    // Mouse axes are unbounded deltas, not deflections.
    const float v = delta * b.sensitivity;
    if (std::fabs(v) > std::fabs(value)) {
      value = v;
    }
    return b.invert ? -value : value;
  }
  value = std::clamp(value, -1.0f, 1.0f);
  return b.invert ? -value : value;
}

bool Input::GamepadConnected(int pad) const {
  return ValidPad(pad) && pads_[static_cast<size_t>(pad)].connected;
}

float Input::GetGamepadAxis(int pad, GamepadAxis axis) const {
  if (!GamepadConnected(pad) || static_cast<size_t>(axis) >= kPadAxisCount) {
    return 0.0f;
  }
  return pads_[static_cast<size_t>(pad)].axes[static_cast<size_t>(axis)];
}

bool Input::GetGamepadButton(int pad, GamepadButton button) const {
  return GamepadConnected(pad) && static_cast<size_t>(button) < kButtonCount &&
         pads_[static_cast<size_t>(pad)].held[static_cast<size_t>(button)];
}

bool Input::GetGamepadButtonDown(int pad, GamepadButton button) const {
  return GamepadConnected(pad) && static_cast<size_t>(button) < kButtonCount &&
         pads_[static_cast<size_t>(pad)].down[static_cast<size_t>(button)];
}

Vector3 Input::Acceleration() const {
  Vector3 a = device_acceleration_;
  if (!accelerometer_) {
    // Desktop stand-in: each key tilts the virtual device half way to vertical on its axis.
    const float x = (GetKey(Key::kL) ? 0.5f : 0.0f) - (GetKey(Key::kJ) ? 0.5f : 0.0f);
    const float y = (GetKey(Key::kI) ? 0.5f : 0.0f) - (GetKey(Key::kK) ? 0.5f : 0.0f);
    // z completes the vector to length 1: L alone gives (0.5, 0, -0.866). The result skips
    // ToScreen, so the keys tilt the same way in every orientation.
    return {x, y, -std::sqrt(std::max(0.0f, 1.0f - x * x - y * y))};
  }
  return ToScreen(a);
}

Vector3 Input::Gravity() const {
  if (gravity_sensor_) {
    return ToScreen(device_gravity_);
  }
  // The sensor can be marked available before its first reading, and until then there is no
  // estimate to return.
  if (accelerometer_ && has_low_passed_gravity_) {
    return ToScreen(low_passed_gravity_);
  }
  return {};
}

Vector3 Input::RotationRate() const {
  return GyroReporting() ? rotation_rate_ : Vector3();
}

Quaternion Input::Attitude() const {
  return GyroReporting() ? attitude_ : Quaternion::Identity();
}

// Turns about z in quarter steps, so z never changes. In landscape left a device reading of (-1,
// 0, 0) becomes (0, -1, 0), straight down the screen. As this happens on reading, a new
// orientation also applies to readings already stored.
Vector3 Input::ToScreen(Vector3 a) const {
  if (!compensate_sensors_) {
    return a;
  }
  // The sensor reports in the device's natural (portrait) frame; turn it to the screen's.
  switch (orientation_) {
    case ScreenOrientation::kLandscapeLeft:
      return {-a.y, a.x, a.z};
    case ScreenOrientation::kLandscapeRight:
      return {a.y, -a.x, a.z};
    case ScreenOrientation::kPortraitUpsideDown:
      return {-a.x, -a.y, a.z};
    case ScreenOrientation::kPortrait:
    case ScreenOrientation::kUnknown:
      break;
  }
  return a;
}

}  // namespace kestrel
