// What the gameplay controller finds for the parts around it: the mission's carrier for the
// take-off, the scene's minimap, flight-control mapper and mesh deformation, and the network
// message it raises on the real flight screen when the reachability checker reports a change.

#include <memory>

#include "aircraft/carrier.h"
#include "aircraft/control_mapping.h"
#include "main_gameplay_test_support.h"
#include "platform/device/reachability.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_scene_builder.h"
#include "ui/flight/flight_interface_kinds.h"
#include "ui/flight/ui_manager.h"
#include "ui/markers/minimap.h"

namespace kestrel::game::testing {
namespace {

class FakeMeshDeformation : public GameplayMeshDeformation {};

TEST_F(MainGameplayTest, TheTakeOffUsesTheCarrierTheMissionNames) {
  // A second carrier that a search of the scene would meet first.
  Object& decoy = world_.CreateObject("DecoyCarrier");
  decoy.KeepAcrossLoads();
  auto* decoy_carrier = decoy.AddComponent<AircraftCarrier>();
  Settings::mission = 1;
  LogCapture capture;
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(world_.FindComponent<AircraftCarrier>(), decoy_carrier);
  auto* carrier = Named("Carrier")->GetComponent<AircraftCarrier>();
  EXPECT_EQ(main->MissionCarrier(), carrier);

  // Only the mission's carrier hands the plane over where it stands; the decoy's point is far.
  Object& far_point = world_.CreateObject("FarPoint");
  far_point.GetTransform().SetPosition({0, 0, 90000});
  decoy_carrier->fly_point = &far_point;
  carrier->fly_point = Named("DeckStart");
  Vehicle* plane = main->CurrentVehicle();
  ASSERT_NE(plane, nullptr);
  FlightController* flight = plane->flightController.Get();
  flight->Launch();
  stepper_.Step(4 * 60);
  EXPECT_TRUE(flight->isFlying);
  EXPECT_EQ(plane->GetObject().Parent(), nullptr);
  EXPECT_EQ(capture.Count("using DecoyCarrier from the scene"), 0u);
}

TEST_F(MainGameplayTest, WithoutAMissionCarrierTheSceneSearchIsUsedAndLogged) {
  Object& hand_placed = world_.CreateObject("HandPlacedCarrier");
  hand_placed.KeepAcrossLoads();
  hand_placed.AddComponent<AircraftCarrier>();
  Settings::gameMode = Settings::GameModes::FreeRide;
  LogCapture capture;
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->MissionCarrier(), nullptr);
  main->CurrentVehicle()->flightController->Launch();
  stepper_.Step(4 * 60);
  EXPECT_EQ(capture.Count("using HandPlacedCarrier from the scene"), 1u);
}

TEST_F(MainGameplayTest, SetUpFindsTheScenePartsItWasNotGiven) {
  ComponentKinds::Register<FakeMeshDeformation>("FakeMeshDeformation");
  Object& parts = world_.CreateObject("SceneParts");
  parts.KeepAcrossLoads();
  auto* minimap = parts.AddComponent<Minimap>();
  auto* deformation = parts.AddComponent<FakeMeshDeformation>();
  MainGameplay* main = Play();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->minimap.Get(), minimap);
  EXPECT_EQ(main->meshDeformation.Get(), deformation);
  EXPECT_EQ(main->nintendoController.Get(), Named("Controls")->GetComponent<NintendoController>());
  // Built later: nothing fills the graphics manager, and set-up does not need it.
  EXPECT_FALSE(main->graphicsManager);
  EXPECT_TRUE(MainGameplay::global_go);
}

TEST_F(MainGameplayTest, WithNoneInTheSceneThePartsStayEmpty) {
  LogCapture capture;
  MainGameplay* main = Play("GameplayBare");
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(main->minimap);
  EXPECT_FALSE(main->meshDeformation);
  EXPECT_FALSE(main->nintendoController);
  EXPECT_EQ(capture.Count("[MainGameplay] no minimap in the scene"), 1u);
  EXPECT_EQ(capture.Count("[MainGameplay] no flight-control mapper in the scene"), 1u);
}

