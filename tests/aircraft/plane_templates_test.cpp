// The shipped plane templates, loaded and copied the way the game does it: through the resource
// cache into a running world. Each carries the parts that flight, weapons, effects and cameras
// look up, stays off the ground layers, and the shop and flight numbers climb with the plane
// number. A picture of all fifteen planes is kept in the test output for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "aircraft/aircraft_kinds.h"
#include "aircraft/airframe.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_effects_jet_vfx.h"
#include "aircraft/flight_kinds.h"
#include "aircraft/vehicle.h"
#include "aircraft/vehicle_cameras.h"
#include "core/core_data_assets.h"
#include "core/vehicle_tuning_parts.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera_view.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "support/flight_fixture.h"
#include "support/model_picture.h"
#include "support/offscreen_gl.h"
#include "support/plane_kinds.h"
#include "weapons/weapon_controller.h"

namespace kestrel::game {
namespace {

// Plane numbers run from 0 to 14, so loops stop before this value. It also fixes the row count
// expected in the table and the column width in the row picture, so adding a plane touches those
// checks too.
constexpr int kPlanes = 15;
constexpr int kEnemies = 5;
// Layers are bit numbers, not masks: a test shifts them before comparing with a layer mask, and
// compares them directly with Layer().
constexpr int kGroundLayer = 10;
constexpr int kSolidLayer = 13;

std::string PlanePath(int n) {
  return "Planes/plane" + std::to_string(n);
}
// The result is a lookup key, so its spelling has to match the asset path letter for letter.
std::string EnemyPath(int n) {
  return "Enemies/Enemy_Planes/eneymy_plane" + std::to_string(n);
}

// Parts that the flight model, weapons, effects and the aircraft record find by name under the
// plane's visible body.
const char* const kBodyParts[] = {"aileron_l",
                                  "aileron_r",
                                  "elevator_l",
                                  "elevator_r",
                                  "rudder0",
                                  "brakeFlap_l0",
                                  "brakeFlap_l1",
                                  "brakeFlap_r0",
                                  "brakeFlap_r1",
                                  "landing_gear_down",
                                  "landing_gear_up",
                                  "Exhaust0",
                                  "missile_spawn_l",
                                  "missile_spawn_r",
                                  "Muzzle",
                                  "Cockpit",
                                  "Cockpit/Pilot",
                                  "CockpitCap",
                                  "CockpitCap/Windshield",
                                  "CockpitCap/WindshieldRain",
                                  "Crashed"};

// Visits the root first, then goes depth first through each child's whole subtree, so a parent is
// seen before its children. The visitor cannot stop the walk: returning from it ends just that one
// visit.
void ForEachObject(const Object& root, const std::function<void(const Object&)>& visit) {
  visit(root);
  for (const Object* child : root.Children()) {
    ForEachObject(*child, visit);
  }
}

class PlaneTemplatesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the component kinds are registered before a
  // template is loaded. A derived fixture that declares its own version hides this one and has to
  // call it.
  static void SetUpTestSuite() { kestrel::testing::RegisterPlaneKinds(); }

  // Instantiate takes a position and a rotation but no world, so the current world is set here,
  // before a test body can spawn anything. The asset root likewise has to be in place before the
  // first Load.
  PlaneTemplatesTest() {
    world.MakeCurrent();
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }
  // The test's own references go first, then the cache. Both steps run in the destructor body,
  // while the world and the physics world still exist, because members are destroyed only after
  // it.
  ~PlaneTemplatesTest() override {
    templates.clear();
    Resources::Clear();
  }

  // Loads and copies a template, failing the test on any warning or error on the way.
  Object* Spawn(const std::string& path, Vector3 position = Vector3::Zero(),
                const Quaternion& rotation = Quaternion::Identity()) {
    // The capture starts before the load, so complaints from both loading and copying are caught.
    LogCapture capture;
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    if (!file || !file->Root()) {
      ADD_FAILURE() << path << " does not load";
      return nullptr;
    }
    // Holding the file here keeps the template alive until the fixture is torn down, whatever the
    // cache does with its own reference.
    templates.push_back(file);
    Object* copy = file->Instantiate(position, rotation);
    // A warning fails the test but the copy is still returned, so the caller can go on to find
    // more faults in the same plane. A null copy adds no failure here, which is why callers assert
    // on the result.
    for (const LogLine& line : capture.Lines()) {
      if (line.level >= LogLevel::kWarning) {
        ADD_FAILURE() << path << ": " << line.text;
      }
    }
    return copy;
  }

