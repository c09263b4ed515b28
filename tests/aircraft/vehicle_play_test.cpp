/*
 * Puts one vehicle through the events of play: crashes, water, battle respawns, damage smoke, sea
 * spray, the fly-away copy, the canopy and the arrow pivot. The tests call the vehicle's handlers
 * directly or change health, height and map, and step the world where the effect needs frames.
 * Results are read from which objects are active, what the host record and fake weapons counted,
 * and how many explosions the pool spawned. The vehicle ignores further contacts once it has
 * crashed or is respawning, so the order of calls within a test matters.
 */
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/physics/collider.h"
#include "vehicle_test_support.h"

namespace kestrel::game::testing {
namespace {

class VehiclePlayTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    // The crash paths spawn from this pool, so the templates have to be in it before a test causes
    // a crash. The water impacts share the pool, which is why one spawn count serves both
    // explosions and splashes.
    for (const char* name : {"Explosion1", "Explosion2", "Explosion3", "Explosion12", "P_Fires005",
                             "Fire_Huge_Flames_01", "waterimpact0", "waterimpact1"}) {
      explosions().AddTemplate(world.CreateDormantObject(name));
    }
    audios_ = vehicle_->gameObject_Audios.Get();
    interior_ = vehicle_->gameObject_Interior.Get();
    // Contacts crash the vehicle only while it flies, so every test starts airborne and the parked
    // cases clear this themselves.
    flight_->isFlying = true;
    stepper.Step();
  }

  Pool& explosions() { return world.GetPools().Get("Explosions"); }

  // The collision keeps a pointer to an object held by the world, so it stays usable after this
  // returns.
  Collision HitOn(int layer) {
    Object& other = world.CreateObject("Other");
    other.SetLayer(layer);
    Collision collision;
    collision.object = &other;
    return collision;
  }

  Collider& WaterCollider(const char* tag = "Water") {
    Object& water = world.CreateObject("Sea");
    water.SetTag(tag);
    return *water.AddComponent<BoxCollider>();
  }

  Object* audios_ = nullptr;
  Object* interior_ = nullptr;
};

