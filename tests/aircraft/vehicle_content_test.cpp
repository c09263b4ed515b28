/*
 * Builds a plane from JSON text and checks that the record's values and links arrive intact on the
 * spawned copy. The text goes through ParseSceneDescription, then BuildScene turns it into a
 * source object in a dormant scene, and world.Instantiate makes the plane that the assertions
 * read. Registrations in SetUp come before any build, because the template names a physics
 * component and a tuning asset. A second test follows a misspelt field, which passes the parser
 * and is caught by the builder.
 */
#include <nlohmann/json.hpp>

#include "core/core_data_assets.h"
#include "platform/physics/physics_components.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_description.h"
#include "vehicle_test_support.h"

namespace kestrel::game::testing {
namespace {

// A plane template as content writes it: the record on the root, its links to the flight model,
// camera mounts and parts of the model, and its tuning table by asset path.
constexpr const char* kPlaneTemplate = R"({"objects": [{"name": "plane3", "id": "root",
  "components": [
    {"kind": "RigidBody"},
    {"kind": "FlightController"},
    {"kind": "Vehicle", "fields": {
      "veh_id": 3, "price_credits": 25000, "price_coins": 120, "info_tier": 2,
      "info_speed": 1600, "info_armor": 400,
      "flightController": {"component": "root", "kind": "FlightController"},
      "vehicleCameras": {"component": "cams", "kind": "VehicleCameras"},
      "gameObject_Pivot": {"object": "pivot"},
      "effects_damage_low": {"object": "smoke"},
      "vehicleTuningParts": {"asset": "Tuning/plane3"}}}],
  "children": [
    {"name": "Cameras", "id": "cams", "components": [{"kind": "VehicleCameras", "fields": {
      "viewDistance": 12, "interiorMesh": {"object": "pivot"}}}]},
    {"name": "Pivot", "id": "pivot", "children": [{"name": "Smoke", "id": "smoke"}]}]}]})";

class VehicleContentTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    RegisterCoreDataAssets();
    RegisterPhysicsComponents();
  }

  // Returns the first root, or null when the build produced none. The checks in here are non-fatal
  // because gtest's ASSERT macros need a function returning void, so the caller has to test the
  // result with ASSERT_NE before using it.
  Object* BuildTemplate() {
    SceneParseResult parsed =
        ParseSceneDescription(nlohmann::json::parse(kPlaneTemplate), "Planes/plane3");
    EXPECT_TRUE(parsed.Ok());
    built_ = BuildScene(parsed.description, world, kDormantScene);
    // Each build error becomes its own test failure, so one run lists them all.
    for (const ContentError& error : built_.errors) {
      ADD_FAILURE() << error.Text();
    }
    return built_.roots.empty() ? nullptr : built_.roots[0].Get();
  }

  SceneBuildResult built_;
};

TEST_F(VehicleContentTest, PlaneTemplatesSetTheRecordAndSpawnWiredToTheirOwnParts) {
  Object* source = BuildTemplate();
  ASSERT_NE(source, nullptr);
  Object* plane = world.Instantiate(source, Vector3(0, 300, 0), Quaternion::Identity());
  ASSERT_NE(plane, nullptr);
  Vehicle* record = plane->GetComponent<Vehicle>();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->veh_id, 3);
  EXPECT_EQ(record->price_credits, 25000);
  EXPECT_EQ(record->price_coins, 120);
  EXPECT_EQ(record->info_tier, 2);
  // Defaults stay where the template says nothing.
  EXPECT_EQ(record->info_agility, 400.0f);
  EXPECT_EQ(record->info_overall, 400.0f);

  // The links are compared with the copy's own parts. A link still pointing into the source
  // template would be non-null yet fail here.
  EXPECT_EQ(record->flightController.Get(), plane->GetComponent<FlightController>());
  ASSERT_NE(record->vehicleCameras.Get(), nullptr);
  EXPECT_EQ(&record->vehicleCameras->GetObject(), plane->FindChild("Cameras"));
  EXPECT_EQ(record->vehicleCameras->viewDistance, 12.0f);
  // The template sets viewDistance but not viewHeight, so 20 is the default.
  EXPECT_EQ(record->vehicleCameras->viewHeight, 20.0f);
  EXPECT_EQ(record->vehicleCameras->interiorMesh.Get(), plane->FindChild("Pivot"));
  EXPECT_EQ(record->gameObject_Pivot.Get(), plane->FindChild("Pivot"));
  EXPECT_EQ(record->effects_damage_low.Get(), plane->FindChild("Pivot/Smoke"));

  ASSERT_NE(record->vehicleTuningParts, nullptr);
  // The key ends in the plane's veh_id, 3. Engine level 2 adds 500 to the template's 1600, giving
  // 2100, while armour has no stored level and stays at 400.
  store.SetInt("tuning_engine_3", 2);
  EXPECT_EQ(record->InfoSpeed(), 1600.0f + 500.0f);
  EXPECT_EQ(record->InfoArmor(), 400.0f);
}

TEST_F(VehicleContentTest, MisspeltRecordFieldsAreNamedInTheError) {
  SceneParseResult parsed =
      ParseSceneDescription(nlohmann::json::parse(R"({"objects": [{"name": "plane0", "components": [
          {"kind": "Vehicle", "fields": {"info_sped": 1}}]}]})"),
                            "Planes/plane0");
  // Parsing succeeds even with the wrong name; the field is only matched against the component
  // during the build.
  ASSERT_TRUE(parsed.Ok());
  SceneBuildResult built = BuildScene(parsed.description, world, kDormantScene);
  ASSERT_EQ(built.errors.size(), 1u);
  EXPECT_NE(built.errors[0].Text().find("Vehicle.info_sped"), std::string::npos)
      << built.errors[0].Text();
}

}  // namespace
}  // namespace kestrel::game::testing