  // Declaration order matters: physics is built from a reference to the world, so the world must
  // come first, and it is then also destroyed last. Spawned copies stay in this world until the
  // test ends, unless a test destroys them.
  World world;
  PhysicsWorld physics{world};
  std::vector<std::shared_ptr<TemplateFile>> templates;
};

// A failed ASSERT ends the whole test at that plane, while a failed EXPECT lets the remaining
// checks run. ASSERT is therefore used mainly where later lines would dereference the value.
TEST_F(PlaneTemplatesTest, EveryPlaneCarriesThePartsAndLinksItsBehavioursLookUp) {
  for (int n = 0; n < kPlanes; ++n) {
    SCOPED_TRACE(PlanePath(n));
    Object* plane = Spawn(PlanePath(n));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->Tag(), "Player");
    const Object* body = plane->FindChild("Body");
    ASSERT_NE(body, nullptr);
    // A name with a slash is a path below the body: "Cockpit/Pilot" asks for Pilot under Cockpit,
    // not for a direct child.
    for (const char* part : kBodyParts) {
      EXPECT_NE(body->FindChild(part), nullptr) << part;
    }

    const Vehicle* vehicle = plane->GetComponent<Vehicle>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->veh_id, n);
    EXPECT_EQ(vehicle->flightController.Get(), plane->GetComponent<FlightController>());
    EXPECT_EQ(vehicle->vehicleCameras.Get(), plane->GetComponent<VehicleCameras>());
    // Comparing pointers proves that the link leads to this copy's own body. A link left pointing
    // into the template, or at another plane's body, would be set and yet fail here.
    EXPECT_EQ(vehicle->gameObject_Pivot.Get(), body);
    EXPECT_EQ(vehicle->pivotCockpitCap.Get(), body->FindChild("CockpitCap"));
    EXPECT_EQ(vehicle->windshield_normal.Get(), body->FindChild("CockpitCap/Windshield"));
    // These links are checked just for being set; which object each one leads to is not compared.
    for (const ObjectHandle* link :
         {&vehicle->ShadowShowroom, &vehicle->pivot_3darrows, &vehicle->pivot_3darrows_ext,
          &vehicle->pivot_3darrows_int, &vehicle->particles_waterTrail,
          &vehicle->particles_waterSplash, &vehicle->waterTrail_effect,
          &vehicle->effects_damage_low, &vehicle->effects_damage_big, &vehicle->gameObject_Crashed,
          &vehicle->gameObject_Audios, &vehicle->gameObject_Interior, &vehicle->pilot,
          &vehicle->fake_pilot_pos, &vehicle->windshieldRain_object}) {
      EXPECT_TRUE(*link);
    }
    ASSERT_EQ(vehicle->main_renderers.size(), 1u);
    EXPECT_TRUE(vehicle->main_renderers[0]);
    EXPECT_TRUE(vehicle->windshieldRain_mesh);
    // The garage and the plane read the same tuning table.
    EXPECT_EQ(vehicle->vehicleTuningParts,
              Resources::Load<VehicleTuningParts>("data/Tuning/plane" + std::to_string(n)));

