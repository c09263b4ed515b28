/*
 * Follows a look-at point from outside the plane in one late-frame pass: place the camera, pull
 * the look-at point back, turn the pivot, then read the orbit input. As the input is read last, it
 * turns the pivot in the next frame.
 */
#include "cameras/cam_touch_ext.h"

#include <algorithm>
#include <cmath>

#include "aircraft/flight_controller.h"
#include "core/play_state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/angles.h"
#include "platform/math/random.h"
#include "platform/math/scalar.h"

namespace kestrel::game {

namespace {

constexpr float kPullBackPerThrottle = -0.6f;
constexpr float kShakeRate = 20.0f;

// Keys give full input and cancel out when both are held. A stick replaces the running value only
// when it is pushed further: with X held (1.0) a stick at -0.5 changes nothing, while with no key
// it gives -0.5.
float KeyOrPadOrbit(const Input& input) {
  float orbit = 0.0f;
  if (input.GetKey(Key::kX)) {
    orbit += 1.0f;
  }
  if (input.GetKey(Key::kZ)) {
    orbit -= 1.0f;
  }
  for (int pad = 0; pad < Input::kMaxGamepads; ++pad) {
    if (input.GamepadConnected(pad)) {
      const float stick = input.GetGamepadAxis(pad, GamepadAxis::kRightX);
      if (std::fabs(stick) > std::fabs(orbit)) {
        orbit = stick;
      }
    }
  }
  return Clamp(orbit, -1.0f, 1.0f);
}

}  // namespace

void CamTouchExt::OnLateFrame() {
  Object* look_at = target.Get();
  if (look_at == nullptr || PlayState::paused) {
    return;
  }
  const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
  Transform& transform = GetObject().GetTransform();
  Transform& look = look_at->GetTransform();
  // Each frame starts again from the look-at point, so the offsets do not add up. At the default
  // decreaseFactor of 1.2, a shake of 0.6 lasts half a second.
  if (shake > 0.0f) {
    shakeTimer += kShakeRate * dt;
    Random& random = Random::Default();
    const Vector3 wobble(std::sin(shakeTimer), std::cos(shakeTimer), 0.0f);
    transform.SetPosition(look.Position() + wobble * shakeAmount +
                          Vector3(0.0f, 0.0f, -1.0f) * shakeAmount * random.Range(0.5f, 1.5f) +
                          random.InsideUnitSphere() * (shakeAmount / 2.0f));
    shake -= decreaseFactor * dt;
  } else {
    transform.SetPosition(look.Position());
  }
  transform.SetRotation(look.Rotation());

  const FlightController* model = flight.Get();
  const float throttle = model != nullptr ? model->throttleInput : 0.0f;
  dynamicDist = Lerp(dynamicDist, kPullBackPerThrottle * throttle, dt);
  look.SetLocalPosition(Vector3(0.0f, 0.0f, dynamicDist));

  if (rotationInput != 0.0f) {
    // The goal moves along with the angle, so held input keeps turning the pivot. At full input,
    // the default settings and 60 frames a second, a step is 5 * 50 / 60, about 4.2 degrees.
    rotation = LerpAngle(rotation, rotation + rotationInput * rotatioFactor, rotationDamping * dt);
  } else {
    rotation = LerpAngle(rotation, 0.0f, rotationDamping * dt * 0.75f);
  }
  if (Object* pivot = pivotExt.Get()) {
    pivot->GetTransform().SetLocalEulerAngles(Vector3(0.0f, rotation, 0.0f));
  }
  ReadOrbitInput();
}

void CamTouchExt::ReadOrbitInput() {
  const Input* input = Input::Current();
  if (input == nullptr) {
    rotationInput = 0.0f;
    return;
  }
  if (camPressed) {
    // A touch drives the drag; on a desk the mouse's left button stands in for it.
    bool down = false;
    bool began = false;
    bool ended = false;
    Vector2 at;
    if (input->TouchCount() > 0) {
      const Touch touch = input->GetTouch(0);
      down = true;
      at = touch.position;
      began = touch.phase == TouchPhase::kBegan;
      ended = touch.phase == TouchPhase::kEnded || touch.phase == TouchPhase::kCanceled;
    } else if (input->GetMouseButton(MouseButton::kLeft) ||
               input->GetMouseButtonUp(MouseButton::kLeft)) {
      // The release frame is let in although the button is no longer held, so that isDragging is
      // cleared below.
      down = true;
      at = input->MousePosition();
      began = input->GetMouseButtonDown(MouseButton::kLeft);
      ended = input->GetMouseButtonUp(MouseButton::kLeft);
    }
    if (down) {
      if (began) {
        touchStartPos = at;
        isDragging = true;
        return;
      }
      if (!ended) {
        if (isDragging) {
          // The drag works like a stick held over: 100 pixels to the right of the start gives 0.5
          // at the default sensitivity. The floor of 1 prevents a division by zero.
          rotationInput =
              Clamp((at.x - touchStartPos.x) / std::max(dragSensitivity, 1.0f), -1.0f, 1.0f);
        }
        return;
      }
      isDragging = false;
    }
  }
  rotationInput = KeyOrPadOrbit(*input);
}

}  // namespace kestrel::game
