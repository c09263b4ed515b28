// Waves come alive: the stand-ins of a wave become their templates' targets, on the ground or
// the sea, driving their routes, and the wave clears when they are all dead.

#include "gameplay/wave_targets.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/play_state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_route.h"
#include "gameplay/terrain.h"
#include "gameplay/terrain_kinds.h"
#include "gameplay/terrain_placed_records.h"
#include "main_gameplay_test_support.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"

namespace kestrel::game::testing {
namespace {

using Type = Enemy::EnemyType;

class WaveTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preference store is a member of the fixture, so TearDown has to clear this pointer
    // before the store is destroyed with it.
    Prefs::SetCurrent(&store_);
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterAudio();
    RegisterAnimation();
    RegisterCoreDataAssets();
    RegisterGraphicsKinds();
    RegisterFlightKinds();
    RegisterAircraftKinds();
    RegisterEnemyKinds();
    RegisterGameplayKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    world_.MakeCurrent();
    Settings::gameMode = Settings::GameModes::Campaign;
    PlayState::global_go = true;

    CreationBatch batch(world_);
    Object& ground = world_.CreateObject("Ground");
    terrain_ = ground.AddComponent<Terrain>();
    terrain_->shape.size = 2000.0f;
    // 2000 / 40 = 50 cells a side, or 5 by 5 tiles. The 40 is also the longest leg allowed in the
    // route test below.
    terrain_->shape.cell_size = 40.0f;
    terrain_->shape.seed = 7;
    terrain_->shape.max_height = 300.0f;
    terrain_->shape.base_height = 20.0f;
    terrain_->cells_per_tile = 10;
    batch.Commit();
    wave_ = world_.CreateObject("Level0").AddComponent<Level>();
  }
  void TearDown() override {
    // Play state, loaded resources and preferences are shared by the whole process, so whatever
    // SetUp changed here must not leak into the next test.
    PlayState::Reset();
    Resources::Clear();
    Prefs::SetCurrent(nullptr);
  }

  // A stand-in as the wave scenes place it, listed in the wave.
  Object& StandIn(const std::string& name, int kind, const std::string& path, Vector3 at,
                  bool on_ground, std::vector<Vector3> route = {}) {
    Object& object = world_.CreateObject(name);
    object.SetParent(&wave_->GetObject(), false);
    object.SetTag("Enemy");
    object.GetTransform().SetPosition(at);
    WaveTarget* record = object.AddComponent<WaveTarget>();
    record->kind = kind;
    record->template_path = path;
    record->on_ground = on_ground;
    record->route = std::move(route);
    wave_->enemies.push_back(object.Handle());
    return object;
  }
  float Ground(float x, float z) const { return terrain_->HeightAt(x, z); }

  MemoryPreferenceStore store_;
  World world_;
  FrameStepper stepper_{world_};
  // The world owns both components; these are plain pointers, valid only as long as their objects
  // live.
  Terrain* terrain_ = nullptr;
  Level* wave_ = nullptr;
};

TEST_F(WaveTargetsTest, EachStandInBecomesItsTemplatesLiveTargetInItsSlotOnTheGroundOrTheSea) {
  struct Case {
    const char* name;
    Type kind;
    const char* path;
    Vector3 at;
    bool on_ground;
    // Negative: the ground's height there.
    float height;
  };
  // The given heights of 55 and 40 are there to be overridden: the SAM site must move to the
  // ground and the frigate to sea level at 0. The plane is not on the ground, so it keeps its 900,
  // and its z of 2500 lies beyond the terrain's edge at 1000.
  const Case cases[] = {
      {"bunker_0", Type::Static, "Enemies/Static/bunker", {120, 0, -300}, true, -1},
      {"sam_site_1", Type::Static, "Enemies/Static/sam_site", {-400, 55, 210}, true, -1},
      {"tank_2", Type::GroundMoving, "Enemies/Ground/tank", {300, 0, 300}, true, -1},
      {"frigate_3", Type::SeaMoving, "Enemies/Sea/frigate", {900, 40, 900}, true, 0},
      {"eneymy_plane2_4",
       Type::Flying,
       "Enemies/Enemy_Planes/eneymy_plane2",
       {0, 900, 2500},
       false,
       900},
  };
  for (const Case& c : cases) {
    StandIn(c.name, static_cast<int>(c.kind), c.path, c.at, c.on_ground);
  }
  EXPECT_EQ(BringWaveToLife(*wave_), static_cast<int>(std::size(cases)));
  stepper_.Step();
  ASSERT_EQ(wave_->enemies.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    Object* target = wave_->enemies[i].Get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Name(), c.name);
    EXPECT_EQ(target->Parent(), &wave_->GetObject());
    EXPECT_EQ(target->GetComponent<WaveTarget>(), nullptr);
    const Enemy* enemy = target->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->enemyType, c.kind);
    EXPECT_TRUE(target->CompareTag("Enemy"));
    const Vector3 p = target->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, c.at.x);
    EXPECT_FLOAT_EQ(p.z, c.at.z);
    EXPECT_NEAR(p.y, c.height < 0 ? Ground(c.at.x, c.at.z) : c.height, 1e-3f);
  }
  // Stand-ins are gone; living again does nothing more.
  EXPECT_EQ(world_.FindComponent<WaveTarget>(), nullptr);
  EXPECT_EQ(BringWaveToLife(*wave_), 0);
  EXPECT_EQ(wave_->AliveEnemies(), static_cast<int>(std::size(cases)));
}