    const FlightController* flight = plane->GetComponent<FlightController>();
    EXPECT_EQ(flight->body_pivot.Get(), body);
    // Pairing each link with its expected name catches crossed links as well as empty ones:
    // aileron_l leading to the aileron_r object would be set, but would fail.
    const std::pair<const ObjectHandle*, const char*> surfaces[] = {
        {&flight->aileron_l, "aileron_l"},
        {&flight->aileron_r, "aileron_r"},
        {&flight->elevator_l, "elevator_l"},
        {&flight->elevator_r, "elevator_r"},
        {&flight->rudder0, "rudder0"},
        {&flight->brakeFlap_l0, "brakeFlap_l0"},
        {&flight->brakeFlap_l1, "brakeFlap_l1"},
        {&flight->brakeFlap_r0, "brakeFlap_r0"},
        {&flight->brakeFlap_r1, "brakeFlap_r1"},
        {&flight->landing_gear_down, "landing_gear_down"},
        {&flight->landing_gear_up, "landing_gear_up"}};
    for (const auto& [link, name] : surfaces) {
      EXPECT_EQ(link->Get(), body->FindChild(name)) << name;
    }
    const Airframe* airframe = body->GetComponent<Airframe>();
    ASSERT_NE(airframe, nullptr);
    // Equality checks both directions. With tails == 2 the second rudder must be linked, and with
    // any other count it must be empty, so a leftover link fails as well. The second jet effect
    // follows the engine count in the same way.
    EXPECT_EQ(static_cast<bool>(flight->rudder1), airframe->tails == 2);
    EXPECT_EQ(static_cast<bool>(flight->jetVFX2), airframe->engines == 2);
    ASSERT_TRUE(flight->jetVFX);
    EXPECT_EQ(&flight->jetVFX->GetObject(), body->FindChild("Exhaust0"));
    EXPECT_TRUE(flight->wing_vapor_l && flight->wing_vapor_r && flight->mid_vapor_l &&
                flight->mid_vapor_r);
    EXPECT_TRUE(flight->colliders);
    // The whole mask is compared: bits 10 and 13 give 1024 + 8192 = 9216. One extra layer fails
    // just as a missing one does.
    EXPECT_EQ(flight->groundCheck_layers, (1u << kGroundLayer) | (1u << kSolidLayer));
    ASSERT_TRUE(flight->audio_engine);
    ASSERT_NE(flight->audio_engine->clip, nullptr);
    EXPECT_TRUE(flight->audio_engine->loop);
    for (const Handle<AudioSource>* source :
         {&flight->audio_low_altitude, &flight->audio_warning, &flight->audio_low_speed}) {
      ASSERT_TRUE(*source);
      EXPECT_NE((*source)->clip, nullptr);
    }

    // The weapons: both pylons and the muzzle on the body, an aim that never meets the plane
    // itself, and the gun and warning sounds held for as long as they are wanted.
    const auto* weapons = plane->GetComponent<game::WeaponController>();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(vehicle->weaponController.Get(), weapons);
    EXPECT_EQ(weapons->vehicle.Get(), vehicle);
    EXPECT_EQ(weapons->flightController.Get(), flight);
    EXPECT_EQ(weapons->missile_spawn_l.Get(), body->FindChild("missile_spawn_l"));
    EXPECT_EQ(weapons->missile_spawn_r.Get(), body->FindChild("missile_spawn_r"));
    EXPECT_EQ(weapons->machinegun_transform.Get(), body->FindChild("Muzzle"));
    // The plane's own layer must have its bit clear in the mask, while the two checks after it
    // need their bits set; other layers may be either way. Layer 9, for example, is tested as 512.
    EXPECT_EQ(weapons->hitLayers & (1u << plane->Layer()), 0u);
    EXPECT_NE(weapons->hitLayers & (1u << kGroundLayer), 0u);
    EXPECT_NE(weapons->hitLayers & (1u << 9), 0u) << "the enemy planes' layer";
    for (const Handle<AudioSource>* source :
         {&weapons->audio_machinegun, &weapons->audio_missilealert}) {
      ASSERT_TRUE(*source);
      EXPECT_NE((*source)->clip, nullptr);
      EXPECT_TRUE((*source)->loop);
      // With play_on_enable off, a plane does not start these looping sounds merely by being
      // spawned.
      EXPECT_FALSE((*source)->play_on_enable);
    }

