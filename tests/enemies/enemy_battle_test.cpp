/*
 * Checks how a target behaves as a multiplayer battle bot: who gets credit for a kill, how it
 * respawns, which hits are passed on and how it fires. The fixture switches the game mode and
 * fills in the local actor and spawn points before a bot exists, because a bot takes its battle
 * values when it starts. MakeBot then builds a flying bot and steps once to start it. The tests
 * act on the bot and read the results from its fields, the gameplay fake's records and the
 * recorded missile launches.
 */
#include "enemy_test_support.h"

namespace kestrel::game::testing {
namespace {

using Type = Enemy::EnemyType;

class EnemyBattleTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    Settings::gameMode = Settings::GameModes::Multiplayer;
    gameplay_->local_actor = 7;
    for (int id = 0; id < 3; ++id) {
      Object& point = world_.CreateObject("Spawn" + std::to_string(id));
      // Ids 0 to 2 get points at x = 0, 100 and 200, so bot 2 must reappear at x = 200, while bot
      // 9 has no point.
      point.GetTransform().SetPosition(Vector3(100.0f * static_cast<float>(id), 50, 0));
      gameplay_->spawn_points.push_back(point.Handle());
    }
  }
  // A battle bot with a body, started.
  Enemy& MakeBot(int bot_id, float health = 100.0f) {
    Object& object = world_.CreateObject("Bot" + std::to_string(bot_id));
    object.GetTransform().SetPosition(Vector3(-500, 300, 20));
    object.AddComponent<FakeBot>()->bot_id = bot_id;
    RigidBody* body = object.AddComponent<RigidBody>();
    body->use_gravity = false;
    Enemy* enemy = object.AddComponent<Enemy>();
    enemy->enemyType = Type::Flying;
    enemy->health = health;
    enemy->mRigidbody = Handle<RigidBody>(body);
    // Health has to be set before this step, since the starting value is what a respawn gives
    // back.
    stepper_.Step();
    return *enemy;
  }
};

TEST_F(EnemyBattleTest, KillCreditGoesOnlyToTheLocalPlayersOwnShots) {
  struct Case {
    int shooter;
    int credited;
  };
  // 7: the local player's bullet or missile; -2: a launch shown for another player; -1: a
  // displayed bullet; 3: another bot.
  const Case cases[] = {{7, 1}, {-2, 0}, {-1, 0}, {3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shooter);
    // The fake keeps its count from case to case, so it is cleared before each fresh bot.
    gameplay_->mp_kills = 0;
    Enemy& bot = MakeBot(1, 10.0f);
    bot.Hit(80.0f, c.shooter);
    EXPECT_EQ(gameplay_->mp_kills, c.credited);
    // A battle death leaves alone the counts that a kill outside a battle raises.
    EXPECT_EQ(gameplay_->eliminated, 0);
    EXPECT_EQ(Settings::GetDestroyedEnemies(), 0);
  }
}

TEST_F(EnemyBattleTest, ABotDiesToItsSpawnPointAndIsReleasedNextFrameWithFullHealth) {
  Enemy& bot = MakeBot(2, 40.0f);
  bot.Hit(25.0f, 7);
  // The first hit leaves 40 - 25 = 15 and shows it. The second would leave -10, so the bot dies.
  EXPECT_EQ(gameplay_->shown_health, std::vector<float>{15.0f});
  bot.Hit(25.0f, 7);
  // Health and place are restored within the hit itself, while the body stays kinematic and the
  // respawn flag stays set until the next frame.
  EXPECT_FLOAT_EQ(bot.health, 40.0f);
  EXPECT_TRUE(bot.mRigidbody->IsKinematic());
  EXPECT_TRUE(bot.respawn);
  EXPECT_EQ(gameplay_->team_points, std::vector<int>{2});
  const Vector3 at = bot.GetObject().GetTransform().Position();
  EXPECT_FLOAT_EQ(at.x, 200.0f);
  EXPECT_FLOAT_EQ(at.y, 50.0f);

  stepper_.Step();
  EXPECT_FALSE(bot.respawn);
  EXPECT_FALSE(bot.mRigidbody->IsKinematic());
  // A battle target dies again and again; each death counts.
  bot.Hit(50.0f, 7);
  EXPECT_EQ(gameplay_->mp_kills, 2);
  EXPECT_EQ(gameplay_->team_points, (std::vector<int>{2, 2}));
}

