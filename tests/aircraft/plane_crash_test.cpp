// A shipped plane flown into the sea and into the ground in a real physics world, stepped frame by
// frame with the throttle open and the stick held back all the while: once it is down it stays
// down, whatever the controls still ask.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "aircraft/control_binding.h"
#include "aircraft/control_buttons.h"
#include "aircraft/control_throttle.h"
#include "aircraft/flight_controller.h"
#include "aircraft/vehicle.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "platform/ui/slider.h"
#include "support/flight_fixture.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

constexpr double kStep = 0.025;
constexpr int kFramesPerSecond = 40;
constexpr int kWaterLayer = 4;
constexpr float kSeaFloor = -40.0f;
// Pushing the stick forward (positive pitch input) lowers the nose.
constexpr float kPullUp = -1.0f;

struct CrashCase {
  const char* name;
  bool sea;
};

class PlaneCrashTest : public ::testing::TestWithParam<CrashCase>,
                       public kestrel::testing::FlightSky {
 protected:
  static void SetUpTestSuite() { kestrel::testing::RegisterPlaneKinds(); }

  PlaneCrashTest() : FlightSky(kStep) { Resources::SetRoot(KESTREL_ASSET_DIR); }
  ~PlaneCrashTest() override {
    template_.reset();
    Resources::Clear();
  }

  // A map's sea: the water volume down to the sea floor, or dry land at height 0.
  void MakeSurface(bool sea) {
    Object& floor = world.CreateObject("ground");
    floor.SetLayer(Vehicle::kGroundLayer);
    floor.AddComponent<BoxCollider>()->size = Vector3(20000.0f, 10.0f, 20000.0f);
    floor.GetTransform().SetPosition(Vector3(0.0f, (sea ? kSeaFloor : 0.0f) - 5.0f, 0.0f));
    if (sea) {
      Object& water = world.CreateObject("Water");
      water.SetLayer(kWaterLayer);
      water.SetTag("Water");
      BoxCollider* volume = water.AddComponent<BoxCollider>();
      volume->size = Vector3(20000.0f, -kSeaFloor, 20000.0f);
      volume->is_trigger = true;
      water.GetTransform().SetPosition(Vector3(0.0f, 0.5f * kSeaFloor, 0.0f));
    }
  }

  // The player's plane diving at 30 degrees from 60 m, flown with the throttle slider and
  // the stick's flight model inputs as the gameplay controller hands them over.
  Vehicle* Dive() {
    template_ = Resources::Load<TemplateFile>("Planes/plane7");
    if (!template_ || !template_->Root()) {
      ADD_FAILURE() << "Planes/plane7 does not load";
      return nullptr;
    }
    Object* plane =
        template_->Instantiate(Vector3(0.0f, 60.0f, 0.0f), Quaternion::Euler(30.0f, 0.0f, 0.0f));
    Vehicle* vehicle = plane != nullptr ? plane->GetComponent<Vehicle>() : nullptr;
    if (vehicle == nullptr) {
      ADD_FAILURE() << "Planes/plane7 has no Vehicle";
      return nullptr;
    }
    auto* weapons = plane->AddComponent<kestrel::testing::FakeWeapons>();
    weapons->record = &host;
    vehicle->weaponController = weapons;
    Link(*vehicle);
    vehicle->Init(Vehicle::kModeFlown);

    Object& controls = world.CreateObject("Controls");
    throttle_ = controls.AddComponent<ThrottleSlider>();
    throttle_->slider = &slider_;
    slider_.SetValue(1.0f);
    button_ = controls.AddComponent<InputButtons>();
    button_->machinegun = true;
    BindFlightControls(world, ControlLinks{vehicle->flightController, weapons, cameras, display,
                                           Handle<ThumbStick>()});
    return vehicle;
  }

  std::shared_ptr<TemplateFile> template_;
  Slider slider_{"slider_throttle"};
  ThrottleSlider* throttle_ = nullptr;
  InputButtons* button_ = nullptr;
};

TEST_P(PlaneCrashTest, ADownedPlaneStaysDownWithFullThrottleAndTheStickHeldBack) {
  MakeSurface(GetParam().sea);
  Vehicle* vehicle = Dive();
  ASSERT_NE(vehicle, nullptr);
  FlightController* flight = vehicle->flightController.Get();
  ASSERT_NE(flight, nullptr);
  RigidBody* plane_body = flight->rb.Get();
  ASSERT_NE(plane_body, nullptr);
  const Transform& plane = vehicle->GetObject().GetTransform();

  int frames = 0;
  while (!vehicle->crashed && frames < 10 * kFramesPerSecond) {
    flight->pitchInput = 0.0f;
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(vehicle->crashed) << "the dive never reached the surface";
  EXPECT_EQ(host.job_complete, std::vector<bool>{false});
  const float impact = plane.Position().y;

  // Twenty seconds more of everything the player could still do.
  float highest = impact;
  for (int frame = 0; frame < 20 * kFramesPerSecond; ++frame) {
    flight->pitchInput = kPullUp;
    flight->rollInput = 0.5f;
    button_->OnPress(true);
    Frames(1);
    highest = std::max(highest, plane.Position().y);
  }
  EXPECT_LE(highest, impact + 0.01f) << "the plane climbed back out";
  EXPECT_LT(plane_body->Velocity().Length(), 0.5f);
  EXPECT_LT(plane_body->AngularVelocity().Length(), 0.5f);
  EXPECT_LT(flight->Speed(), 5.0f);
  if (GetParam().sea) {
    EXPECT_LT(plane.Position().y, 0.0f) << "it sank";
    EXPECT_GT(plane.Position().y, kSeaFloor - 5.0f) << "and came to rest on the sea floor";
  }
  EXPECT_TRUE(host.calls.empty()) << "a downed plane fires nothing";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PlaneCrashTest,
                         ::testing::Values(CrashCase{"sea", true}, CrashCase{"ground", false}),
                         [](const ::testing::TestParamInfo<CrashCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kestrel::game