    const VehicleCameras* cameras = plane->GetComponent<VehicleCameras>();
    for (const ObjectHandle* mount :
         {&cameras->interiorCamera, &cameras->topCamera, &cameras->frontCamera,
          &cameras->extCameraPlacement, &cameras->extCameraPivot, &cameras->CameraLookAtPoint,
          &cameras->interiorMesh, &cameras->exteriorMesh, &cameras->human_mesh}) {
      EXPECT_TRUE(*mount);
    }

    const RigidBody* rigid = plane->GetComponent<RigidBody>();
    ASSERT_NE(rigid, nullptr);
    EXPECT_TRUE(rigid->never_sleep);
    EXPECT_GT(rigid->Mass(), 100.0f);
  }
}

// The chase view sits on CameraLookAtPoint facing its way: it must be behind and above the plane
// with the plane in sight, and swing round the plane when the view turns the placement pivot.
TEST_F(PlaneTemplatesTest, TheChaseViewSitsBehindAndAboveThePlaneAndOrbitsRoundIt) {
  // Planes spawn at the origin without rotation, so world coordinates read directly as offsets
  // from the plane: negative z is behind it and positive y is above it. Earlier planes stay at the
  // same spot, which does not matter because no frame is stepped.
  for (int n = 0; n < kPlanes; ++n) {
    SCOPED_TRACE(PlanePath(n));
    Object* plane = Spawn(PlanePath(n));
    ASSERT_NE(plane, nullptr);
    const VehicleCameras* mounts = plane->GetComponent<VehicleCameras>();
    ASSERT_NE(mounts, nullptr);
    Object* look = mounts->CameraLookAtPoint.Get();
    Object* placement = mounts->extCameraPlacement.Get();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(placement, nullptr);
    // The orbit depends on this parentage: turning the placement pivot moves the view point only
    // if that point hangs below it.
    EXPECT_TRUE(look->IsChildOf(*placement));

    // This is a reference, so the reads after the pivot is turned see the new pose.
    const Transform& eye = look->GetTransform();
    EXPECT_LT(eye.Position().z, -8.0f) << "behind the plane";
    EXPECT_GT(eye.Position().y, 1.0f) << "above it";
    // The dot product of two unit vectors is the cosine of the angle between them, so a larger
    // value means a smaller angle. The limit is cos 20°, about 0.94. An eye at (0, 3, -12) facing
    // straight along z gives 0.97, about 14 degrees off, and passes.
    const Vector3 to_plane = (plane->GetTransform().Position() - eye.Position()).Normalized();
    EXPECT_GT(Vector3::Dot(to_plane, eye.Forward()), std::cos(20.0f * 3.14159265f / 180.0f))
        << "the plane is near the middle of the picture";

    // Taken before the pivot turns, as the reference for both checks that follow.
    const float distance = (eye.Position() - plane->GetTransform().Position()).Length();
    // A quarter turn about y trades z for x. An eye at (0, 3, -12) ends with |x| = 12 against a
    // limit of 0.8 * 12.37 = 9.9. The distance stays the same only if the pivot's axis passes
    // through the plane's origin, so an off-centre pivot fails the second check.
    placement->GetTransform().SetLocalEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    EXPECT_GT(std::abs(eye.Position().x), 0.8f * distance) << "a quarter turn swings it aside";
    EXPECT_NEAR((eye.Position() - plane->GetTransform().Position()).Length(), distance, 1e-3f)
        << "at the same distance";
  }
}

TEST_F(PlaneTemplatesTest, NoPlaneOrEnemyIsOnTheGroundLayers) {
  std::vector<std::string> paths;
  for (int n = 0; n < kPlanes; ++n) {
    paths.push_back(PlanePath(n));
  }
  for (int n = 0; n < kEnemies; ++n) {
    paths.push_back(EnemyPath(n));
  }
  for (const std::string& path : paths) {
    Object* plane = Spawn(path);
    ASSERT_NE(plane, nullptr) << path;
    // The whole tree is walked because one child on a wrong layer is enough to matter: these two
    // layers are the ones in the flight controller's ground check mask, so such a part could be
    // taken for ground.
    ForEachObject(*plane, [&](const Object& object) {
      EXPECT_NE(object.Layer(), kGroundLayer) << path << " " << object.Name();
      EXPECT_NE(object.Layer(), kSolidLayer) << path << " " << object.Name();
    });
  }
}

