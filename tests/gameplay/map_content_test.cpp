// Loads the shipped map, mission and wave scenes through the scene manager, the way set-up
// reaches them, and checks what the game looks up in them and where things stand on the ground.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../platform/render/render_test_support.h"
#include "aircraft/carrier.h"
#include "aircraft/flight_kinds.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/level_record.h"
#include "gameplay/map_record.h"
#include "gameplay/mission_record.h"
#include "gameplay/template_slot.h"
#include "gameplay/terrain.h"
#include "gameplay/terrain_placed_records.h"
#include "platform/anim/anim_module.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/render_texture.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"

namespace kestrel::game {
namespace {

// Each map is loaded into a world of its own, and missions and waves are then stacked on it and
// taken off again, so the checks read real scene data. ContentWorld drives this: it loads a scene
// by key, steps frames until the load is done, finds records by object name and measures ground
// height with a downward physics ray. Component kinds must be registered and the asset root set
// before the first load. A separate fixture renders one map offscreen and writes the picture out.
constexpr int kMaps = 4;
constexpr int kMissions = 10;
// The only layer the ground ray hits. The water trigger and the border volumes are required to
// stay off this layer and off kSolidLayer.
constexpr int kGroundLayer = 10;
constexpr int kSolidLayer = 13;
constexpr int kTerrainRenderLayer = 14;
// Low enough for a plane to climb away at once, high enough never to start in a hillside.
constexpr float kAirClearance = 150.0f;

// An axis-aligned box in world space. Contains counts the faces as inside while Overlaps does not,
// so two volumes may share a face without overlapping, though a point exactly on that face lies in
// both.
struct Box {
  Vector3 min;
  Vector3 max;
  bool Contains(Vector3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
  // The strict comparisons let neighbours touch: spans 0 to 10 and 10 to 20 on x fail at 10 < 10,
  // so they do not overlap.
  bool Overlaps(const Box& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y &&
           min.z < o.max.z && o.min.z < max.z;
  }
};

// Adds only the object's position to the collider's centre and leaves out rotation and scale, so
// the result holds for unrotated objects of unit scale.
Box WorldBox(const Object& object, const BoxCollider& box) {
  const Vector3 centre = object.GetTransform().Position() + box.center;
  const Vector3 half = box.size * 0.5f;
  return Box{centre - half, centre + half};
}

// The last argument turns parse exceptions off. A missing or malformed file gives a discarded
// value instead, which the caller has to test with is_discarded() before indexing it.
nlohmann::json ReadJson(const std::string& relative) {
  std::ifstream in(std::string(KESTREL_ASSET_DIR) + "/" + relative);
  return nlohmann::json::parse(in, nullptr, false);
}

std::string Text(int value) {
  return std::to_string(value);
}

// One world with physics and the real scene catalogue; a map scene cannot be unloaded while it
// is the only one, so each map gets a world of its own.
class ContentWorld {
 public:
  ContentWorld() {
    world_.MakeCurrent();
    scenes_ = std::make_unique<SceneManager>(world_);
  }
  // Templates are built in the world that loads them first, so they go with it.
  ~ContentWorld() { Resources::Clear(); }

  // Loads by addressable key and runs the frames the load needs; the scene's starts have run.
  bool LoadKey(const std::string& key) {
    auto operation = scenes_->LoadByKey(key, 100);
    // Stops as soon as the load is done and gives up after three frames; a load that needs longer
    // is reported by the IsDone check below.
    for (int i = 0; i < 3 && !operation->IsDone(); ++i) {
      stepper_.Step();
    }
    stepper_.Step();
    EXPECT_TRUE(operation->IsDone()) << key;
    EXPECT_TRUE(operation->Succeeded()) << key;
    // The EXPECT lines record a failure but carry on, so callers wrap this result in ASSERT_TRUE
    // to stop before they read records that never arrived.
    return operation->Succeeded();
  }

  // Takes the scene's name, not the key it was loaded by: key "Maps/Missions_Map0/Mission3" is
  // unloaded as "Map0Mission3".
  void Unload(const std::string& name) {
    EXPECT_TRUE(scenes_->Unload(name)) << name;
    stepper_.Step();
  }