TEST_F(EnemyBattleTest, ABotWithoutASpawnPointStillRespawnsWhereItIs) {
  LogCapture capture;
  Enemy& bot = MakeBot(9, 10.0f);
  bot.Hit(20.0f, 7);
  stepper_.Step();
  EXPECT_FALSE(bot.respawn);
  EXPECT_FLOAT_EQ(bot.health, 10.0f);
  EXPECT_FLOAT_EQ(bot.GetObject().GetTransform().Position().x, -500.0f);
  EXPECT_EQ(capture.Count("[Enemy] no spawn point for bot 9"), 1u);
}

TEST_F(EnemyBattleTest, AnotherPlayersPlaneIsToldOnlyOfRealShootersHits) {
  Object& object = world_.CreateObject("Remote");
  FakeRemotePlane* remote = object.AddComponent<FakeRemotePlane>();
  Enemy* enemy = object.AddComponent<Enemy>();
  enemy->enemyType = Type::Flying;
  enemy->vehicleMultiplayer = Handle<EnemyRemotePlayerLink>(remote);
  stepper_.Step();
  for (const int shooter : {-1, -2, 0, 7}) {
    enemy->Hit(5.0f, shooter);
  }
  // Shooters -1 and -2 are only displayed shots, so just the hits of 0 and 7 are forwarded.
  // Forwarding the others too would report the same shot more than once.
  EXPECT_EQ(remote->forwarded, (std::vector<float>{5.0f, 5.0f}));
  EXPECT_FLOAT_EQ(enemy->health, 80.0f);
}

TEST_F(EnemyBattleTest, BattleTargetsHitHarderLessOftenAndCloser) {
  Enemy& bot = MakeBot(0);
  EXPECT_FLOAT_EQ(bot.missile_hit_power, 20.0f);
  EXPECT_FLOAT_EQ(bot.attack_distance, 700.0f);
  // The attack time is drawn from a range, so only its bounds can be checked.
  EXPECT_GE(bot.attackTime, 20.0f);
  EXPECT_LE(bot.attackTime, 39.0f);
  EXPECT_FLOAT_EQ(bot.init_health, 100.0f);
}

TEST_F(EnemyBattleTest, ABotFiresAtTheTargetItWasGivenUnderItsOwnId) {
  Enemy& bot = MakeBot(2);
  Object& rival = world_.CreateObject("Rival");
  // Ahead of the bot (it faces +z) and within the battle range.
  rival.GetTransform().SetPosition(Vector3(-500, 300, 600));
  bot.attackTarget = rival.Handle();
  bot.canAttack = true;
  bot.canShootMissiles = true;
  // The fixture runs no physics: the body keeps this velocity and the bot its place.
  bot.mRigidbody->SetVelocity(Vector3(0, 0, 90));
  // 2100 steps of 0.02 s make 42 s, longer than the longest attack time of 39 s, so whatever was
  // drawn the bot has had time to fire.
  stepper_.Step(2100, 0.02);
  ASSERT_FALSE(FakeMissile::launches.empty());
  const MissileLaunch& launch = FakeMissile::launches[0];
  EXPECT_EQ(launch.target, &rival);
  EXPECT_EQ(launch.shooter_id, 2);
  EXPECT_FLOAT_EQ(launch.hit_power, 20.0f);
  EXPECT_GT(launch.speed, 0.0f);
}

}  // namespace
}  // namespace kestrel::game::testing