TEST_F(PlaneTemplatesTest, EnemiesAreTaggedBodiesWithAnAirframeAndColliders) {
  for (int n = 0; n < kEnemies; ++n) {
    SCOPED_TRACE(EnemyPath(n));
    Object* enemy = Spawn(EnemyPath(n));
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->Tag(), "Enemy");
    // An enemy must not carry the player's Vehicle component; its root is known by its tag and its
    // rigid body.
    EXPECT_EQ(enemy->GetComponent<Vehicle>(), nullptr);
    ASSERT_NE(enemy->GetComponent<RigidBody>(), nullptr);
    const Object* colliders = enemy->FindChild("Colliders");
    ASSERT_NE(colliders, nullptr);
    // The child that holds the colliders needs the tag as well as the root, since a tag belongs to
    // a single object.
    EXPECT_EQ(colliders->Tag(), "Enemy");
    EXPECT_GE(colliders->GetComponents<Collider>().size(), 1u);
    const Airframe* airframe = enemy->GetComponentInChildren<Airframe>();
    ASSERT_NE(airframe, nullptr);
    ASSERT_NE(airframe->BodyMesh(), nullptr);
    EXPECT_GT(airframe->BodyMesh()->IndexCount(), 0u);
  }
}

TEST_F(PlaneTemplatesTest, PricesStatsAndFlightValuesClimbWithThePlaneNumber) {
  // The pointers stay valid through the comparisons because the spawned planes remain in the
  // fixture's world.
  std::vector<const Vehicle*> vehicles;
  std::vector<const FlightController*> flights;
  for (int n = 0; n < kPlanes; ++n) {
    Object* plane = Spawn(PlanePath(n));
    ASSERT_NE(plane, nullptr);
    vehicles.push_back(plane->GetComponent<Vehicle>());
    flights.push_back(plane->GetComponent<FlightController>());
  }
  // Starts at 1 because each plane is compared with the one before it, which makes 14 pairs for 15
  // planes. Comparing neighbours is enough to prove the order of the whole range.
  for (int n = 1; n < kPlanes; ++n) {
    SCOPED_TRACE("plane " + std::to_string(n));
    const Vehicle& a = *vehicles[static_cast<size_t>(n - 1)];
    const Vehicle& b = *vehicles[static_cast<size_t>(n)];
    EXPECT_LT(a.price_credits, b.price_credits);
    EXPECT_LT(a.price_coins, b.price_coins);
    // Neighbours may share a tier, so equality is allowed here; the other values must rise
    // strictly.
    EXPECT_LE(a.info_tier, b.info_tier);
    EXPECT_LT(a.info_speed, b.info_speed);
    EXPECT_LT(a.info_agility, b.info_agility);
    EXPECT_LT(a.info_power, b.info_power);
    EXPECT_LT(a.info_armor, b.info_armor);
    EXPECT_LT(a.info_overall, b.info_overall);
    const FlightController& fa = *flights[static_cast<size_t>(n - 1)];
    const FlightController& fb = *flights[static_cast<size_t>(n)];
    EXPECT_LT(fa.power, fb.power);
    EXPECT_LT(fa.maxSpeed, fb.maxSpeed);
    EXPECT_LT(fa.minSpeed, fb.minSpeed);
    EXPECT_LT(fa.maxAngularVelocity_x, fb.maxAngularVelocity_x);
    EXPECT_LT(fa.maxAngularVelocity_z, fb.maxAngularVelocity_z);
  }
  // The displayed top speed is three times the capped speed.
  for (int n = 0; n < kPlanes; ++n) {
    // The tolerance applies after the multiplication: a maxSpeed of 123.4 gives 370.2, so a
    // displayed 370 would fail by 0.2. Changing one value therefore means changing the other with
    // it.
    EXPECT_NEAR(flights[static_cast<size_t>(n)]->maxSpeed * 3.0f,
                vehicles[static_cast<size_t>(n)]->info_speed, 0.1f);
  }
}