  // Null means either that no object has this name or that it lacks the component. Wave names such
  // as Level0 repeat in every mission, so the previous wave must be unloaded before the next
  // lookup.
  template <typename T>
  T* Record(const std::string& name) {
    Object* object = world_.Find(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }

  // Height of the ground under (x, z) as the physics sees it; NaN when the ray finds none.
  float GroundAt(float x, float z) {
    RaycastHit hit;
    // The ray starts at height 5000 and is 10000 long, so it reaches down to -5000 and also finds
    // the seabed. Triggers are ignored, which keeps water and border volumes from answering as
    // ground.
    if (!physics_.Raycast(Vector3(x, 5000.0f, z), Vector3(0, -1, 0), hit, 10000.0f,
                          LayerBit(kGroundLayer), TriggerPolicy::kIgnore)) {
      // NaN makes every comparison false, so a height check over missing ground fails instead of
      // passing by accident.
      return std::nanf("");
    }
    return hit.point.y;
  }

  World& GetWorld() { return world_; }
  SceneManager& Scenes() { return *scenes_; }

 private:
  // Declared first because the physics, the stepper and the scene manager are built on it. Members
  // are destroyed in reverse order, so the world outlives all three, and the templates are cleared
  // before any of them goes.
  World world_;
  PhysicsWorld physics_{world_};
  FrameStepper stepper_{world_};
  std::unique_ptr<SceneManager> scenes_;
};

class MapContentTest : public ::testing::Test {
 protected:
  // Runs before every test, so the registrations are repeated within one process and have to bear
  // that.
  void SetUp() override {
    RegisterGameplayKinds();
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterAnimation();
    RegisterFlightKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }
};

TEST_F(MapContentTest, EachMapSceneHoldsItsRecordPointsWaterAndBorder) {
  for (int n = 0; n < kMaps; ++n) {
    SCOPED_TRACE("map " + Text(n));
    ContentWorld content;
    World& world = content.GetWorld();
    ASSERT_TRUE(content.LoadKey("Assets/Maps/Map" + Text(n) + ".scene.json"));
    Map* map = content.Record<Map>("Map" + Text(n));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->id, n);
    Terrain* terrain = world.FindComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(terrain->Heights(), nullptr);
    // Positions are compared with plus and minus this value, which takes the terrain to be centred
    // on the origin. A size of 8000 gives 4000 on each side.
    const float half = terrain->shape.size * 0.5f;
    EXPECT_GE(terrain->shape.size, 8000.0f);
    EXPECT_LE(terrain->shape.size, 16000.0f);
    EXPECT_LE(terrain->Heights()->Highest(), 1600.0f);
    EXPECT_GE(terrain->Heights()->Highest(), 300.0f);

    ASSERT_NE(map->init_spawn.Get(), nullptr);
    const Vector3 start = map->init_spawn.Get()->GetTransform().Position();
    // Clearance is measured from the ground right below, not from height zero: over a hill of 200
    // the start must be above 350.
    EXPECT_GT(start.y - content.GroundAt(start.x, start.z), kAirClearance);

    ASSERT_EQ(map->multiplayer_spawn_points.size(), 8u);
    for (int id = 0; id < 8; ++id) {
      SCOPED_TRACE("spawn point " + Text(id));
      Object* point = map->MultiplayerSpawnPoint(id);
      ASSERT_NE(point, nullptr);
      const Vector3 p = point->GetTransform().Position();
      EXPECT_GT(p.y - content.GroundAt(p.x, p.z), kAirClearance);
      EXPECT_LT(std::fabs(p.x), half);
      EXPECT_LT(std::fabs(p.z), half);
      // Team 0-3 waits on one side facing the other team across the middle, 4-7 the reverse.
      const float side = id < 4 ? -1.0f : 1.0f;
      // Point 2 has side -1, so z = -3000 gives 3000 and passes. A point at z = 0 belongs to
      // neither side and fails for both teams.
      EXPECT_EQ(p.z * side > 0.0f, true);
      const Vector3 forward = point->GetTransform().Forward();
      // A dot product above 0.99 allows about 8 degrees off the straight line across the map.
      // Points 0 to 3 must look along +z, 4 to 7 along -z.
      EXPECT_GT(Vector3::Dot(forward, Vector3(0, 0, -side)), 0.99f);
    }

    Object* water = map->water.Get();
    ASSERT_NE(water, nullptr);
    EXPECT_NE(water->GetComponent<MeshRenderer>(), nullptr);
    // Every map needs a visible water object, but only these two are held to the tagged trigger
    // volume. The probe one unit below height zero checks that the volume reaches over the middle
    // of the map.
    if (n == 0 || n == 3) {
      EXPECT_EQ(water->Tag(), "Water");
      auto* trigger = water->GetComponent<BoxCollider>();
      ASSERT_NE(trigger, nullptr);
      EXPECT_TRUE(trigger->is_trigger);
      EXPECT_TRUE(WorldBox(*water, *trigger).Contains(Vector3(0, -1, 0)));
      EXPECT_NE(water->Layer(), kGroundLayer);
      EXPECT_NE(water->Layer(), kSolidLayer);
    }

    ASSERT_NE(map->minimap_pause.Get(), nullptr);
    EXPECT_FALSE(map->minimap_pause.Get()->ActiveSelf());

    std::vector<Box> borders;
    // Goes by collider rather than by object, so a tagged object with several boxes adds each of
    // them as a volume of its own.
    for (BoxCollider* box : world.FindComponents<BoxCollider>()) {
      Object& object = box->GetObject();
      if (!object.CompareTag("outofmap")) {
        continue;
      }
      EXPECT_TRUE(box->is_trigger) << object.Name();
      EXPECT_NE(object.Layer(), kGroundLayer) << object.Name();
      EXPECT_NE(object.Layer(), kSolidLayer) << object.Name();
      borders.push_back(WorldBox(object, *box));
    }
    // Without this, the pair check below would pass on an empty list.
    ASSERT_FALSE(borders.empty());
    for (size_t a = 0; a < borders.size(); ++a) {
      for (size_t b = a + 1; b < borders.size(); ++b) {
        EXPECT_FALSE(borders[a].Overlaps(borders[b])) << "border volumes " << a << " and " << b;
      }
    }
    // Counts the volumes instead of stopping at the first, because the probes outside the map must
    // lie in exactly one: 0 means a gap, 2 an overlap.
    auto inside_count = [&](Vector3 p) {
      int count = 0;
      for (const Box& box : borders) {
        count += box.Contains(p) ? 1 : 0;
      }
      return count;
    };
    // With a size of 8000 the side probes stand at 4100 and the corner probe at 4050, 4050, where
    // a gap between two side volumes would show. The probes that must be free include 3900, 3900,
    // just inside the same corner.
    const float out = half + 100.0f;
    for (Vector3 p : {Vector3(0, 800, out), Vector3(0, 800, -out), Vector3(out, 800, 0),
                      Vector3(-out, 800, 0), Vector3(out - 50, 800, out - 50)}) {
      EXPECT_EQ(inside_count(p), 1) << p.x << "," << p.z;
    }
    for (Vector3 p : {Vector3(0, 800, 0), Vector3(half - 100, 800, half - 100), start}) {
      EXPECT_EQ(inside_count(p), 0) << p.x << "," << p.z;
    }
  }
}

// Compares three sources of the same height: the stored samples, the collider hit by the ray and
// Terrain::HeightAt.
TEST_F(MapContentTest, TerrainGroundMatchesTheGeneratorAndIsTiled) {
  ContentWorld content;
  World& world = content.GetWorld();
  ASSERT_TRUE(content.LoadKey("Assets/Maps/Map2.scene.json"));
  Terrain* terrain = world.FindComponent<Terrain>();
  ASSERT_NE(terrain, nullptr);
  const TerrainHeights& heights = *terrain->Heights();
  // Sample indices run from 0 to last. Pairs with unequal column and row, such as 17 and last - 5,
  // would expose swapped axes, which the two diagonal pairs cannot.
  const int last = heights.Samples() - 1;
  for (auto [column, row] : {std::pair{0, 0},
                             {last - 1, last - 1},
                             {last / 2, last / 3},
                             {17, last - 5},
                             {last - 1, 3},
                             {last / 4, last / 2}}) {
    const float x = heights.Origin().x + static_cast<float>(column) * heights.CellSize();
    const float z = heights.Origin().z + static_cast<float>(row) * heights.CellSize();
    // Both probes stand exactly on a sample, so no blending between samples enters. The ray
    // through the collider gets a wider tolerance than the direct lookup.
    EXPECT_NEAR(content.GroundAt(x, z), heights.Sample(column, row), 0.05f) << column << "," << row;
    EXPECT_NEAR(terrain->HeightAt(x, z), heights.Sample(column, row), 1e-3f);
  }
  int tiles = 0;
  for (MeshRenderer* renderer : world.FindComponents<MeshRenderer>()) {
    // The render layer tells ground tiles from the other renderers. Each tile must carry vertex
    // colours.
    if (renderer->GetObject().Layer() == kTerrainRenderLayer) {
      ++tiles;
      EXPECT_FALSE(renderer->mesh->Colors().empty());
    }
  }
  EXPECT_GE(tiles, 16);
}

// Ground targets stand on land, ships sail at sea, planes fly clear of the hills, and every
// wave's targets add up to the mission's enemy count in the map collection.
TEST_F(MapContentTest, EveryMissionAndWaveLoadsWithItsRecordsAndPlacedTargets) {
  const nlohmann::json collection = ReadJson("data/MapCollection.asset.json");
  ASSERT_FALSE(collection.is_discarded());
  int carrier_missions = 0;
  for (int n = 0; n < kMaps; ++n) {
    ContentWorld content;
    ASSERT_TRUE(content.LoadKey("Assets/Maps/Map" + Text(n) + ".scene.json"));
    // Starts again for each map. Within a map the lowest pay must rise strictly from mission to
    // mission, and the first must pay more than 0.
    int previous_credits = 0;
    for (int m = 0; m < kMissions; ++m) {
      SCOPED_TRACE("map " + Text(n) + " mission " + Text(m));
      const std::string mission_scene = "Map" + Text(n) + "Mission" + Text(m);
      ASSERT_TRUE(content.LoadKey("Maps/Missions_Map" + Text(n) + "/Mission" + Text(m)));
      Mission* mission = content.Record<Mission>("Mission" + Text(m));
      ASSERT_NE(mission, nullptr);
      EXPECT_EQ(mission->mission_id, m);
      ASSERT_NE(mission->spawn_point.Get(), nullptr);
      const Vector3 spawn = mission->spawn_point.Get()->GetTransform().Position();
      EXPECT_GT(spawn.y - content.GroundAt(spawn.x, spawn.z), kAirClearance);
      EXPECT_LT(mission->rank_0_credits, mission->rank_1_credits);
      EXPECT_LT(mission->rank_1_credits, mission->rank_2_credits);
      EXPECT_GT(mission->rank_0_credits, previous_credits);
      previous_credits = mission->rank_0_credits;
      EXPECT_GT(mission->secondsleft_rank2, mission->secondsleft_rank1);
      // A mission that does not start in the air needs a carrier, over a seabed more than 20 below
      // height zero.
      if (!mission->spawn_from_air) {
        ++carrier_missions;
        Object* carrier = mission->aircraftCarrier.Get();
        ASSERT_NE(carrier, nullptr);
        const Vector3 c = carrier->GetTransform().Position();
        EXPECT_LT(content.GroundAt(c.x, c.z), -20.0f);
        // The slot brings the carrier itself, with the deck start on its catapult.
        auto* slot = carrier->GetComponent<TemplateSlot>();
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->Copy(), nullptr);
        EXPECT_EQ(slot->Copy()->Parent(), carrier);
        // Searched through the children because the carrier component sits on the copy that the
        // slot hangs below this object.
        auto* deck = carrier->GetComponentInChildren<AircraftCarrier>();
        ASSERT_NE(deck, nullptr);
        ASSERT_NE(deck->spawnPoint.Get(), nullptr);
        EXPECT_EQ(deck->spawnPoint.Get()->Parent()->Name(), "catapult");
        EXPECT_GT(deck->spawnPoint.Get()->GetTransform().Position().y, 10.0f);
      }

      int targets = 0;
      std::vector<std::string> waves;
      // lastLevel_id is inclusive: a value of 2 loads Level0, Level1 and Level2.
      for (int l = 0; l <= mission->lastLevel_id; ++l) {
        waves.push_back("Level" + Text(l));
      }
      if (m == 0) {
        waves.push_back("Level_Tutorial");
      }
      for (const std::string& wave : waves) {
        SCOPED_TRACE(wave);
        ASSERT_TRUE(content.LoadKey("Levels/Map" + Text(n) + "/Mission" + Text(m) + "/" + wave));
        Level* level = content.Record<Level>(wave);
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(level->enemies.empty());
        for (const ObjectHandle& handle : level->enemies) {
          Object* enemy = handle.Get();
          ASSERT_NE(enemy, nullptr);
          EXPECT_EQ(enemy->Tag(), "Enemy");
          auto* target = enemy->GetComponent<WaveTarget>();
          ASSERT_NE(target, nullptr);
          EXPECT_FALSE(target->template_path.empty());
          // The route and the standing position go through the same checks, so a target with an
          // empty route is still checked once.
          std::vector<Vector3> stops = target->route;
          stops.push_back(enemy->GetTransform().Position());
          for (Vector3 p : stops) {
            const float ground = content.GroundAt(p.x, p.z);
            // Kind 1 is judged by its own height above the ground. The other kinds are judged by
            // the ground height alone: a ship over -30 passes and one over -3 is too shallow,
            // while a land target needs ground above 1.
            switch (target->kind) {
              case 1:
                EXPECT_GT(p.y - ground, kAirClearance) << enemy->Name();
                break;
              case 3:
                EXPECT_LT(ground, -5.0f) << enemy->Name() << " at " << p.x << "," << p.z;
                break;
              default:
                EXPECT_GT(ground, 1.0f) << enemy->Name() << " at " << p.x << "," << p.z;
            }
          }
        }
        // The tutorial wave is loaded and checked like the rest but stays out of the enemy total.
        if (wave != "Level_Tutorial") {
          targets += static_cast<int>(level->enemies.size());
          // Exactly one wave carries radio text, and the comparison works both ways: text missing
          // there or present elsewhere fails.
          const bool subtitled = n == 0 && m == 3 && wave == "Level1";
          EXPECT_EQ(level->radioText.empty(), !subtitled);
        }
        // The wave was loaded last, so its name is at the back of the list. Loading anything
        // between the wave and this line would unload the wrong scene.
        content.Unload(content.Scenes().LoadedScenes().back());
      }
      // A missing enemyCount reads as -1, which no sum can equal, so the gap shows as a failure.
      EXPECT_EQ(targets, collection["maps"][n]["missions"][m].value("enemyCount", -1));
      content.Unload(mission_scene);
    }
  }
  // Keeps the carrier checks from passing unrun if no mission starts from a carrier.
  EXPECT_GT(carrier_missions, 0);
}

class MapPictureTest : public testing::OffscreenRenderTest {};

// A look from the air over the islands, kept in the test output for a person to judge.
TEST_F(MapPictureTest, IslandsFromTheAirAt1280x720) {
  // This fixture does not share MapContentTest's SetUp, so it registers kinds and sets the root
  // itself.
  RegisterGameplayKinds();
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  World world;
  world.MakeCurrent();
  PhysicsWorld physics(world);
  SceneManager scenes(world);
  FrameStepper stepper(world);
  auto operation = scenes.LoadByKey("Assets/Maps/Map0.scene.json", 100);
  stepper.Step(2);
  ASSERT_TRUE(operation->Succeeded());

  std::vector<DrawItem> items;
  for (MeshRenderer* renderer : world.FindComponents<MeshRenderer>()) {
    // The check for empty materials must come before front(), which is undefined on an empty
    // vector. Only the first material is drawn.
    if (!renderer->mesh || renderer->materials.empty()) {
      continue;
    }
    DrawItem item;
    // The draw items hold bare pointers, so the world and its renderers must stay alive until
    // RenderCamera has returned.
    item.mesh = renderer->mesh.get();
    item.material = renderer->materials.front().get();
    item.object_to_world = renderer->GetObject().GetTransform().LocalToWorld();
    item.world_bounds = renderer->WorldBounds();
    item.layer = renderer->GetObject().Layer();
    items.push_back(item);
  }
  ASSERT_GT(items.size(), 10u);
  RenderSettings settings;
  settings.sun.direction = Vector3(-0.4f, -0.6f, 0.7f).Normalized();
  settings.ambient = {0.46f, 0.56f, 0.62f};
  settings.fog.enabled = true;
  settings.fog.color = {0.76f, 0.9f, 0.97f};
  settings.fog.start = 1500.0f;
  // The fog ends well short of the far clip at 20000.
  settings.fog.end = 14000.0f;
  CameraView view;
  view.position = Vector3(-2500, 1800, -6500);
  view.rotation = Quaternion::Euler(16, 18, 0);
  view.far_clip = 20000;
  view.near_clip = 1;
  view.field_of_view = 55;
  view.clear = CameraClear::kSolidColor;
  view.background = {0.62f, 0.78f, 0.92f, 1.0f};
  view.target = RenderTexture::Create(1280, 720);
  renderer_->RenderCamera(view, items, settings);
  const auto image = renderer_->ReadPixels(view.target.get());
  ASSERT_TRUE(image);
  // Written before the colour checks, so the picture is there to look at even when they fail.
  WritePng(std::string(KESTREL_TEST_OUTPUT) + "/render/map0_from_the_air_1280x720.png", *image);
  // Sea fills the bottom corner, sky the top: blue dominates both, but only the sea is dark.
  const Image::Pixel sea = image->At(60, 680);
  const Image::Pixel sky = image->At(640, 30);
  EXPECT_GT(sea.b, sea.r);
  EXPECT_GT(sky.r + sky.g, sea.r + sea.g);
}

}  // namespace
}  // namespace kestrel::game
