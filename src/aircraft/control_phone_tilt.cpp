#include "aircraft/control_phone_tilt.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/scalar.h"
#include "platform/math/smooth_damp.h"

namespace kestrel::game {

namespace {

// A rotation this close to the identity means the sensors reported nothing.
constexpr float kNoRotationDot = 0.999999f;
constexpr float kNoGravitySqr = 1e-10f;
constexpr float kNormaliseLength = 1e-5f;
constexpr float kMinTiltDegrees = 1e-3f;

Handle<PhoneTilt> g_instance;

float Signed(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped > 180.0f) {
    wrapped -= 360.0f;
  }
  return wrapped;
}

bool NearIdentity(const Quaternion& q) {
  return Quaternion::Dot(q, Quaternion::Identity()) > kNoRotationDot;
}

// False when the sensors read (nearly) nothing: the gravity vector first, the raw
// accelerometer when the device gives no gravity.
bool GravityRotation(const Input& input, Quaternion& rotation) {
  Vector3 g = input.Gravity();
  if (!(g.SqrMagnitude() >= kNoGravitySqr)) {
    g = input.Acceleration();
  }
  if (!(g.SqrMagnitude() >= kNoGravitySqr)) {
    return false;
  }
  if (g.Length() > kNormaliseLength) {
    g = g.Normalized();
  }
  rotation = Quaternion::FromToRotation(Vector3::Up(), -g);
  return true;
}

Quaternion ScreenTurn(ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::kPortraitUpsideDown:
      return Quaternion::Euler(0.0f, 0.0f, 180.0f);
    case ScreenOrientation::kLandscapeLeft:
      return Quaternion::Euler(0.0f, 0.0f, -90.0f);
    case ScreenOrientation::kLandscapeRight:
      return Quaternion::Euler(0.0f, 0.0f, 90.0f);
    case ScreenOrientation::kPortrait:
    case ScreenOrientation::kUnknown:
      break;
  }
  return Quaternion::Identity();
}

}  // namespace

PhoneTilt* PhoneTilt::Instance() {
  return g_instance.Get();
}

void PhoneTilt::OnCreate() {
  PhoneTilt* live = g_instance.Get();
  if (live != nullptr && live != this && !live->IsDestroying()) {
    Destroy(&GetObject());
    return;
  }
  g_instance = this;
  GetObject().KeepAcrossLoads();
}

void PhoneTilt::OnDestroy() {
  if (g_instance.Get() == this) {
    g_instance = Handle<PhoneTilt>();
  }
}

void PhoneTilt::OnEnable() {
  Input* input = Input::Current();
  gyro_ok_ = input != nullptr && input->GyroAvailable();
  if (gyro_ok_) {
    input->EnableGyro(true);
    // The attitude is turned to the screen below; the readings the fallback uses are turned by
    // the sensor layer.
    input->SetCompensateSensors(true);
  }
  Recalibrate();
}

Quaternion PhoneTilt::DeviceRotation() const {
  const Input* input = Input::Current();
  if (input == nullptr) {
    return Quaternion::Identity();
  }
  if (gyro_ok_) {
    const Quaternion attitude = input->Attitude();
    const Quaternion converted(attitude.x, attitude.y, -attitude.z, -attitude.w);
    return Quaternion::Euler(90.0f, 0.0f, 0.0f) * ScreenTurn(input->Orientation()) * converted;
  }
  Quaternion rotation = Quaternion::Identity();
  GravityRotation(*input, rotation);
  return rotation;
}

void PhoneTilt::Recalibrate() {
  const Quaternion q = DeviceRotation();
  if (!NearIdentity(q)) {
    neutral_world_from_device_ = q;
    X = 0.0f;
    Y = 0.0f;
  }
  x_vel_ = 0.0f;
  y_vel_ = 0.0f;
}

void PhoneTilt::TargetsFrom(const Quaternion& device, float roll_sign) {
  const Quaternion relative = neutral_world_from_device_.Inverse() * device;
  // Only the tilt of the up axis counts; turning the phone about it changes nothing.
  const Quaternion tilt = Quaternion::FromToRotation(Vector3::Up(), relative * Vector3::Up());
  const Vector3 euler = tilt.EulerAngles();
  const float limit = maxTiltDegrees > kMinTiltDegrees ? maxTiltDegrees : kMinTiltDegrees;
  target_x_ = sensitivity * Clamp(roll_sign * Signed(euler.z) / limit, -1.0f, 1.0f);
  target_y_ = sensitivity * Clamp(Signed(euler.x) / limit, -1.0f, 1.0f);
}

void PhoneTilt::OnFrame() {
  const float old_x = X;
  const float old_y = Y;
  if (const Input* input = Input::Current()) {
    if (gyro_ok_) {
      const Quaternion q = DeviceRotation();
      if (!NearIdentity(q)) {
        TargetsFrom(q, -1.0f);
      }
    } else {
      // Gravity is in the device's own axes where the attitude is in the game's, hence the
      // opposite roll sign: the same physical roll reads the same either way.
      Quaternion q;
      if (GravityRotation(*input, q)) {
        TargetsFrom(q, 1.0f);
      }
    }
  }
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  X = Smooth(old_x, target_x_, x_vel_, dt);
  Y = Smooth(old_y, target_y_, y_vel_, dt);
}

float PhoneTilt::Smooth(float current, float target, float& velocity, float dt) const {
  if (std::abs(target) < deadZone) {
    target = 0.0f;
  }
  if (smoothing > 0.0f) {
    // A paused frame (dt 0) keeps the value and the velocity as they are.
    return Clamp(SmoothDamp(current, target, velocity, smoothing, kSmoothDampNoSpeedLimit, dt),
                 -1.0f, 1.0f);
  }
  return Clamp(target, -1.0f, 1.0f);
}

}  // namespace kestrel::game
