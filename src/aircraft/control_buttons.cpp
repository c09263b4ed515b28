#include "aircraft/control_buttons.h"

#include "aircraft/control_host.h"
#include "aircraft/control_phone_tilt.h"
#include "aircraft/flight_controller.h"
#include "platform/core/log.h"

namespace kestrel::game {

void InputButtons::OnPress(bool isDown) {
  ControlHost* host = ControlHost::Current();
  if (host == nullptr) {
    if (!warned_no_host_) {
      warned_no_host_ = true;
      Log::Warning("[InputButtons] gameplay controller not available; {0} does nothing",
                   GetObject().Name());
    }
    return;
  }
  FlightController* flight = host->CurrentFlight();
  PlaneWeapons* weapons = host->CurrentWeapons();
  if (flight == nullptr || weapons == nullptr) {
    return;
  }

  if (!isDown) {
    if (machinegun) {
      weapons->FireMachineGun(false);
    }
    if (yawLeft) {
      flight->yawInput = 0.0f;
    }
    if (yawRight) {
      flight->yawInput = 0.0f;
    }
    if (postStallManouver) {
      flight->PostStallManouver(false);
    }
    if (camMove) {
      if (CameraRig* rig = host->Cameras()) {
        rig->SetExteriorCamPressed(false);
      }
    }
    return;
  }

  if (missiles) {
    weapons->FireMissile();
  }
  if (machinegun) {
    weapons->FireMachineGun(true);
  }
  if (yawLeft) {
    flight->yawInput = -kRudderYaw;
  }
  if (yawRight) {
    flight->yawInput = kRudderYaw;
  }
  if (zoom) {
    CameraRig* rig = host->Cameras();
    if (rig == nullptr) {
      return;
    }
    rig->Zoom(!rig->Zoomed());
  }
  if (cam) {
    CameraRig* rig = host->Cameras();
    if (rig == nullptr) {
      return;
    }
    rig->NextCamera();
  }
  if (postStallManouver) {
    flight->PostStallManouver(true);
  }
  if (unlockTarget) {
    weapons->UnlockCurrentTarget();
  }
  if (camMove) {
    CameraRig* rig = host->Cameras();
    if (rig == nullptr) {
      return;
    }
    rig->SetExteriorCamPressed(true);
  }
  if (flares) {
    weapons->FireFlares();
  }
  if (recalibrate) {
    if (PhoneTilt* tilt = PhoneTilt::Instance()) {
      Log::Info("[InputButtons] Recalibrate Gyro");
      tilt->Recalibrate();
      if (host->HasInterface()) {
        host->ShowCalibratingTextFor2Seconds();
      }
    }
  }
}

}  // namespace kestrel::game
