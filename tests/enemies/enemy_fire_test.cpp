/*
 * Checks when a target outside a battle fires a missile and what the launch carries. MakeShooter
 * arms a started target with a short attack time, the test places the player's plane, and steps
 * then run the clock. Launches are counted by the name of the spawned template, and their details
 * are read from the missile fake's record.
 */
#include "enemy_test_support.h"

namespace kestrel::game::testing {
namespace {

using Type = Enemy::EnemyType;

class EnemyFireTest : public EnemyTest {
 protected:
  // A target that may fire missiles every `interval` seconds, facing +z.
  Enemy& MakeShooter(Type type, float interval = 1.0f) {
    Enemy& enemy = MakeTarget(type);
    enemy.canAttack = true;
    enemy.canShootMissiles = true;
    // Starting the target sets the attack time to 5, so the interval must be written after
    // MakeTarget to take effect.
    enemy.attackTime = interval;
    return enemy;
  }
  void PlacePlayer(Vector3 at) { gameplay_->player->GetTransform().SetPosition(at); }
  int Launches() const { return SpawnedWith(Enemy::kMissileTemplate); }
};

TEST_F(EnemyFireTest, OutsideABattleTheAttackTargetIsThePlayersPlane) {
  Enemy& enemy = MakeTarget(Type::Static);
  EXPECT_EQ(enemy.attackTarget.Get(), gameplay_->player.Get());
  EXPECT_FLOAT_EQ(enemy.attack_distance, 1000.0f);
  EXPECT_FLOAT_EQ(enemy.attackTime, 5.0f);
}

TEST_F(EnemyFireTest, AFlyingTargetFiresOnlyWithThePlayerInsideItsNoseCone) {
  // A player at (300, 0, 300) is 45 degrees off the nose and inside the cone; one at (500, 0, 300)
  // is about 59 degrees off and outside. A static target has no cone and fires behind itself, but
  // 1200 is beyond its range of 1000.
  struct Case {
    Vector3 player;
    Type type;
    int launches;
  };
  // The cone is about 53 degrees either side of the nose (+z).
  const Case cases[] = {
      {Vector3(0, 0, 500), Type::Flying, 1},   {Vector3(300, 0, 300), Type::Flying, 1},
      {Vector3(500, 0, 300), Type::Flying, 0}, {Vector3(0, 0, -500), Type::Flying, 0},
      {Vector3(0, 0, -500), Type::Static, 1},  {Vector3(0, 0, 1200), Type::Static, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.player.x) + "," + std::to_string(c.player.z));
    Spawns().clear();
    PlacePlayer(c.player);
    Enemy& enemy = MakeShooter(c.type);
    // Long enough for one attack interval and too short for a second, so a target that may fire
    // launches exactly once.
    stepper_.Step(90);
    EXPECT_EQ(Launches(), c.launches);
    // Left alive, this shooter would go on firing and spoil the next case's count.
    world_.Destroy(&enemy.GetObject());
    stepper_.Step();
  }
}

TEST_F(EnemyFireTest, LaunchesWaitTheAttackTimeAndCarryTheShootersSettings) {
  PlacePlayer(Vector3(0, 0, 400));
  Enemy& enemy = MakeShooter(Type::Static, 2.0f);
  enemy.shooting_precision = 0.25f;
  stepper_.Step(60);
  EXPECT_EQ(Launches(), 0);
  stepper_.Step(80);
  ASSERT_EQ(FakeMissile::launches.size(), 1u);
  const MissileLaunch& launch = FakeMissile::launches[0];
  EXPECT_EQ(launch.target, gameplay_->player.Get());
  // No body: the missile leaves at speed 0.
  EXPECT_FLOAT_EQ(launch.speed, 0.0f);
  EXPECT_FLOAT_EQ(launch.precision, 0.25f);
  EXPECT_FLOAT_EQ(launch.hit_power, 30.0f);
  EXPECT_EQ(launch.sender, &enemy.GetObject());
  // Outside a battle the shooter id is 0, whereas a bot's launch carries the bot's own id.
  EXPECT_EQ(launch.shooter_id, 0);
  EXPECT_TRUE(launch.shot_by_enemy);
  EXPECT_EQ(enemy.tempMissileTransform.Get() != nullptr, true);
}

TEST_F(EnemyFireTest, SpeedIsTheBodysVelocityLength) {
  Enemy& enemy = MakeTarget(Type::Flying);
  EXPECT_FLOAT_EQ(enemy.Speed(), 0.0f);
  RigidBody* body = enemy.GetObject().AddComponent<RigidBody>();
  body->use_gravity = false;
  // The length is sqrt(900 + 1600) = 50; reading a single axis would give 30 or 40.
  body->SetVelocity(Vector3(30, 0, 40));
  enemy.mRigidbody = Handle<RigidBody>(body);
  EXPECT_FLOAT_EQ(enemy.Speed(), 50.0f);
}

TEST_F(EnemyFireTest, NothingFiresWhilePlayIsStopped) {
  PlacePlayer(Vector3(0, 0, 400));
  MakeShooter(Type::Static);
  PlayState::global_go = false;
  // More steps than the 90 in which the same kind of shooter fires during play.
  stepper_.Step(120);
  EXPECT_EQ(Launches(), 0);
}

}  // namespace
}  // namespace kestrel::game::testing
