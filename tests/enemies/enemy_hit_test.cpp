/*
 * Checks what hits do to a target outside a battle: lost health, effects, and, on a lethal hit,
 * the counts, points, achievements and remains that depend on its type. Each test makes started
 * targets, hits them and steps once so that spawns and removals take place, then compares the
 * gameplay fake, the stored counters and the names of spawned effects. Those records outlive a
 * single target, so the tests either clear them or compare against values taken before the hit.
 */
#include <set>

#include "enemy_test_support.h"
#include "platform/math/random.h"

namespace kestrel::game::testing {
namespace {

using Type = Enemy::EnemyType;

TEST_F(EnemyTest, NonLethalHitsLoseHealthAndShowTheTypesHitEffect) {
  struct Case {
    Type type;
    int small;
    int explosion;
  };
  const Case cases[] = {{Type::Static, 0, 0},
                        {Type::GroundMoving, 0, 0},
                        {Type::Flying, 1, 0},
                        {Type::SeaMoving, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Spawns().clear();
    Enemy& enemy = MakeTarget(c.type, 60.0f);
    enemy.Hit(5.0f, -1);
    stepper_.Step();
    EXPECT_FLOAT_EQ(enemy.health, 55.0f);
    EXPECT_EQ(enemy.lastHitByActor, -1);
    EXPECT_EQ(SpawnedWith("Explosion_Small"), c.small);
    // Names beginning with "Explosion" include the small ones, so those are taken off to leave the
    // full-size explosions.
    EXPECT_EQ(SpawnedWith("Explosion") - SpawnedWith("Explosion_Small"), c.explosion);
    // Fires belong to a kill, so a hit that is survived must not start one.
    EXPECT_EQ(SpawnedWith("P_Fires"), 0);
    EXPECT_FALSE(enemy.Dead());
  }
  EXPECT_EQ(gameplay_->eliminated, 0);
  EXPECT_EQ(Settings::GetDestroyedEnemies(), 0);
}

TEST_F(EnemyTest, AKillCountsScoresAndLeavesEachTypesRemains) {
  struct Case {
    Type type;
    bool wreck;
    int static_kills;
    int aircraft_kills;
    int fires;
    bool object_stays;
  };
  // An aircraft counts as a kill of its kind only when it has a wreck, and a ship raises neither
  // counter. A ship with a hull is the one case where the object itself stays.
  const Case cases[] = {
      {Type::Static, true, 1, 0, 2, false},   {Type::GroundMoving, false, 1, 0, 2, false},
      {Type::Flying, true, 0, 1, 0, false},   {Type::Flying, false, 0, 0, 0, false},
      {Type::SeaMoving, true, 0, 0, 0, true}, {Type::SeaMoving, false, 0, 0, 0, false},
  };
  // This runs on over the cases, because only the two per-type counters are reset below. After the
  // third case the points must be 3 * 500 = 1500.
  int kills = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + (c.wreck ? 1 : 0));
    store_.SetInt("totalstatickills", 0);
    store_.SetInt("totalaicraftskill", 0);
    Spawns().clear();
    Enemy& enemy = MakeTarget(c.type, 10.0f);
    Object& object = enemy.GetObject();
    // The kill may remove the object, so its fate is read through this handle, and the plain
    // reference is used again only where the object is known to stay.
    const ObjectHandle target = object.Handle();
    Object& wreck_part = MakePart(enemy, "Wreck");
    const ObjectHandle wreck = wreck_part.Handle();
    Object& sink = MakePart(enemy, "Sink");
    // The conditional picks which field is assigned: targets on the ground keep their wreck in
    // crashObject_static, the others in crashObject.
    if (c.wreck) {
      (c.type == Type::Static || c.type == Type::GroundMoving ? enemy.crashObject_static
                                                              : enemy.crashObject) = wreck;
    }
    enemy.sinkParticle = sink.Handle();
    enemy.Hit(80.0f, -1);
    stepper_.Step();
    ++kills;

    EXPECT_EQ(gameplay_->eliminated, kills);
    EXPECT_EQ(gameplay_->points, 500 * kills);
    EXPECT_EQ(Settings::GetDestroyedEnemies(), kills);
    EXPECT_EQ(Settings::GetTotalStaticKilled(), c.static_kills);
    EXPECT_EQ(Settings::GetTotalAicraftsKilled(), c.aircraft_kills);
    EXPECT_EQ(SpawnedWith("P_Fires00") + SpawnedWith("Fire_Huge_Flames_01"), c.fires);
    // The wreck outlives its target, in play and on its own.
    EXPECT_EQ(wreck && wreck->ActiveSelf() && wreck->Parent() == nullptr,
              c.wreck && !c.object_stays);
    // This must stop the test on failure, because the checks that follow go through a reference
    // that would be dangling if the object were gone.
    ASSERT_EQ(static_cast<bool>(target), c.object_stays);
    if (c.object_stays) {
      // The sinking hull floats on, no longer a target.
      EXPECT_EQ(object.GetComponent<Enemy>(), nullptr);
      EXPECT_EQ(object.Tag(), "Untagged");
      EXPECT_TRUE(sink.ActiveSelf());
    }
  }
}

TEST_F(EnemyTest, TwoLethalHitsInOneStepKillAndScoreOnce) {
  for (const Type type : {Type::Static, Type::Flying, Type::SeaMoving}) {
    SCOPED_TRACE(static_cast<int>(type));
    const int before = gameplay_->eliminated;
    const int points_before = gameplay_->points;
    const int kills_before = Settings::GetDestroyedEnemies();
    Enemy& enemy = MakeTarget(type, 50.0f);
    // Differs from the 500 points used above, which shows that the target's own value is awarded.
    enemy.points = 250;
    enemy.crashObject = MakePart(enemy, "Hull").Handle();
    enemy.Hit(80.0f, -1);
    enemy.Hit(80.0f, -1);
    // All three hits land before the step, while the dead target still exists. If each of them
    // counted as a kill, the score would rise by 750 instead of 250.
    enemy.Hit(5.0f, -1);
    stepper_.Step();
    EXPECT_EQ(gameplay_->eliminated - before, 1);
    EXPECT_EQ(gameplay_->points - points_before, 250);
    EXPECT_EQ(Settings::GetDestroyedEnemies() - kills_before, 1);
  }
}

TEST_F(EnemyTest, AchievementsRiseOnlyWhenACounterReachesItsMark) {
  struct Case {
    Type type;
    bool wreck;
    const char* key;
    int stored;
    std::vector<int> raised;
  };
  // An achievement is raised when the counter lands on its mark, not whenever it is past it: 24
  // becomes 25 and raises 4, while 25 becomes 26 and raises nothing. The aircraft without a wreck
  // leaves its counter at 9, so 10 is not reached.
  const Case cases[] = {
      {Type::Static, false, "totalstatickills", 24, {4}},
      {Type::GroundMoving, false, "totalstatickills", 25, {}},
      {Type::Flying, true, "totalaicraftskill", 9, {3}},
      {Type::Flying, false, "totalaicraftskill", 9, {}},
      {Type::SeaMoving, true, "destroyedenemies", 99, {5}},
      {Type::SeaMoving, true, "destroyedenemies", 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    store_.SetInt("totalstatickills", 0);
    store_.SetInt("totalaicraftskill", 0);
    store_.SetInt("destroyedenemies", 0);
    // Written after the resets, so only the counter under test stands near its mark.
    store_.SetInt(c.key, c.stored);
    gameplay_->achievements.clear();
    Enemy& enemy = MakeTarget(c.type, 1.0f);
    if (c.wreck) {
      enemy.crashObject = MakePart(enemy, "Wreck").Handle();
    }
    enemy.Hit(5.0f, -1);
    stepper_.Step();
    EXPECT_EQ(gameplay_->achievements, c.raised);
  }
}

TEST_F(EnemyTest, EffectDrawsReachBothEndsOfTheirRanges) {
  // A fixed seed makes the draws the same on each run, so the result cannot depend on luck.
  Random::Default().SetSeed(20261227);
  for (int kill = 0; kill < 60; ++kill) {
    Enemy& enemy = MakeTarget(Type::Static, 1.0f);
    enemy.crashObject_static = MakePart(enemy, "Wreck").Handle();
    enemy.Hit(5.0f, -1);
    stepper_.Step();
  }
  // The spawn record is not cleared between kills here, so the set holds the names from all 60.
  std::set<std::string> seen(Spawns().begin(), Spawns().end());
  for (const char* name : {"Explosion1", "Explosion3", "P_Fires001", "P_Fires004"}) {
    EXPECT_TRUE(seen.count(name) > 0) << name;
  }
}

TEST_F(EnemyTest, WithoutAControllerAKillStillRemovesTheTargetAndLogsOnce) {
  // The controller has to be gone before the target is made, so that its start and its death both
  // run without one.
  world_.Destroy(&gameplay_->GetObject());
  stepper_.Step();
  LogCapture capture;
  Enemy& enemy = MakeTarget(Type::Static, 1.0f);
  const ObjectHandle target = enemy.GetObject().Handle();
  enemy.Hit(5.0f, -1);
  stepper_.Step();
  EXPECT_FALSE(target);
  // This count is kept in the settings, so it rises even with no controller to tell.
  EXPECT_EQ(Settings::GetDestroyedEnemies(), 1);
  EXPECT_EQ(capture.Count("[Enemy] gameplay controller not available"), 1u);
}

}  // namespace
}  // namespace kestrel::game::testing