TEST_F(WaveTargetsTest, RoutedTargetsDriveAlongTheGroundOrTheSeaAndTheWaveClearsWhenAllDie) {
  // The road runs 400 along x and then 400 along z; the lane is a single leg of 1600 along z.
  const std::vector<Vector3> road = {{-600, 0, -100}, {-200, 0, -100}, {-200, 0, 300}};
  const std::vector<Vector3> lane = {{700, 0, -800}, {700, 0, 800}};
  StandIn("tank_0", 2, "Enemies/Ground/tank", road[0], true, road);
  StandIn("truck_1", 2, "Enemies/Ground/truck", road[0], true, road);
  StandIn("patrol_boat_2", 3, "Enemies/Sea/patrol_boat", lane[0], true, lane);
  ASSERT_EQ(BringWaveToLife(*wave_), 3);
  stepper_.Step();

  Object* tank = wave_->enemies[0].Get();
  const EnemyRoute* tank_route = tank->GetComponent<EnemyRoute>();
  ASSERT_NE(tank_route, nullptr);
  // Points along each leg at most a terrain cell apart, each on the ground.
  ASSERT_GT(tank_route->route.size(), road.size());
  for (size_t i = 0; i < tank_route->route.size(); ++i) {
    const Vector3 p = tank_route->route[i];
    EXPECT_NEAR(p.y, Ground(p.x, p.z), 1e-3f);
    if (i > 0) {
      Vector3 leg = p - tank_route->route[i - 1];
      // Spacing is measured on the flat, so height is removed first; on a slope the full distance
      // could exceed 40. The small margin allows for rounding.
      leg.y = 0;
      EXPECT_LE(leg.Length(), 40.0f + 1e-2f);
    }
  }
  // Cutting the legs keeps the final road point and replaces only its height.
  EXPECT_EQ(tank_route->route.back(), Vector3(-200, Ground(-200, 300), 300));
  // It faces its first leg.
  EXPECT_NEAR(Vector3::Dot(tank->GetTransform().Forward(), Vector3(1, 0, 0)), 1.0f, 1e-3f);
  Object* boat = wave_->enemies[2].Get();
  const EnemyRoute* boat_route = boat->GetComponent<EnemyRoute>();
  ASSERT_NE(boat_route, nullptr);
  // The sea is flat, so the leg of 1600 is not cut and the route equals the lane point for point.
  EXPECT_EQ(boat_route->route, std::vector<Vector3>(lane.begin(), lane.end()));

  const Vector3 tank_start = tank->GetTransform().Position();
  const Vector3 boat_start = boat->GetTransform().Position();
  stepper_.Step(30);
  EXPECT_GT(Vector3::Distance(tank->GetTransform().Position(), tank_start), 1.0f);
  EXPECT_GT(boat->GetTransform().Position().z, boat_start.z + 1.0f);
  // The boat must travel without leaving sea level, even though the terrain has heights of its
  // own.
  EXPECT_FLOAT_EQ(boat->GetTransform().Position().y, 0.0f);

  // Targets left fall with each kill; a killed ship still sinking no longer counts.
  const int expected_left[] = {2, 1, 0};
  for (int i = 0; i < 3; ++i) {
    // The damage is set far above what a target can take, so one hit kills. The step that follows
    // lets the death take effect before the count is read.
    wave_->enemies[static_cast<size_t>(i)]->GetComponent<Enemy>()->Hit(1e4f, -1);
    stepper_.Step();
    EXPECT_EQ(wave_->AliveEnemies(), expected_left[i]);
  }
  // The count is already 0 while this handle still resolves, so a wave can be cleared before its
  // last object is gone.
  EXPECT_TRUE(wave_->enemies[2]);  // the hull floats on while it sinks
}