TEST_F(PlaneTemplatesTest, TheTableGivesEveryPlaneFullHealthForTheWeapons) {
  std::ifstream in(std::string(KESTREL_ASSET_DIR) + "/tables/planes.json");
  ASSERT_TRUE(in.good());
  const nlohmann::json table = nlohmann::json::parse(in);
  const auto& columns = table.at("plane_columns");
  // The column is found by its heading, so columns can be reordered without touching this test. If
  // "health" were the fourth heading, its index would be 3, and index 3 would be read from each
  // row.
  const auto health = std::find(columns.begin(), columns.end(), "health");
  ASSERT_NE(health, columns.end());
  const auto column = static_cast<size_t>(health - columns.begin());
  // Without the row count, an empty table would pass the loop below without checking anything.
  ASSERT_EQ(table.at("planes").size(), static_cast<size_t>(kPlanes));
  for (const auto& row : table.at("planes")) {
    EXPECT_EQ(row.at(column).get<int>(), 100) << row.at(0);
  }
}

TEST_F(PlaneTemplatesTest, MeshesAreBuiltWithBoundsThatMatchTheirColliders) {
  for (int n = 0; n < kPlanes; ++n) {
    SCOPED_TRACE(PlanePath(n));
    Object* plane = Spawn(PlanePath(n));
    ASSERT_NE(plane, nullptr);
    const Airframe* airframe = plane->GetComponentInChildren<Airframe>();
    ASSERT_NE(airframe, nullptr);
    const Vector3 size = airframe->BodyMesh()->LocalBounds().Size();
    // The span may differ by 5 percent either way: a wing_span of 10 accepts 9.5 to 10.5.
    EXPECT_NEAR(size.x, airframe->wing_span, 0.05f * airframe->wing_span);
    // The mesh may be longer than the nominal fuselage but not shorter: a fuselage_length of 15
    // accepts 15 to 16.8.
    EXPECT_GE(size.z, airframe->fuselage_length);
    EXPECT_LE(size.z, 1.12f * airframe->fuselage_length);
    EXPECT_LT(size.y, size.x);
    ForEachObject(*plane, [&](const Object& object) {
      if (const MeshRenderer* renderer = object.GetComponent<MeshRenderer>()) {
        // Inside the lambda a failed ASSERT returns from this visit alone. It keeps the null mesh
        // from being dereferenced below, while the walk goes on to the next object.
        ASSERT_NE(renderer->mesh, nullptr) << object.Name();
        EXPECT_GT(renderer->mesh->IndexCount(), 0u) << object.Name();
        EXPECT_NE(renderer->SharedMaterial(), nullptr) << object.Name();
      }
    });
  }
}

TEST_F(PlaneTemplatesTest, PlanesRunFramesWithoutComplaint) {
  FrameStepper stepper(world);
  for (int n = 0; n < kPlanes; ++n) {
    // Planes stand 30 apart at height 500 and the enemies at 600, so the origins of no two
    // aircraft coincide when physics starts to run.
    ASSERT_NE(Spawn(PlanePath(n), Vector3(30.0f * n, 500.0f, 0.0f)), nullptr);
  }
  for (int n = 0; n < kEnemies; ++n) {
    ASSERT_NE(Spawn(EnemyPath(n), Vector3(30.0f * n, 600.0f, 0.0f)), nullptr);
  }
  // Started after the spawns, so it covers just the stepped frames. Only errors are counted,
  // whereas Spawn also fails on warnings.
  LogCapture capture;
  stepper.Step(3, 0.02);
  EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u);
}

