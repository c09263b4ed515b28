/*
 * Checks when a plane raises dust from the ground below it: the graphics tier must be high enough,
 * the plane must be flying low, and the surface must be on the ground layer. Init makes the
 * emitter under the pivot from a dormant template, and later frames move it and start or stop its
 * particles. The tests set the plane's height by hand and step a few frames before looking.
 */
#include "platform/anim/particle_system.h"
#include "platform/physics/collider.h"
#include "vehicle_test_support.h"

namespace kestrel::game::testing {
namespace {

class VehicleDustTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    Object& dust = world.CreateDormantObject("UnderSmokeEmitter");
    dust.AddComponent<ParticleSystem>();
    vehicle_->undesmokeParticleEmitterTemplate = dust.Handle();
    // Held in the air where the test puts it.
    body_->SetKinematic(true);
  }
  // The device range is static and outlives the fixture, so it is put back to 0 for the next test.
  void TearDown() override {
    Settings::SetDeviceRange(0);
    VehicleTest::TearDown();
  }

  // Null when Init made no emitter.
  Object* Emitter() const { return pivot_->FindChild("UnderSmokeEmitter"); }

  // The box is 2 high and centred at y = -1, so its top surface lies at y = 0.
  void Ground(int layer) {
    Object& ground = world.CreateObject("Ground");
    ground.SetLayer(layer);
    ground.GetTransform().SetPosition(Vector3(0, -1, 0));
    ground.AddComponent<BoxCollider>()->size = Vector3(100, 2, 100);
  }
};

TEST_F(VehicleDustTest, LowGraphicsTiersMakeNoDust) {
  Settings::SetDeviceRange(1);
  vehicle_->Init(Vehicle::kModeFlown);
  EXPECT_EQ(Emitter(), nullptr);
}

TEST_F(VehicleDustTest, DustPlaysOnTheGroundUnderALowFlyingPlane) {
  Settings::SetDeviceRange(2);
  Ground(Vehicle::kGroundLayer);
  vehicle_->Init(Vehicle::kModeFlown);
  Object* emitter = Emitter();
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->GetTransform().LocalPosition(), Vector3(0, -15, 7));
  ParticleSystem* dust = emitter->GetComponent<ParticleSystem>();
  ASSERT_NE(dust, nullptr);
  stepper.Step();
  EXPECT_FALSE(dust->IsPlaying()) << "stopped until the plane is over the ground";

  flight_->isFlying = true;
  plane_->GetTransform().SetPosition(Vector3(0, 10, 0));
  stepper.Step(3);
  EXPECT_TRUE(dust->IsPlaying());
  // Down on the ground below, in the pivot's space; x and z kept.
  const Vector3 local = emitter->GetTransform().LocalPosition();
  // The plane is at y = 10 and the ground's top at 0, so the emitter sits 10 below the pivot.
  EXPECT_NEAR(local.y, -10.0f, 1e-3f);
  EXPECT_EQ(local.x, 0.0f);
  EXPECT_EQ(local.z, 7.0f);

  // Still flying, but 40 up is too high for dust.
  plane_->GetTransform().SetPosition(Vector3(0, 40, 0));
  stepper.Step(3);
  EXPECT_FALSE(dust->IsPlaying());

  plane_->GetTransform().SetPosition(Vector3(0, 10, 0));
  stepper.Step(3);
  ASSERT_TRUE(dust->IsPlaying());
  // Same height as the passing case, so only the flying flag can stop the dust.
  flight_->isFlying = false;
  stepper.Step(3);
  EXPECT_FALSE(dust->IsPlaying());
}

TEST_F(VehicleDustTest, OtherLayersRaiseNoDust) {
  Settings::SetDeviceRange(3);
  // Same box and height as in the playing case; only the layer differs.
  Ground(4);
  vehicle_->Init(Vehicle::kModeFlown);
  flight_->isFlying = true;
  plane_->GetTransform().SetPosition(Vector3(0, 10, 0));
  stepper.Step(3);
  ASSERT_NE(Emitter(), nullptr);
  EXPECT_FALSE(Emitter()->GetComponent<ParticleSystem>()->IsPlaying());
}

}  // namespace
}  // namespace kestrel::game::testing
