/*
 * Turns named button clicks into calls on the gameplay controller, the flight screen, the player's
 * plane and the saved control settings. OnFrame tries to register the click table until a screen
 * is ready; after that, clicks arrive through the registered callbacks. Commands for the gameplay
 * controller go through Main, which logs when it is missing. The other lookups return null
 * quietly, so the rest of a command still runs.
 */
#include "gameplay/input_controller.h"

#include <array>
#include <utility>

#include "aircraft/control_mapping.h"
#include "aircraft/flight_controller.h"
#include "core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "ui/flight/ui_manager.h"

namespace kestrel::game {
namespace {

using Command = void (InputController::*)();

// The names must match the methods the interface calls. The size is spelled out: too small fails
// to compile, but too large leaves entries with null pointers that would still be registered, so
// change it with the list.
constexpr std::array<std::pair<const char*, Command>, 19> kClicks = {{
    {"BtnLaunchTakeOff", &InputController::BtnLaunchTakeOff},
    {"BtnPause", &InputController::BtnPause},
    {"BtnResume", &InputController::BtnResume},
    {"BtnRestart", &InputController::BtnRestart},
    {"BtnRestartFailed", &InputController::BtnRestartFailed},
    {"BtnNextMission", &InputController::BtnNextMission},
    {"BtnMainMenu", &InputController::BtnMainMenu},
    {"BtnUpgrades", &InputController::BtnUpgrades},
    {"BtnContinueFail", &InputController::BtnContinueFail},
    {"BtnBackContinueFail", &InputController::BtnBackContinueFail},
    {"BtnDoubleReward", &InputController::BtnDoubleReward},
    {"BtnContinueRewarded", &InputController::BtnContinueRewarded},
    {"BtnContinueCoins", &InputController::BtnContinueCoins},
    {"BtnCloseTutorial", &InputController::BtnCloseTutorial},
    {"BtnControlsSimple", &InputController::BtnControlsSimple},
    {"BtnControlsAdvanced", &InputController::BtnControlsAdvanced},
    {"BtnMobileGyro", &InputController::BtnMobileGyro},
    {"BtnMobileJoystick", &InputController::BtnMobileJoystick},
    {"BtnSkipIntro", &InputController::BtnSkipIntro},
}};

}  // namespace

void InputController::OnFrame() {
  if (!registered_) {
    RegisterClicks();
  }
}

void InputController::RegisterClicks() {
  // A screen set in content wins; otherwise the one on the flight screen's own object is used.
  UiScreenComponent* host = screen.Get();
  if (host == nullptr) {
    if (UIManager* flight_screen = FlightScreen()) {
      host = flight_screen->GetObject().GetComponent<UiScreenComponent>();
    }
  }
  // Leaves registered_ false, so the next frame tries again while the interface is still loading.
  if (host == nullptr || host->Screen() == nullptr || host->Screen()->Root() == nullptr) {
    return;
  }
  registered_ = true;
  // A click reaches this controller through a handle: the interface may outlive it by a frame.
  const Handle<InputController> self(this);
  for (const auto& [name, command] : kClicks) {
    // The init capture copies the member pointer into the callback, which outlives this loop.
    host->Screen()->Root()->RegisterMethod(name, [self, command = command] {
      if (InputController* controller = self.Get()) {
        (controller->*command)();
      }
    });
  }
}

// The command name serves just the log line, so a click that did nothing can be traced to its
// button.
MainGameplay* InputController::Main(const char* command) const {
  MainGameplay* gameplay = main.Get();
  if (gameplay == nullptr) {
    Log::Warning("[InputController] {0}: no gameplay controller; ignored", command);
  }
  return gameplay;
}

void InputController::Forward(const char* command, void (MainGameplay::*act)()) const {
  if (MainGameplay* gameplay = Main(command)) {
    (gameplay->*act)();
  }
}

// The cast gives null when the controller's interface is of another type, and callers treat that
// like a missing screen.
UIManager* InputController::FlightScreen() const {
  const MainGameplay* gameplay = main.Get();
  return gameplay != nullptr ? dynamic_cast<UIManager*>(gameplay->uIManager.Get()) : nullptr;
}

// Each link may be absent: no controller, no current vehicle, or a vehicle without a flight
// controller all give null.
FlightController* InputController::PlayerFlight() const {
  const MainGameplay* gameplay = main.Get();
  const Vehicle* vehicle = gameplay != nullptr ? gameplay->CurrentVehicle() : nullptr;
  return vehicle != nullptr ? vehicle->flightController.Get() : nullptr;
}

void InputController::Recalibrate() const {
  const MainGameplay* gameplay = main.Get();
  if (gameplay == nullptr) {
    return;
  }
  if (NintendoController* controls = gameplay->nintendoController.Get()) {
    controls->CalibrateInputAcceleration();
  }
}

void InputController::BtnLaunchTakeOff() {
  if (FlightController* flight = PlayerFlight()) {
    flight->Launch();
  }
}

void InputController::BtnPause() {
  if (MainGameplay* gameplay = Main("BtnPause")) {
    // Pause takes an argument, so this cannot use Forward, which accepts member functions without
    // parameters.
    gameplay->Pause(true);
  }
}

void InputController::BtnResume() {
  if (MainGameplay* gameplay = Main("BtnResume")) {
    gameplay->Pause(false);
  }
}

void InputController::BtnRestart() {
  Forward("BtnRestart", &MainGameplay::Restart);
}

void InputController::BtnRestartFailed() {
  Forward("BtnRestartFailed", &MainGameplay::RestartFailed);
}

void InputController::BtnNextMission() {
  Forward("BtnNextMission", &MainGameplay::NextMission);
}

void InputController::BtnMainMenu() {
  Forward("BtnMainMenu", &MainGameplay::MainMenu);
}

void InputController::BtnUpgrades() {
  Forward("BtnUpgrades", &MainGameplay::MainMenuUpgrades);
}

void InputController::BtnContinueFail() {
  Forward("BtnContinueFail", &MainGameplay::ContinueFail);
}

void InputController::BtnBackContinueFail() {
  Forward("BtnBackContinueFail", &MainGameplay::BackContinueFail);
}

void InputController::BtnDoubleReward() {
  Forward("BtnDoubleReward", &MainGameplay::DoubleReward);
}

void InputController::BtnContinueRewarded() {
  Forward("BtnContinueRewarded", &MainGameplay::ContinueRewarded);
}

void InputController::BtnContinueCoins() {
  Forward("BtnContinueCoins", &MainGameplay::ContinueCoins);
}

void InputController::BtnCloseTutorial() {
  if (UIManager* flight_screen = FlightScreen()) {
    flight_screen->CloseTutorial();
    flight_screen->UpdateMobileControlsScheme();
  }
}

void InputController::BtnControlsSimple() {
  // Saved first, so the choice is kept even with no screen or plane present. Mind the opposite
  // senses: simple is 0 in the settings but true for ControlsType, and advanced is 1 and false.
  Settings::SetControls(0);
  if (UIManager* flight_screen = FlightScreen()) {
    flight_screen->CloseTutorial();
  }
  if (FlightController* flight = PlayerFlight()) {
    flight->ControlsType(true);
  }
  // Runs whether or not a plane was found, because it reaches the input device through the
  // gameplay controller.
  Recalibrate();
}

void InputController::BtnControlsAdvanced() {
  Settings::SetControls(1);
  if (UIManager* flight_screen = FlightScreen()) {
    flight_screen->CloseTutorial();
  }
  if (FlightController* flight = PlayerFlight()) {
    flight->ControlsType(false);
  }
  Recalibrate();
}

void InputController::BtnMobileGyro() {
  // Gyro is stored as 1 and joystick as 0. The setting is written before the flight screen is told
  // to update its scheme, so the screen cannot pick up the previous choice.
  Settings::SetControlsMobile(1);
  UIManager* flight_screen = FlightScreen();
  if (flight_screen != nullptr) {
    flight_screen->UpdateMobileControlsScheme();
  }
  Recalibrate();
  if (flight_screen != nullptr) {
    flight_screen->CloseTutorial();
  }
}

// Follows the same steps as BtnMobileGyro; keep the two in line when changing either.
void InputController::BtnMobileJoystick() {
  Settings::SetControlsMobile(0);
  UIManager* flight_screen = FlightScreen();
  if (flight_screen != nullptr) {
    flight_screen->UpdateMobileControlsScheme();
  }
  Recalibrate();
  if (flight_screen != nullptr) {
    flight_screen->CloseTutorial();
  }
}

// Stays in the click table, so the button has a handler and a press leaves a log line.
void InputController::BtnSkipIntro() {
  // The opening cinematic comes later; until it does there is nothing to skip.
  Log::Info("[InputController] BtnSkipIntro: no opening cinematic is playing");
}

}  // namespace kestrel::game
