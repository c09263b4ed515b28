#pragma once
// InputController: the one place the gameplay screen's buttons land. Each Btn* method is
// registered as a click name on the flight screen's interface once that interface is built
// (a button's "click": "BtnPause" calls BtnPause), and most forward to the gameplay controller
// `main`; the tutorial's control-scheme choices store the choice, close the pop-up and re-centre
// the controls. It holds no state of its own: every call is skipped, with one log line, while
// what it needs is absent.

#include "gameplay/main_gameplay.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/ui_screen_component.h"

namespace kestrel::game {

class UIManager;

class InputController : public Component {
 public:
  Handle<MainGameplay> main;
  // The flight screen whose buttons call in; the UiScreen beside main's interface when empty.
  Handle<UiScreenComponent> screen;

  void OnFrame() override;

  void BtnLaunchTakeOff();
  void BtnPause();
  void BtnResume();
  void BtnRestart();
  void BtnRestartFailed();
  void BtnNextMission();
  void BtnMainMenu();
  void BtnUpgrades();
  void BtnContinueFail();
  void BtnBackContinueFail();
  void BtnDoubleReward();
  void BtnContinueRewarded();
  void BtnContinueCoins();
  void BtnCloseTutorial();
  void BtnControlsSimple();
  void BtnControlsAdvanced();
  void BtnMobileGyro();
  void BtnMobileJoystick();
  void BtnSkipIntro();

  // True once the click names are on the flight screen's interface.
  bool Registered() const { return registered_; }

 private:
  MainGameplay* Main(const char* command) const;
  // Calls the gameplay controller's command, or logs that there is none.
  void Forward(const char* command, void (MainGameplay::*act)()) const;
  UIManager* FlightScreen() const;
  FlightController* PlayerFlight() const;
  void Recalibrate() const;
  void RegisterClicks();

  bool registered_ = false;
};

}  // namespace kestrel::game