TEST_F(VehiclePlayTest, OnlyFlyingContactsWithGroundOrSolidsBeforeTheEndCrash) {
  struct Case {
    const char* what;
    int layer;
    bool flying;
    bool ended;
    bool crashes;
  };
  const Case cases[] = {
      {"ground", Vehicle::kGroundLayer, true, false, true},
      {"solid", Vehicle::kSolidLayer, true, false, true},
      {"another layer", 5, true, false, false},
      {"layer 0", 0, true, false, false},
      {"parked", Vehicle::kGroundLayer, false, false, false},
      {"after the end", Vehicle::kGroundLayer, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one vehicle and a crashed one ignores contacts, so the flag and the recorded
    // results are cleared. Otherwise the "solid" row would be swallowed by the "ground" crash
    // before it.
    vehicle_->crashed = false;
    host_->job_complete.clear();
    flight_->isFlying = c.flying;
    host_->win_or_fail = c.ended;
    vehicle_->OnCollisionEnter(HitOn(c.layer));
    EXPECT_EQ(vehicle_->crashed, c.crashes);
    EXPECT_EQ(host_->job_complete.size(), c.crashes ? 1u : 0u);
  }
}

TEST_F(VehiclePlayTest, AGroundCrashShowsTheWreckAndFailsTheMissionOnce) {
  vehicle_->OnCollisionEnter(HitOn(Vehicle::kGroundLayer));
  EXPECT_TRUE(vehicle_->crashed);
  ASSERT_EQ(host_->job_complete.size(), 1u);
  EXPECT_FALSE(host_->job_complete[0]);
  EXPECT_EQ(host_->crash_camera, 1);
  EXPECT_FALSE(pivot_->ActiveSelf());
  EXPECT_FALSE(audios_->ActiveSelf());
  EXPECT_FALSE(interior_->ActiveSelf());
  EXPECT_TRUE(crashed_->ActiveSelf());
  // The wreck is detached from the plane, not just switched on.
  EXPECT_EQ(crashed_->Parent(), nullptr);
  EXPECT_TRUE(body_->IsKinematic());
  EXPECT_EQ(explosions().SpawnedCount(), 3u);

  // A second solid contact and then water must add nothing: still one mission result and three
  // explosions.
  vehicle_->OnCollisionEnter(HitOn(Vehicle::kSolidLayer));
  vehicle_->OnTriggerEnter(WaterCollider());
  EXPECT_EQ(host_->job_complete.size(), 1u);
  EXPECT_EQ(explosions().SpawnedCount(), 3u);
}

TEST_F(VehiclePlayTest, AnAirCrashSpawnsOneOfTheThreeExplosions) {
  vehicle_->DestroyMe(false);
  // Only the count is checked, so it does not matter which of the explosions was picked.
  EXPECT_EQ(explosions().SpawnedCount(), 1u);
  EXPECT_TRUE(vehicle_->crashed);
}

TEST_F(VehiclePlayTest, WaterEndsTheMissionWithASplash) {
  // The two contacts that must be ignored come first, a wrong tag and then water after the mission
  // ended. A crash from either would hide whether the last contact works.
  vehicle_->OnTriggerEnter(WaterCollider("Untagged"));
  EXPECT_FALSE(vehicle_->crashed);

  host_->win_or_fail = true;
  vehicle_->OnTriggerEnter(WaterCollider());
  EXPECT_FALSE(vehicle_->crashed);
  host_->win_or_fail = false;

  vehicle_->OnTriggerEnter(WaterCollider());
  EXPECT_TRUE(vehicle_->crashed);
  EXPECT_FALSE(audios_->ActiveSelf());
  // The plane itself stays in view as it sinks.
  EXPECT_TRUE(pivot_->ActiveSelf());
  EXPECT_EQ(host_->crash_camera, 1);
  ASSERT_EQ(host_->job_complete.size(), 1u);
  EXPECT_FALSE(host_->job_complete[0]);
  EXPECT_EQ(explosions().SpawnedCount(), 1u);
}

TEST_F(VehiclePlayTest, BattleDeathsRespawnAfterTwoSecondsAtTheOwnSpawnPoint) {
  Settings::gameMode = Settings::GameModes::Multiplayer;
  Object& spawn = world.CreateObject("Spawn5");
  spawn.GetTransform().SetPose(Vector3(100, 500, -40), Quaternion::Euler(0, 90, 0));
  host_->respawn_point = spawn.Handle();
  sync_->spawn_point = 5;
  // Starts low so that the refill shows. One wings level makes armour 490 against a base of 390,
  // so health goes from 10 to 100 * 490 / 390, about 125.6.
  weapons_->health = 10.0f;
  SetLevel("tuning_wings_", 1);  // armour 390 + 100

  LogCapture capture;
  vehicle_->OnCollisionEnter(HitOn(Vehicle::kGroundLayer));
  EXPECT_FALSE(vehicle_->crashed);
  EXPECT_TRUE(vehicle_->respawn);
  EXPECT_EQ(host_->deaths, 1);
  EXPECT_EQ(host_->team_points, 1);
  EXPECT_EQ(host_->crash_camera, 1);
  EXPECT_TRUE(host_->respawning_shown);
  EXPECT_FLOAT_EQ(weapons_->health, 100.0f * 490.0f / 390.0f);
  EXPECT_EQ(capture.Count("DestroyAndRespawn called for vehicle ID: 3"), 1u);

  // A second death inside the guard is ignored, water included.
  vehicle_->OnTriggerEnter(WaterCollider());
  // Called directly as well, which shows that the guard sits in the respawn itself and not only in
  // the contact handlers.
  vehicle_->DestroyAndRespawn();
  EXPECT_EQ(host_->deaths, 1);
  EXPECT_EQ(capture.Count("On Water Enter"), 1u);

  // 0.25 has an exact binary form, so eight frames add up to 2 s without rounding. The respawn is
  // still pending at that point and completes on the ninth frame.
  stepper.Step(8, 0.25);  // exactly 2 s
  EXPECT_TRUE(vehicle_->respawn);
  EXPECT_EQ(host_->exterior_camera, 0);
  stepper.Step(1, 0.25);
  EXPECT_FALSE(vehicle_->respawn);
  EXPECT_EQ(host_->asked_spawn_point, 5);
  EXPECT_EQ(plane_->GetTransform().Position(), Vector3(100, 500, -40));
  EXPECT_FALSE(body_->IsKinematic());
  EXPECT_EQ(host_->exterior_camera, 1);
  EXPECT_FALSE(host_->respawning_shown);

  // The guard lifts with the respawn, so a new death counts again.
  vehicle_->DestroyAndRespawn();
  EXPECT_EQ(host_->deaths, 2);
}

TEST_F(VehiclePlayTest, DamageSmokeFollowsHealth) {
  Object* low = Child("SmokeLow", vehicle_->effects_damage_low);
  Object* big = Child("SmokeBig", vehicle_->effects_damage_big);
  struct Case {
    float health;
    bool low;
    bool big;
  };
  // The rows sit on both sides of each limit: 75 already shows the low smoke and 75.5 does not,
  // while 30 swaps it for the big one. The two are never on together.
  const Case cases[] = {{100, false, false}, {75.5f, false, false}, {75, true, false},
                        {31, true, false},   {30, false, true},     {0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    weapons_->health = c.health;
    stepper.Step();
    EXPECT_EQ(low->ActiveSelf(), c.low);
    EXPECT_EQ(big->ActiveSelf(), c.big);
  }
  // Nothing changes while play is not running.
  PlayState::global_go = false;
  // The last row left the big smoke on at health 0. Full health would clear it if the update still
  // ran, so its staying on shows that the update is skipped.
  weapons_->health = 100;
  stepper.Step();
  EXPECT_TRUE(big->ActiveSelf());
}

TEST_F(VehiclePlayTest, SprayAndWetGlassOnlyLowOverTheSeaMaps) {
  Object* trail = Child("Trail", vehicle_->particles_waterTrail);
  Object* splash = Child("Splash", vehicle_->particles_waterSplash);
  Object* effect = Child("TrailEffect", vehicle_->waterTrail_effect);
  Object* wet = Child("WetGlass", vehicle_->windshieldRain_object);
  wet->SetActive(false);
  auto wet_material = Material::Create("Kestrel/Lit");
  vehicle_->windshieldRain_material = wet_material;
  // With the plane at height 10 this offset alone would put the trail at height 5. Finding it at
  // 0.2 later shows that it is held at the sea surface instead.
  trail->GetTransform().SetLocalPosition(Vector3(3, -5, 8));
  // Held at the heights the test puts it.
  body_->SetKinematic(true);
  plane_->GetTransform().SetPosition(Vector3(0, 10, 0));

  host_->map_id = 1;
  stepper.Step(5);
  EXPECT_FALSE(wet->ActiveSelf());
  EXPECT_TRUE(trail->ActiveSelf());  // untouched away from the sea

  host_->map_id = 3;
  // The wetness builds up over time, so 3 s are run before it is expected above 0.9.
  stepper.Step(30, 0.1);
  EXPECT_TRUE(wet->ActiveSelf());
  EXPECT_GT(wet_material->GetFloat("_Wetness"), 0.9f);
  EXPECT_TRUE(trail->ActiveSelf() && splash->ActiveSelf() && effect->ActiveSelf());
  EXPECT_NEAR(trail->GetTransform().Position().y, 0.2f, 1e-4f);
  EXPECT_NEAR(splash->GetTransform().Position().y, 0.2f, 1e-4f);
  EXPECT_NEAR(splash->GetTransform().Position().x, trail->GetTransform().Position().x, 1e-4f);

  // At height 25 the spray goes off within a frame, but the glass dries gradually: the overlay
  // stays on until the wetness has faded to 0, here within 4 s.
  plane_->GetTransform().SetPosition(Vector3(0, 25, 0));
  stepper.Step();
  EXPECT_FALSE(trail->ActiveSelf() || splash->ActiveSelf() || effect->ActiveSelf());
  EXPECT_TRUE(wet->ActiveSelf());
  stepper.Step(40, 0.1);
  EXPECT_FALSE(wet->ActiveSelf());
  EXPECT_EQ(wet_material->GetFloat("_Wetness"), 0.0f);

  // In the rain the wet overlay stays on at any height.
  Settings::isRaining = true;
  // The plane is still at height 25, so the rain alone turns the overlay on. Map 2 keeps it off
  // even in the rain.
  host_->map_id = 0;
  stepper.Step();
  EXPECT_TRUE(wet->ActiveSelf());
  host_->map_id = 2;
  stepper.Step();
  EXPECT_FALSE(wet->ActiveSelf());
}

TEST_F(VehiclePlayTest, TheFlyAwayCopyStopsAndDrifts) {
  // This child is removed from the copy while its sibling "Gear" survives, so the pair shows that
  // the clean-up is selective.
  Object& dust = world.CreateObject("UnderSmoke_Emitter");
  dust.SetParent(pivot_, false);
  Object& keep = world.CreateObject("Gear");
  keep.SetParent(pivot_, false);
  Object& tilt = world.CreateObject("BodyPivot");
  tilt.SetParent(pivot_, false);
  tilt.GetTransform().SetLocalEulerAngles(Vector3(0, 0, 40));
  flight_->body_pivot = tilt.Handle();
  // Hidden beforehand, so that finding it active shows FailVehicle turning it back on.
  pivot_->SetActive(false);
  body_->SetVelocity(Vector3(0, 0, 50));
  plane_->GetTransform().SetEulerAngles(Vector3(10, 20, 30));

  vehicle_->FailVehicle();
  EXPECT_TRUE(vehicle_->failVehicle);
  EXPECT_TRUE(vehicle_->crashed);
  EXPECT_TRUE(pivot_->ActiveSelf());
  EXPECT_FALSE(crashed_->ActiveSelf() || audios_->ActiveSelf() || interior_->ActiveSelf());
  EXPECT_TRUE(body_->IsKinematic());
  EXPECT_EQ(body_->Velocity(), Vector3::Zero());
  EXPECT_EQ(pivot_->GetTransform().LocalPosition(), Vector3(0, 0, -20));
  EXPECT_EQ(tilt.GetTransform().LocalEulerAngles(), Vector3::Zero());
  EXPECT_EQ(plane_->GetTransform().EulerAngles(), Vector3::Zero());

  // The body is kinematic with zero velocity by now, so the earlier speed of 50 plays no part. The
  // plane covers 20 units along z in this 1 s, while the pivot moves forward from its -20 offset.
  stepper.Step(10, 0.1);
  EXPECT_EQ(plane_->GetComponent<FlightController>(), nullptr);
  EXPECT_EQ(plane_->GetComponent<FakeWeapons>(), nullptr);
  EXPECT_EQ(world.Find("UnderSmoke_Emitter"), nullptr);
  EXPECT_NE(world.Find("Gear"), nullptr);
  EXPECT_NEAR(plane_->GetTransform().Position().z, 20.0f, 1e-3f);
  EXPECT_GT(pivot_->GetTransform().LocalPosition().z, -20.0f);
}

TEST_F(VehiclePlayTest, AFailWhileParkedHasNoBodyToStop) {
  // The vehicle reaches the body through this handle. With it empty, FailVehicle must still
  // finish, and the plane's real body stays as it was.
  flight_->rb.Reset();
  flight_->isFlying = false;
  vehicle_->FailVehicle();
  EXPECT_TRUE(vehicle_->failVehicle);
  EXPECT_FALSE(body_->IsKinematic());
}

TEST_F(VehiclePlayTest, CanopyClosesAtOnceOrOverTime) {
  Object* hinge = Child("Canopy", vehicle_->pivotCockpitCap);
  hinge->GetTransform().SetLocalEulerAngles(Vector3(300, 10, 5));
  vehicle_->CloseCockpitCap(true);
  EXPECT_EQ(hinge->GetTransform().LocalEulerAngles(), Vector3::Zero());

  hinge->GetTransform().SetLocalEulerAngles(Vector3(300, 10, 5));
  vehicle_->CloseCockpitCap(false);
  stepper.Step();
  const Vector3 first = hinge->GetTransform().LocalEulerAngles();
  // From 300 the canopy turns up towards 360, not down through 180. Only x moves over time; y and
  // z are already 0 after the first frame.
  EXPECT_GT(first.x, 300.0f);  // the short way round, up through 360
  EXPECT_NEAR(first.y, 0.0f, 1e-3f);
  EXPECT_NEAR(first.z, 0.0f, 1e-3f);
  stepper.Step(600, 0.1);
  const float x = hinge->GetTransform().LocalEulerAngles().x;
  // The angle can settle on either side of the wrap, for example at 0.2 or 359.8, so both ends
  // count as closed.
  EXPECT_TRUE(x < 0.5f || x > 359.5f) << x;
}

TEST_F(VehiclePlayTest, ArrowPivotFollowsTheViewAndSoundsStop) {
  Object* arrows = Child("Arrows", vehicle_->pivot_3darrows);
  Object* ext = Child("ArrowsExt", vehicle_->pivot_3darrows_ext);
  Object* in = Child("ArrowsInt", vehicle_->pivot_3darrows_int);
  ext->GetTransform().SetLocalPosition(Vector3(0, 5, -10));
  in->GetTransform().SetLocalPosition(Vector3(0, 1, 2));
  vehicle_->AdjustPivot3DArrows(0);
  EXPECT_EQ(arrows->GetTransform().Position(), ext->GetTransform().Position());
  vehicle_->AdjustPivot3DArrows(2);
  EXPECT_EQ(arrows->GetTransform().Position(), in->GetTransform().Position());
  // Unknown view numbers, above and below the range, leave the pivot where view 2 put it.
  vehicle_->AdjustPivot3DArrows(3);
  vehicle_->AdjustPivot3DArrows(-7);
  EXPECT_EQ(arrows->GetTransform().Position(), in->GetTransform().Position());

  vehicle_->StopAllSounds();
  EXPECT_TRUE(flight_->stopSounds);
  EXPECT_EQ(weapons_->stop_sounds, 1);
}

}  // namespace
}  // namespace kestrel::game::testing