// The shipped flight screen as the controller's interface.
class RealScreenTest : public MainGameplayTest {
 protected:
  void SetUp() override {
    MainGameplayTest::SetUp();
    RegisterFlightInterfaceKinds();
    localization_.LoadDirectory(std::string(KESTREL_ASSET_DIR) + "/localization");
    screen_ = LoadUiScene(std::string(KESTREL_ASSET_DIR) + "/scenes/FlightInterface.ui.json",
                          {1280.0f, 720.0f}, nullptr, &localization_);
    ASSERT_NE(screen_, nullptr);
  }

  // Plays the gameplay scene with the real screen as the controller's interface.
  void PlayOnScreen() {
    main_ = Play();
    ASSERT_NE(main_, nullptr);
    ui_ = world_.CreateObject("UIManager").AddComponent<UIManager>();
    ui_->loading_picture = false;
    ui_->Bind(screen_.get());
    main_->uIManager = ui_;
    panel_ = ui_->Find("networkPanel");
    ASSERT_NE(panel_, nullptr);
  }

  double TimeScale() const { return world_.Time().TimeScale(); }

  Localization localization_;
  std::unique_ptr<UiRoot> screen_;
  MainGameplay* main_ = nullptr;
  UIManager* ui_ = nullptr;
  Widget* panel_ = nullptr;
  Reachability& checker_ = Reachability::Current();
};

class NetworkMessageTest : public RealScreenTest {
 protected:
  void SetUp() override {
    RealScreenTest::SetUp();
    PlayOnScreen();
  }
};

TEST_F(NetworkMessageTest, ShownAndPlayStoppedWhileTheNetworkIsDown) {
  EXPECT_EQ(checker_.Status(), NetworkStatus::kReachable);
  EXPECT_FALSE(panel_->ActiveSelf());
  EXPECT_EQ(TimeScale(), 1.0);

  checker_.SetAnswer(false);
  EXPECT_TRUE(panel_->ActiveSelf());
  EXPECT_EQ(TimeScale(), 0.0);
  const auto* message = dynamic_cast<const Label*>(panel_);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->Text(), "No internet connection");

  checker_.SetAnswer(true);
  EXPECT_FALSE(panel_->ActiveSelf());
  EXPECT_EQ(TimeScale(), 1.0);
}

TEST_F(NetworkMessageTest, APlayerWhoPausedStaysPausedWhenTheNetworkReturns) {
  checker_.SetAnswer(false);
  MainGameplay::paused = true;
  checker_.SetAnswer(true);
  EXPECT_FALSE(panel_->ActiveSelf());
  EXPECT_EQ(TimeScale(), 0.0);
}

TEST_F(NetworkMessageTest, AWorkingNetworkLeavesASlowedStepAlone) {
  // A tutorial step slows play; the checker's next answer, unchanged, must not undo it.
  world_.Time().SetTimeScale(0.1);
  main_->CheckInternet();
  EXPECT_EQ(TimeScale(), 0.1);
  EXPECT_FALSE(panel_->ActiveSelf());
}

TEST_F(NetworkMessageTest, ADisabledControllerNoLongerListens) {
  main_->SetEnabled(false);
  EXPECT_EQ(checker_.ListenerCount(), 0);
  checker_.SetAnswer(false);
  EXPECT_FALSE(panel_->ActiveSelf());
  EXPECT_EQ(TimeScale(), 1.0);
  main_->SetEnabled(true);
  main_->CheckInternet();
  EXPECT_TRUE(panel_->ActiveSelf()) << "the next check brings the message back";
}

TEST_F(RealScreenTest, TheCatapultRunEndsWithTheScreensThrottleSliderShown) {
  // A carrier start: the screen hides the slider until the plane flies.
  Settings::mission = 1;
  PlayOnScreen();
  ui_->Init();
  Widget* slider = ui_->Find("slider_throttle");
  ASSERT_NE(slider, nullptr);
  EXPECT_FALSE(slider->ActiveSelf());
  Named("Carrier")->GetComponent<AircraftCarrier>()->fly_point = Named("DeckStart");
  FlightController* flight = main_->CurrentVehicle()->flightController.Get();
  flight->uIManager = ui_;
  flight->Launch();
  stepper_.Step(4 * 60);
  ASSERT_TRUE(flight->isFlying);
  EXPECT_TRUE(slider->ActiveSelf());
}

}  // namespace
}  // namespace kestrel::game::testing