TEST_F(PlaneTemplatesTest, TheTrainerTheMidfieldAndTheHeaviestFlyOnTheirNumbers) {
  MemoryPreferenceStore store;
  // The store is a local, so the global pointer to it has to be cleared again before this function
  // ends.
  Prefs::SetCurrent(&store);
  // Play runs, from an air start.
  kestrel::testing::FlightRecord record;
  auto* gameplay =
      world.CreateObject("MainGameplay").AddComponent<kestrel::testing::FakeGameplay>();
  // The fake keeps a pointer to the local record, which therefore has to outlive every frame
  // stepped below.
  gameplay->record = &record;
  PlayState::global_go = true;
  constexpr double kStep = 0.025;
  // The fixed step equals the frame step, so frames and physics steps advance together and times
  // follow from frame counts: 120 * 0.025 = 3 seconds and 40 * 0.025 = 1 second.
  world.Time().SetFixedStep(kStep);
  FrameStepper stepper(world);
  for (int n : {0, 7, 14}) {
    SCOPED_TRACE(PlanePath(n));
    Object* plane = Spawn(PlanePath(n), Vector3(0.0f, 1500.0f, 0.0f));
    ASSERT_NE(plane, nullptr);
    FlightController* flight = plane->GetComponent<FlightController>();
    // The gameplay link is set before Init so that it is there when Init runs; the throttle is
    // opened afterwards, so Init cannot overwrite it.
    flight->main = gameplay;
    flight->Init();
    flight->throttleInput = 1.0f;
    stepper.Step(120, kStep);
    // Three seconds of full throttle from the air-start speed.
    EXPECT_GT(flight->currSpeed, 0.5f * flight->maxSpeed);

    // The throttle stays open while the pitch is held for one second. The turn rate must then lie
    // within 20 percent of the plane's own limit, so a limit of 1.0 accepts 0.8 to 1.2. The
    // absolute value leaves the turning direction out of the check.
    flight->pitchInput = 1.0f;
    stepper.Step(40, kStep);
    const Vector3 turning = plane->GetComponent<RigidBody>()->AngularVelocity();
    EXPECT_GT(std::abs(turning.x), 0.8f * flight->maxAngularVelocity_x);
    EXPECT_LT(std::abs(turning.x), 1.2f * flight->maxAngularVelocity_x);
    // The next plane spawns at the same point, so this one is destroyed and a frame is run before
    // the loop goes on.
    world.Destroy(plane);
    stepper.Step(1, kStep);
  }
  // The play state and the preferences are global, so they are put back for the tests that follow.
  PlayState::Reset();
  Prefs::SetCurrent(nullptr);
}

// The picture: planes 0 to 14 from left to right, noses up the screen, seen from above and a
// little behind, on the offscreen software renderer.
class PlanePictureTest : public PlaneTemplatesTest {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base version, so the call is needed to register the component kinds
    // when only the picture tests are run.
    PlaneTemplatesTest::SetUpTestSuite();
    // One device serves the whole suite. It may be null where no offscreen GL is available, so a
    // test has to check it before calling Picture, which dereferences it.
    device_ = testing::OpenOffscreenGl(160, 90);
  }
  static void TearDownTestSuite() { device_.reset(); }

  // Every shown renderer of a plane, as the renderer draws it.
  static void Collect(const Object& plane, std::vector<DrawItem>& items) {
    // Items are appended, so several planes can be gathered into one list by repeated calls.
    ForEachObject(plane, [&](const Object& object) {
      const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
      // An object can be hidden by an inactive parent, so the state through the hierarchy is what
      // counts here.
      if (!renderer || !renderer->mesh || !object.ActiveInHierarchy()) {
        return;
      }
      DrawItem item;
      // The item borrows the mesh from the renderer, so the plane must stay alive until the
      // picture is drawn. The matrix is taken now, and moving the plane later would not change the
      // item.
      item.mesh = renderer->mesh.get();
      item.material = renderer->MaterialFor(0);
      item.object_to_world = object.GetTransform().LocalToWorld();
      item.world_bounds = renderer->WorldBounds();
      items.push_back(item);
    });
  }

  // A 1280 x 720 picture against a plain sky, kept as planes/<name>.png.
  static std::optional<Image> Picture(CameraView view, const std::vector<DrawItem>& items,
                                      const std::string& name) {
    return kestrel::testing::ModelPicture(*device_, std::move(view), items,
                                          Color{0.55f, 0.68f, 0.8f, 1.0f}, 500.0f, "planes", name);
  }
  static int Drawn(const Image& image, int x0, int y0, int x1, int y1) {
    return kestrel::testing::DrawnPixels(image, x0, y0, x1, y1, 4);
  }

  static inline std::unique_ptr<GraphicsDevice> device_;
};

