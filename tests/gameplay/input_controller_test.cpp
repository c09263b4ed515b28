#include "gameplay/input_controller.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace kestrel::game {
namespace {

// A button pressed while the controller it forwards to is gone (the scene is being replaced, or
// content left the field empty) is dropped with a log line naming the button, never followed.
TEST(InputControllerTest, ButtonsWithoutAGameplayControllerAreDroppedWithALogLine) {
  InputController controller;
  const struct {
    void (InputController::*press)();
    const char* name;
  } forwarded[] = {
      {&InputController::BtnPause, "BtnPause"},
      {&InputController::BtnResume, "BtnResume"},
      {&InputController::BtnRestart, "BtnRestart"},
      {&InputController::BtnRestartFailed, "BtnRestartFailed"},
      {&InputController::BtnNextMission, "BtnNextMission"},
      {&InputController::BtnMainMenu, "BtnMainMenu"},
      {&InputController::BtnUpgrades, "BtnUpgrades"},
      {&InputController::BtnContinueFail, "BtnContinueFail"},
      {&InputController::BtnBackContinueFail, "BtnBackContinueFail"},
      {&InputController::BtnDoubleReward, "BtnDoubleReward"},
      {&InputController::BtnContinueRewarded, "BtnContinueRewarded"},
      {&InputController::BtnContinueCoins, "BtnContinueCoins"},
  };
  for (const auto& button : forwarded) {
    LogCapture log;
    (controller.*button.press)();
    EXPECT_TRUE(log.Contains(button.name)) << button.name;
  }
  // The ones that act on the plane or the screen directly have nothing to act on.
  LogCapture log;
  controller.BtnLaunchTakeOff();
  controller.BtnCloseTutorial();
  controller.BtnSkipIntro();
  EXPECT_EQ(log.CountLevel(LogLevel::kError), 0u);
  EXPECT_FALSE(controller.Registered());
}

}  // namespace
}  // namespace kestrel::game
