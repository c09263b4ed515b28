/*
 * Turns the press and release of one screen widget into calls on the plane, its weapons, the
 * camera rig and the tilt reader. BindWidget connects the widget to OnPress, which can also be
 * called directly. OnPress then runs the action of each flag that is set, in a fixed order, so one
 * button can do several things.
 */
#include "aircraft/control_buttons.h"

#include "aircraft/control_phone_tilt.h"
#include "platform/core/log.h"

namespace kestrel::game {

void InputButtons::OnStart() {
  BindWidget();
}

void InputButtons::OnFrame() {
  // The screen builds its interface at its own start, which may come after ours.
  if (!listener_.Bound()) {
    BindWidget();
  }
}

void InputButtons::OnDestroy() {
  // The bound callback captures this component, so it must not outlive it.
  listener_.Unbind();
}

void InputButtons::BindWidget() {
  if (widget.empty()) {
    return;
  }
  if (Widget* found = FindScreenWidget(screen, widget)) {
    listener_.BindPress(*found, [this](bool down) { OnPress(down); });
  } else if (ScreenBuilt(screen) && !warned_no_widget_) {
    warned_no_widget_ = true;
    Log::Warning("[InputButtons] object \"{0}\": no widget \"{1}\" in the interface",
                 GetObject().Name(), widget);
  }
}

void InputButtons::OnPress(bool isDown) {
  FlightController* plane = flight.Get();
  VehicleWeapons* guns = weapons.Get();
  // Both parts are required even for a button that only moves the camera.
  if (plane == nullptr || guns == nullptr) {
    if (!warned_no_plane_) {
      warned_no_plane_ = true;
      Log::Warning("[InputButtons] no plane with a flight model and weapons; {0} does nothing",
                   GetObject().Name());
    }
    return;
  }
  // A crashed plane fires nothing and turns no more; a release still lets go of the gun.
  if (plane->IsDown() && isDown) {
    return;
  }

  // Only held actions need undoing here; one-shot actions such as missiles, zoom and flares have
  // no release step.
  if (!isDown) {
    if (machinegun) {
      guns->FireMachineGun(false);
    }
    if (yawLeft) {
      plane->yawInput = 0.0f;
    }
    if (yawRight) {
      plane->yawInput = 0.0f;
    }
    if (postStallManouver) {
      plane->PostStallManouver(false);
    }
    if (camMove) {
      if (CameraRigLink* rig = cameraController.Get()) {
        rig->SetExteriorCamPressed(false);
      }
    }
    return;
  }

  if (missiles) {
    guns->FireMissile();
  }
  if (machinegun) {
    guns->FireMachineGun(true);
  }
  if (yawLeft) {
    // The yaw stays at -0.25 until something writes it again, normally this button's release.
    plane->yawInput = -kRudderYaw;
  }
  if (yawRight) {
    plane->yawInput = kRudderYaw;
  }
  if (zoom) {
    CameraRigLink* rig = cameraController.Get();
    // Ends the whole press, so flags tested further down, such as flares, do not act either.
    if (rig == nullptr) {
      return;
    }
    rig->Zoom(!rig->Zoomed());
  }
  if (cam) {
    CameraRigLink* rig = cameraController.Get();
    if (rig == nullptr) {
      return;
    }
    rig->NextCamera();
  }
  if (postStallManouver) {
    plane->PostStallManouver(true);
  }
  if (unlockTarget) {
    guns->UnlockCurrentTarget();
  }
  if (camMove) {
    CameraRigLink* rig = cameraController.Get();
    if (rig == nullptr) {
      return;
    }
    rig->SetExteriorCamPressed(true);
  }
  if (flares) {
    guns->FireFlares();
  }
  if (recalibrate) {
    // Without a tilt reader nothing is recalibrated, so the calibrating text is not shown.
    if (PhoneTilt* tilt = PhoneTilt::Instance()) {
      Log::Info("[InputButtons] Recalibrate Gyro");
      tilt->Recalibrate();
      if (FlightDisplayLink* ui = uIManager.Get()) {
        ui->ShowCalibratingTextFor2Seconds();
      }
    }
  }
}

}  // namespace kestrel::game
