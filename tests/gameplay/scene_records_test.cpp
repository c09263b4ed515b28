/*
 * Checks how the Map, Mission and Level records are filled, from scene JSON and by direct calls,
 * and how they answer when a reference or an id is bad. The fixture's Build carries JSON through
 * the parser and BuildScene into a live world, then steps one frame, and the tests read the
 * resulting components back by object name. References are held as handles, so a slot can be empty
 * while the list keeps its length, and several checks rest on that. Refused input is judged both
 * by the error or log line it leaves and by what is absent from the world or the list afterwards.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "enemies/ai_plane.h"
#include "enemies/enemy.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/level_record.h"
#include "gameplay/map_record.h"
#include "gameplay/mission_record.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_description.h"

namespace kestrel::game {
namespace {

constexpr SceneId kScene = 1;

class SceneRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameplayKinds();
    // With the repeat call, each test in this fixture runs with the kinds registered twice, so a
    // registration that cannot be repeated would show up here.
    RegisterGameplayKinds();
    world_.MakeCurrent();
  }

  // Builds `json` into the scene and runs one frame so that every start has run.
  SceneBuildResult Build(const std::string& json) {
    // A parse failure is recorded but does not end the helper, so BuildScene still receives
    // whatever description came back.
    SceneParseResult parsed = ParseSceneDescription(nlohmann::json::parse(json), "test.scene.json");
    EXPECT_TRUE(parsed.Ok());
    SceneBuildResult built;
    {
      // The batch is committed and out of scope before the frame step, so the step meets finished
      // objects whose fields and references are already set.
      CreationBatch batch(world_);
      built = BuildScene(parsed.description, world_, kScene);
      batch.Commit();
    }
    stepper_.Step();
    return built;
  }

  // Null means either that no object has the name or that it lacks a T, so one null check in a
  // test covers both.
  template <typename T>
  T* Find(const std::string& name) {
    Object* object = world_.Find(name);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }

  World world_;
  // Declared after world_ because it is constructed from it; members are destroyed in reverse, so
  // the stepper also goes first.
  FrameStepper stepper_{world_};
};

TEST_F(SceneRecordsTest, RecordsStartWithTheirDefaults) {
  const Map map;
  EXPECT_EQ(map.id, 0);
  EXPECT_EQ(map.falldown_limit, -100);
  EXPECT_TRUE(map.multiplayer_spawn_points.empty());
  const Mission mission;
  EXPECT_EQ(mission.mission_id, 0);
  EXPECT_EQ(mission.lastLevel_id, 3);
  EXPECT_TRUE(mission.spawn_from_air);
  EXPECT_EQ(mission.rank_0_credits, 1000);
  EXPECT_EQ(mission.rank_1_credits, 2500);
  EXPECT_EQ(mission.rank_2_credits, 5000);
  EXPECT_EQ(mission.secondsleft_rank2, 1000);
  EXPECT_EQ(mission.secondsleft_rank1, 500);
  const Level level;
  EXPECT_TRUE(level.enemies.empty());
  EXPECT_TRUE(level.radioText.empty());
}

TEST_F(SceneRecordsTest, SceneFilesSetEveryField) {
  // References go by "id", not by "name": "start" finds the child named "Start". The components
  // come before the children they refer to, so references have to resolve forwards too. Every
  // value differs from the record's default, so a field that was silently skipped would fail its
  // check.
  const SceneBuildResult built = Build(R"({"objects": [
    {"name": "Map2", "components": [{"kind": "Map", "fields": {
       "id": 2, "init_spawn": {"object": "start"}, "falldown_limit": -50,
       "water": {"object": "water"}, "minimap_pause": {"object": "minimap"},
       "multiplayer_spawn_points": [{"object": "a"}, {"object": "b"}]}}],
     "children": [{"name": "Start", "id": "start", "position": [1, 2, 3]},
                  {"name": "Water", "id": "water"}, {"name": "Minimap", "id": "minimap"},
                  {"name": "A", "id": "a"}, {"name": "B", "id": "b"}]},
    {"name": "Mission4", "components": [{"kind": "Mission", "fields": {
       "mission_id": 4, "lastLevel_id": 2, "spawn_point": {"object": "air"},
       "spawn_from_air": false, "aircraftCarrier": {"object": "carrier"},
       "rank_0_credits": 1, "rank_1_credits": 2, "rank_2_credits": 3,
       "secondsleft_rank2": 900, "secondsleft_rank1": 400}}],
     "children": [{"name": "Air", "id": "air"}, {"name": "Carrier", "id": "carrier"}]},
    {"name": "Level1", "components": [{"kind": "Level", "fields": {
       "enemies": [{"object": "e0"}, {"object": "e1"}], "radioText": "go"}}],
     "children": [{"name": "E0", "id": "e0"}, {"name": "E1", "id": "e1"}]}]})");
  // The streamed message is evaluated only when the assertion fails, so front() is not reached on
  // a successful build.
  ASSERT_TRUE(built.Ok()) << built.errors.front().Text();

  Map* map = Find<Map>("Map2");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->id, 2);
  EXPECT_EQ(map->falldown_limit, -50);
  ASSERT_NE(map->init_spawn.Get(), nullptr);
  // Map2 is given no position of its own, so the child's world position equals the one in the
  // JSON.
  EXPECT_EQ(map->init_spawn->GetTransform().Position(), Vector3(1, 2, 3));
  EXPECT_EQ(map->water->Name(), "Water");
  ASSERT_EQ(map->multiplayer_spawn_points.size(), 2u);
  EXPECT_EQ(map->MultiplayerSpawnPoint(1)->Name(), "B");
  // The pause-screen map waits hidden until the game is paused.
  EXPECT_FALSE(map->minimap_pause->ActiveSelf());

  Mission* mission = Find<Mission>("Mission4");
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ(mission->mission_id, 4);
  EXPECT_EQ(mission->lastLevel_id, 2);
  EXPECT_EQ(mission->spawn_point->Name(), "Air");
  EXPECT_FALSE(mission->spawn_from_air);
  EXPECT_EQ(mission->aircraftCarrier->Name(), "Carrier");
  EXPECT_EQ(mission->rank_0_credits + mission->rank_1_credits + mission->rank_2_credits, 6);
  EXPECT_EQ(mission->secondsleft_rank2, 900);
  EXPECT_EQ(mission->secondsleft_rank1, 400);

  Level* level = Find<Level>("Level1");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->radioText, "go");
  EXPECT_EQ(level->AliveEnemies(), 2);
  // A destroyed target stays in its slot and reads as empty.
  world_.Destroy(level->enemies[0].Get());
  stepper_.Step();
  ASSERT_EQ(level->enemies.size(), 2u);
  EXPECT_FALSE(level->enemies[0]);
  EXPECT_EQ(level->AliveEnemies(), 1);
  // A killed ship floats on untagged while it sinks; it no longer holds the wave.
  level->enemies[1]->SetTag(Enemy::kKilledTag);
  EXPECT_TRUE(level->enemies[1]);
  EXPECT_EQ(level->AliveEnemies(), 0);
}

TEST_F(SceneRecordsTest, WrongFieldTypesAreRefusedNamingTheField) {
  LogCapture capture;
  // The number 1 is not converted to true for a bool field; the type must match exactly.
  const SceneBuildResult built = Build(R"({"objects": [{"name": "Mission0", "components": [
      {"kind": "Mission", "fields": {"spawn_from_air": 1}}]}]})");
  ASSERT_EQ(built.errors.size(), 1u);
  EXPECT_NE(built.errors[0].Text().find("Mission.spawn_from_air"), std::string::npos)
      << built.errors[0].Text();
  // Build commits the batch even when there are errors, so the object is not missing merely for
  // want of a commit.
  EXPECT_EQ(world_.Find("Mission0"), nullptr);
}

TEST_F(SceneRecordsTest, SpawnPointIdsOutsideTheListGiveNothing) {
  Object& root = world_.CreateObject("Map0");
  Map* map = root.AddComponent<Map>();
  Object& point = world_.CreateObject("P0");
  // Two slots, the second empty: id 0 is set, id 1 is in range but unset, and id 2 is the first
  // one past the end.
  map->multiplayer_spawn_points = {point.Handle(), ObjectHandle()};
  LogCapture capture;
  EXPECT_EQ(map->MultiplayerSpawnPoint(0), &point);
  for (int id : {-1, 2, 9}) {
    EXPECT_EQ(map->MultiplayerSpawnPoint(id), nullptr) << id;
  }
  // Three bad ids give three lines, so the successful lookup of id 0 added none. An unset slot has
  // its own wording, counted separately below.
  EXPECT_EQ(capture.Count("has no multiplayer spawn point"), 3u);
  EXPECT_EQ(map->MultiplayerSpawnPoint(1), nullptr);
  EXPECT_EQ(capture.Count("multiplayer spawn point 1 is not set"), 1u);

  // The local plane falls back to the map's own start.
  Object& start = world_.CreateObject("Start");
  map->init_spawn = start.Handle();
  EXPECT_EQ(map->MultiplayerSpawnPointOrInit(0), &point);
  // Both kinds of miss, an id outside the list and an empty slot inside it, lead to the same
  // fallback.
  EXPECT_EQ(map->MultiplayerSpawnPointOrInit(-1), &start);
  EXPECT_EQ(map->MultiplayerSpawnPointOrInit(1), &start);
}

TEST_F(SceneRecordsTest, EnemiesAddedAtRunTimeAreAppendedInOrder) {
  Object& controller = world_.CreateObject("MainGameplay");
  Level* level = controller.AddComponent<Level>();
  Object& bot = world_.CreateObject("Bot");
  Object& remote = world_.CreateObject("Remote");
  LogCapture capture;
  level->AddEnemy(&bot, Vector3(0, 300, 0), nullptr);
  level->AddEnemyMultiplayer(&remote);
  level->AddEnemyMultiplayer(nullptr);
  level->AddEnemy(nullptr, Vector3(), nullptr);
  // The null calls add no slot, so they cannot leave an empty entry in the wave; each one only
  // logs a line, which makes the 2 counted at the end.
  ASSERT_EQ(level->enemies.size(), 2u);
  EXPECT_EQ(level->enemies[0].Get(), &bot);
  EXPECT_EQ(level->enemies[1].Get(), &remote);
  // The body-less stand-in still gets a pilot, which names what it lacks and stays idle.
  EXPECT_NE(bot.GetComponent<AIPlane>(), nullptr);
  EXPECT_EQ(capture.Count("[AIPlane] Bot has no RigidBody"), 1u);
  EXPECT_EQ(capture.Count("was given no plane"), 2u);
}

}  // namespace
}  // namespace kestrel::game
