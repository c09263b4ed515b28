/*
 * Checks what Vehicle::Init does to a plane in each of its three modes. A flown plane keeps its
 * flight model and weapons, a showroom plane is parked as a display model, and a remote plane
 * loses both components and becomes kinematic. Most tests call Init, step a frame so that removals
 * have taken effect, and then look at the parts. The last tests cover rain, unknown modes and
 * missing links.
 */
#include "platform/core/log.h"
#include "vehicle_test_support.h"

namespace kestrel::game::testing {
namespace {

class VehicleModesTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    Object& cameras_object = world.CreateObject("Cameras");
    cameras_object.SetParent(plane_, false);
    cameras_ = cameras_object.AddComponent<VehicleCameras>();
    vehicle_->vehicleCameras = cameras_;
    interior_mesh_ = Child("InteriorMesh", cameras_->interiorMesh);
    shadow_ = Child("Shadow", vehicle_->ShadowShowroom);
    // Starts hidden, so the showroom test can tell that Init switched it on.
    shadow_->SetActive(false);
    pilot_ = Child("Pilot", vehicle_->pilot);
    normal_glass_ = Child("Windshield", vehicle_->windshield_normal);
    // Starts as flying, so a parked showroom plane shows that Init cleared the flag.
    flight_->isFlying = true;
  }

  VehicleCameras* cameras_ = nullptr;
  Object* interior_mesh_ = nullptr;
  Object* shadow_ = nullptr;
  Object* pilot_ = nullptr;
  Object* normal_glass_ = nullptr;
};

TEST_F(VehicleModesTest, ShowroomParksTheModelAndShowsItsShadow) {
  // With a saved engine level, a maxSpeed still at 0 shows that the flight set-up was not run.
  SetLevel("tuning_engine_", 3);
  // The garage links the model to nothing.
  vehicle_->Link(PlaneLinks{});
  vehicle_->Init(Vehicle::kModeShowroom);
  stepper.Step();
  EXPECT_FALSE(flight_->isFlying);
  EXPECT_TRUE(body_->IsKinematic());
  EXPECT_FALSE(interior_mesh_->ActiveSelf());
  EXPECT_TRUE(shadow_->ActiveSelf());
  EXPECT_FALSE(pilot_->ActiveSelf());
  EXPECT_FALSE(vehicle_->isMultiplayer);
  // The showroom only shows the plane: its flight and weapon set-up is not run.
  EXPECT_EQ(flight_->maxSpeed, 0.0f);
  EXPECT_EQ(weapons_->init_calls, 0);
  EXPECT_NE(plane_->GetComponent<FlightController>(), nullptr);
  EXPECT_NE(plane_->GetComponent<FakeWeapons>(), nullptr);
}

TEST_F(VehicleModesTest, RemotePlaneLosesItsFlightAndWeaponsAndIsMovedByTheNetwork) {
  vehicle_->Init(Vehicle::kModeRemote);
  stepper.Step();
  EXPECT_TRUE(vehicle_->isMultiplayer);
  EXPECT_TRUE(body_->IsKinematic());
  EXPECT_EQ(plane_->GetComponent<FlightController>(), nullptr);
  EXPECT_EQ(plane_->GetComponent<FakeWeapons>(), nullptr);
  // The handle tests false once its component has been destroyed.
  EXPECT_FALSE(vehicle_->flightController);
  EXPECT_FALSE(interior_mesh_->ActiveSelf());
  // Looked up by name, because shadow_ must not be followed after the object is destroyed.
  EXPECT_EQ(world.Find("Shadow"), nullptr);
  EXPECT_TRUE(pilot_->ActiveSelf());

  // A remote plane ignores contacts: its owner's client handles its crashes.
  Object& ground = world.CreateObject("Ground");
  ground.SetLayer(Vehicle::kGroundLayer);
  // The contact is made by hand and passed straight in, so no physics step is needed. It is on the
  // ground layer, yet must neither crash the plane nor report to the host.
  Collision hit;
  hit.object = &ground;
  vehicle_->OnCollisionEnter(hit);
  EXPECT_FALSE(vehicle_->crashed);
  EXPECT_TRUE(host_->job_complete.empty());
}

TEST_F(VehicleModesTest, FlownPlaneKeepsItsComponentsAndDropsTheShowroomShadow) {
  vehicle_->Init(Vehicle::kModeFlown);
  stepper.Step();
  EXPECT_EQ(weapons_->init_calls, 1);
  EXPECT_NE(plane_->GetComponent<FlightController>(), nullptr);
  EXPECT_EQ(world.Find("Shadow"), nullptr);
  EXPECT_TRUE(interior_mesh_->ActiveSelf());
  EXPECT_TRUE(pilot_->ActiveSelf());
  EXPECT_FALSE(vehicle_->isMultiplayer);
}

TEST_F(VehicleModesTest, RainHidesTheDryWindshieldInEveryMode) {
  // Remote comes last because it strips the flight model and weapons from the plane that all three
  // passes share.
  for (int mode : {Vehicle::kModeFlown, Vehicle::kModeShowroom, Vehicle::kModeRemote}) {
    // The rainy pass leaves the glass hidden, so it is shown again before the next mode.
    normal_glass_->SetActive(true);
    Settings::isRaining = false;
    vehicle_->Init(mode);
    EXPECT_TRUE(normal_glass_->ActiveSelf()) << mode;
    Settings::isRaining = true;
    vehicle_->Init(mode);
    EXPECT_FALSE(normal_glass_->ActiveSelf()) << mode;
  }
}

TEST_F(VehicleModesTest, UnknownModesAndMissingLinksAreLoggedNotFollowed) {
  LogCapture capture;
  // 3 and -1 lie just outside the valid range of 0 to 2.
  vehicle_->Init(3);
  vehicle_->Init(-1);
  EXPECT_EQ(capture.Count("is not 0, 1 or 2"), 2u);
  EXPECT_EQ(weapons_->init_calls, 0);
  EXPECT_FALSE(body_->IsKinematic());

  // Only the links are cleared; the components stay on the plane. The weapons' init_calls staying
  // at 0 shows that Init does not reach them another way.
  vehicle_->flightController.Reset();
  vehicle_->weaponController.Reset();
  vehicle_->vehicleCameras.Reset();
  vehicle_->pilot.Reset();
  for (int mode : {Vehicle::kModeFlown, Vehicle::kModeShowroom, Vehicle::kModeRemote}) {
    vehicle_->Init(mode);
  }
  // Three Init calls log the missing flight model three times, but the missing weapon controller
  // only once.
  EXPECT_EQ(capture.Count("[Vehicle] flight model not available"), 3u);
  EXPECT_EQ(capture.Count("[Vehicle] weapon controller not available"), 1u);
  EXPECT_EQ(weapons_->init_calls, 0);
}

}  // namespace
}  // namespace kestrel::game::testing
