// What the gameplay controller takes from the camera rig during play.

#include "main_gameplay_test_support.h"

namespace kestrel::game::testing {
namespace {

TEST_F(MainGameplayTest, AZoomOnTheRigIsNotedForTheTutorialOnTheNextFrameOfPlay) {
  MainGameplay* main = PlayUntilOpen();
  ASSERT_NE(main, nullptr);
  auto* rig = main->GetObject().GetComponent<FakeCameraRig>();
  ASSERT_NE(rig, nullptr);
  stepper_.Step();
  EXPECT_FALSE(main->tutorialZoom);
  rig->zoom_used = true;
  stepper_.Step();
  EXPECT_TRUE(main->tutorialZoom);

  world_.Destroy(rig);
  stepper_.Step();
  main->tutorialZoom = false;
  stepper_.Step();
  EXPECT_FALSE(main->tutorialZoom) << "without a rig nothing is noted, and nothing breaks";
}

}  // namespace
}  // namespace kestrel::game::testing