TEST_F(WaveTargetsTest, AMissingTemplateOrPlaceEmptiesItsSlotWithALineNamingIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  StandIn("bunker_0", 0, "Enemies/Static/bunker", {0, 0, 0}, true);
  StandIn("castle_1", 0, "Enemies/Static/castle", {10, 0, 10}, true);
  StandIn("radar_2", 0, "Enemies/Static/radar", {nan, 0, 10}, true);
  // One of the three route points is not finite. Unlike a bad place, that costs the tank only the
  // point, not its life.
  StandIn("tank_3", 2, "Enemies/Ground/tank", {0, 0, 50}, true,
          {{0, 0, 50}, {nan, 0, 0}, {0, 0, 150}});
  LogCapture capture;
  EXPECT_EQ(BringWaveToLife(*wave_), 2);
  EXPECT_EQ(capture.Count("Level0: target castle_1 names the template \"Enemies/Static/castle\", "
                          "which is missing"),
            1u);
  EXPECT_EQ(capture.Count("Level0: target radar_2 has no finite place"), 1u);
  EXPECT_EQ(capture.Count("Level0: target tank_3 has 1 route points that are not finite"), 1u);
  EXPECT_TRUE(wave_->enemies[0]);
  // A failed target leaves an empty slot instead of being erased, so the tank is still found at
  // index 3.
  EXPECT_FALSE(wave_->enemies[1]);
  EXPECT_FALSE(wave_->enemies[2]);
  const EnemyRoute* route = wave_->enemies[3]->GetComponent<EnemyRoute>();
  for (const Vector3& p : route->route) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  stepper_.Step();
  EXPECT_EQ(wave_->AliveEnemies(), 2);
}

TEST(GroundedRouteTest, ShipsKeepTheirPointsAtSeaLevelAndLandLegsAreCutToTheSpacing) {
  // The ground rises half a unit for each unit of x, so a point's expected height can be worked
  // out from its x alone.
  const GroundHeight slope = [](float x, float) { return 0.5f * x; };
  const std::vector<Vector3> points = {{0, 99, 0}, {100, -5, 0}};
  // A ship's heights of 99 and -5 both become 0, and its leg of 100 stays whole despite the
  // spacing of 10.
  EXPECT_EQ(GroundedRoute(points, true, slope, 10.0f),
            (std::vector<Vector3>{{0, 0, 0}, {100, 0, 0}}));
  const std::vector<Vector3> land = GroundedRoute(points, false, slope, 10.0f);
  // 100 / 10 = 10 pieces need 11 points. Their heights come from the slope, not from the given 99
  // and -5.
  ASSERT_EQ(land.size(), 11u);
  for (const Vector3& p : land) {
    EXPECT_FLOAT_EQ(p.y, 0.5f * p.x);
  }
  // No ground and silly spacings still give a short, finite, flat route.
  const std::vector<Vector3> flat =
      GroundedRoute(points, false, nullptr, std::numeric_limits<float>::quiet_NaN());
  // An unusable spacing is replaced: 21 points over 100 units make 20 pieces of 5. With no ground
  // function the height is 0, so the end lies at 0 and not at -5.
  EXPECT_EQ(flat.size(), 21u);
  EXPECT_EQ(flat.back(), Vector3(100, 0, 0));
  // Pieces of 5 over a leg of 1e9 would need 200 million points, so the length of the route has to
  // be capped as well as the spacing.
  EXPECT_LE(GroundedRoute({{0, 0, 0}, {1e9f, 0, 0}}, false, nullptr, 0.0f).size(), 4096u);
}

}  // namespace
}  // namespace kestrel::game::testing
