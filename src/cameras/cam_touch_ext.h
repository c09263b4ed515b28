#pragma once
// CamTouchExt: the exterior chase view. While enabled, each late frame it puts its object at the
// look-at point `target` with the target's rotation, pulls the look-at point back along the pivot
// as the throttle opens, and swings the orbit pivot `pivotExt` about its vertical axis from the
// player's orbit input, easing back to straight behind once the input stops. Orbit input comes
// from a horizontal drag while the camera-move button is held (a touch, or the mouse's left
// button when there is no touch; 200 px gives full input), or from the keys Z and X and a pad's
// right stick. Nothing moves while the game is paused or while there is no target.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace kestrel::game {

class FlightController;

class CamTouchExt : public Component {
 public:
  void OnLateFrame() override;
  void PressCamMove(bool pressed) { camPressed = pressed; }

  // The player's flight model, for the throttle pull-back; none means no pull-back.
  Handle<FlightController> flight;
  ObjectHandle target;
  ObjectHandle pivotExt;
  float dynamicDist = 0.0f;
  float rotationDamping = 50.0f;
  // Orbit angle about the pivot, degrees.
  float rotation = 0.0f;
  float rotatioFactor = 5.0f;
  float rotationInput = 0.0f;
  bool camPressed = false;
  Vector2 touchStartPos;
  bool isDragging = false;
  // Pixels of drag for full orbit input.
  float dragSensitivity = 200.0f;
  // Remaining shake, seconds times `decreaseFactor`.
  float shake = 0.0f;
  float shakeAmount = 0.1f;
  float decreaseFactor = 1.2f;
  float shakeTimer = 0.0f;

 private:
  void ReadOrbitInput();
};

}  // namespace kestrel::game