TEST_F(PlanePictureTest, AllFifteenPlanesInARow) {
  if (!device_) {
    GTEST_SKIP() << "no offscreen GL device here";
  }
  constexpr float kSpacing = 16.0f;
  std::vector<DrawItem> items;
  for (int n = 0; n < kPlanes; ++n) {
    // Centres the row on x = 0: (n - 7) * 16 puts plane 0 at -112, plane 7 at 0 and plane 14 at
    // 112.
    const float x = (n - 0.5f * (kPlanes - 1)) * kSpacing;
    Object* plane = Spawn(PlanePath(n), Vector3(x, 0.0f, 0.0f));
    ASSERT_NE(plane, nullptr);
    Collect(*plane, items);
  }
  CameraView view;
  view.orthographic = true;
  // This is half the height of the view: 0.5 * 15 * 16 * 720 / 1280 = 67.5. At 16:9 the half width
  // is then 120, which leaves 8 units outside the centres of the end planes.
  view.orthographic_size = 0.5f * kPlanes * kSpacing * 720.0f / 1280.0f;
  // Position and pitch belong together: looking down at 60 degrees from height 120, the view axis
  // reaches y = 0 about 69 units ahead, at z near -1, so the row lies across the middle of the
  // picture. Changing one without the other moves the planes out of the rows counted below.
  view.position = Vector3(0.0f, 120.0f, -70.0f);
  view.rotation = Quaternion::Euler(60.0f, 0.0f, 0.0f);
  std::optional<Image> image = Picture(view, items, "all_planes");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 1280);
  ASSERT_EQ(image->height, 720);

  // Integer division gives 85 pixels, close to the 85.3 between neighbouring planes, so plane n
  // falls in column n. The last 5 pixels on the right are not counted.
  const int column = 1280 / kPlanes;
  for (int n = 0; n < kPlanes; ++n) {
    EXPECT_GT(Drawn(*image, n * column, 200, (n + 1) * column, 520), 40) << "plane " << n;
  }
}

// A closer look for a person: the trainer, a canard delta, the stealth fighter and the largest
// enemy, from the front quarter.
TEST_F(PlanePictureTest, FourPlanesUpClose) {
  if (!device_) {
    GTEST_SKIP() << "no offscreen GL device here";
  }
  const std::string paths[] = {PlanePath(0), PlanePath(7), PlanePath(14), EnemyPath(4)};
  std::vector<DrawItem> items;
  for (int i = 0; i < 4; ++i) {
    // The planes stand at x = -36, -12, 12 and 36. A yaw of 180 would turn the noses straight at
    // the camera, which looks along positive z; the other 30 degrees show them at an angle.
    Object* plane = Spawn(paths[i], Vector3(-36.0f + 24.0f * i, 0.0f, 0.0f),
                          Quaternion::Euler(0.0f, 210.0f, 0.0f));
    ASSERT_NE(plane, nullptr);
    Collect(*plane, items);
  }
  CameraView view;
  view.field_of_view = 40.0f;
  view.position = Vector3(0.0f, 22.0f, -62.0f);
  view.rotation = Quaternion::Euler(18.0f, 0.0f, 0.0f);
  std::optional<Image> image = Picture(view, items, "four_planes_close");
  ASSERT_TRUE(image);
  for (int i = 0; i < 4; ++i) {
    // The picture is cut into four strips of 320 pixels, one for each plane in the order of paths.
    // The threshold proves that something was drawn there; how it looks is left to a person.
    EXPECT_GT(Drawn(*image, i * 320, 160, (i + 1) * 320, 560), 100) << paths[i];
  }
}

}  // namespace
}  // namespace kestrel::game
