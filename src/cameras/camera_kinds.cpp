/*
 * Registers five component kinds under string names, tying chosen fields and methods to member
 * pointers. The camera rig is the one kind here given a base class and a priority of its own,
 * which sets its late step against the view scripts; the others keep the registry's default order.
 */
#include "cameras/camera_kinds.h"

#include "cameras/cam_fixed.h"
#include "cameras/cam_touch_ext.h"
#include "cameras/cam_touch_int.h"
#include "cameras/camera_controller.h"
#include "cameras/transform_shaker.h"
#include "platform/core/component_kind.h"

namespace kestrel::game {

namespace {

// The rig's late step (field of view, crash and fail views) runs before the view scripts move
// the camera, the same way every frame.
constexpr int kRigPriority = -10;

}  // namespace

void RegisterCameraKinds() {
  // The strings are separate from the C++ names: renaming a member needs a new pointer here, while
  // changing a string breaks whatever looks the member up by it.
  ComponentKinds::Register<CameraController>("CameraController")
      .Base<GameplayCameraRig>()
      .Priority(kRigPriority)
      .Field("cam", &CameraController::cam)
      .Field("curr_cam", &CameraController::curr_cam)
      .Field("cam_exterior", &CameraController::cam_exterior)
      .Field("cam_interior", &CameraController::cam_interior)
      .Field("cam_fixed", &CameraController::cam_fixed)
      .Field("uIManager", &CameraController::uIManager)
      .Method("NextCamera", &CameraController::NextCamera)
      .Method("ExteriorCamera", &CameraController::ExteriorCamera)
      .Method("InteriorCamera", &CameraController::InteriorCamera)
      .Method("FixedFrontCamera", &CameraController::FixedFrontCamera)
      .Method("FixedTopCamera", &CameraController::FixedTopCamera);
  // The string "rotatioFactor" matches the member's spelling, so correcting one without the other
  // would leave the two names different.
  ComponentKinds::Register<CamTouchExt>("CamTouchExt")
      .Field("target", &CamTouchExt::target)
      .Field("pivotExt", &CamTouchExt::pivotExt)
      .Field("rotationDamping", &CamTouchExt::rotationDamping)
      .Field("rotatioFactor", &CamTouchExt::rotatioFactor)
      .Field("dragSensitivity", &CamTouchExt::dragSensitivity)
      .Field("shake", &CamTouchExt::shake)
      .Field("shakeAmount", &CamTouchExt::shakeAmount)
      .Field("decreaseFactor", &CamTouchExt::decreaseFactor);
  ComponentKinds::Register<CamTouchInt>("CamTouchInt")
      .Field("target", &CamTouchInt::target)
      .Field("gearChangeShake", &CamTouchInt::gearChangeShake);
  ComponentKinds::Register<CamFixed>("CamFixed").Field("target", &CamFixed::target);
  // Shake() sets both of these to zero before building them up, so a value set beforehand does not
  // carry into a shake.
  ComponentKinds::Register<TransformShaker>("TransformShaker")
      .Field("shakeAmount", &TransformShaker::shakeAmount)
      .Field("shakeSpeed", &TransformShaker::shakeSpeed);
}

}  // namespace kestrel::game
