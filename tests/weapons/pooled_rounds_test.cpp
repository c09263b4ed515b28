/*
 * Checks the short-lived pooled objects: bullets, flares and impact effects. They are spawned from
 * their pools, started with Initiate or Init where they have one, and stepped until they hit
 * something or their time runs out. What counts afterwards is the damage dealt, the effect shown
 * and whether the object is back in its pool.
 */
#include "weapons_test_support.h"

namespace kestrel::game::testing {
namespace {

TEST_F(WeaponsTest, RoundsFlaresAndEffectsGoBackToTheirPoolsOnceTheirTimeIsUp) {
  struct Case {
    const char* name;
    const char* pool;
    double life;
  };
  const Case cases[] = {{Bullet::kTemplate, Bullet::kPool, Bullet::kLife},
                        {Flare::kTemplate, Flare::kPool, Flare::kLife},
                        {"Explosion2", ExplosionVFX::kPool, ExplosionVFX::kLife},
                        {"waterimpact1", ExplosionVFX::kPool, ExplosionVFX::kLife}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pool& pool = world_.GetPools().Get(c.pool);
    // Twice, so a copy that came back is reused and ends again.
    for (int use = 0; use < 2; ++use) {
      Object* object = pool.Spawn(c.name, {0.0f, 1000.0f, 0.0f}, Quaternion::Identity());
      ASSERT_NE(object, nullptr);
      // Measured anew for each use: a reused copy that kept its old clock would end too early the
      // second time.
      const double start = world_.Time().Time();
      if (Bullet* bullet = object->GetComponent<Bullet>()) {
        bullet->Initiate();
      }
      // Bullets and flares need this call to start; the effects get none and run from the moment
      // they are spawned.
      if (Flare* flare = object->GetComponent<Flare>()) {
        flare->Init({0.0f, 0.0f, 50.0f});
      }
      EXPECT_GT(StepUntil([&] { return !pool.IsSpawned(object); }, 2000), 0);
      EXPECT_NEAR(world_.Time().Time() - start, c.life, 0.05);
      EXPECT_EQ(pool.SpawnedCount(), 0u);
      EXPECT_GE(pool.WaitingCount(), 1u);
    }
  }
}

TEST_F(WeaponsTest, AFlareIsCarriedOffByThePlanesVelocity) {
  Flare& flare = Spawn<Flare>(Flare::kTemplate, {0.0f, 1000.0f, 0.0f});
  flare.Init({0.0f, 0.0f, 120.0f});
  stepper_.Step(30);
  EXPECT_TRUE(flare.launched);
  // Without drag it would be 60 m along after half a second at 120 m/s, so 30 m leaves room for
  // slowing down.
  EXPECT_GT(flare.GetObject().GetTransform().Position().z, 30.0f);
}

TEST_F(WeaponsTest, BulletsHurtOnlyTargetsAndEndOnWaterAndGround) {
  struct Case {
    const char* name;
    const char* tag;
    int layer;
    // The exact name of the one effect expected, or null where the bullet must pass without any.
    const char* effect;
    bool ends;
  };
  const Case cases[] = {{"water", "Water", 4, "waterimpactbullet", true},
                        {"ground", "Untagged", kGroundLayer, "explosion_bullet", true},
                        {"player's plane", "Player", 9, nullptr, false},
                        {"solid object", "Untagged", kSolidLayer, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effects().clear();
    Object& thing = world_.CreateObject(c.name);
    thing.SetTag(c.tag);
    thing.SetLayer(c.layer);
    thing.GetTransform().SetPosition({0.0f, 0.0f, 30.0f});
    thing.AddComponent<BoxCollider>()->size = {4.0f, 4.0f, 1.0f};
    // Put on every object, not just the player's plane, so each case also proves that no health is
    // taken.
    FakePlaneWeapons* weapons = thing.AddComponent<FakePlaneWeapons>();
    Bullet& bullet = Spawn<Bullet>(Bullet::kTemplate, {});
    bullet.speed = 600.0f;
    bullet.Initiate();
    // 6 frames at 600 m/s are about 60 m, twice the distance to the object.
    stepper_.Step(6);
    EXPECT_EQ(!bullet.launched, c.ends);
    EXPECT_EQ(Effects().size(), c.effect != nullptr ? 1u : 0u);
    // The size check above does not stop the test, so an empty list must be ruled out before its
    // first entry is read.
    if (c.effect != nullptr && !Effects().empty()) {
      EXPECT_EQ(Effects()[0], c.effect);
    }
    EXPECT_FLOAT_EQ(weapons->health, 100.0f);
    // Two of the cases leave the bullet flying, and it must not meet the next case's object.
    bullet.Despawn();
    world_.Destroy(&thing);
    stepper_.Step();
  }
}

TEST_F(WeaponsTest, ABulletOnAnEnemyPlaneHitsItsEnemyOnceWithTheShootersId) {
  Enemy& enemy = MakeTarget({0.0f, 0.0f, 30.0f}, true);
  Bullet& bullet = Spawn<Bullet>(Bullet::kTemplate, {});
  bullet.speed = 600.0f;
  // Set before Initiate and expected back on the enemy as lastHitByActor.
  bullet.mpShooterId = 4;
  bullet.Initiate();
  // About 100 m of flight for a target at 30 m, so a second hit on the same enemy would have time
  // to show.
  stepper_.Step(10);
  EXPECT_FLOAT_EQ(enemy.health, kTargetHealth - bullet.hit_power);
  EXPECT_EQ(enemy.lastHitByActor, 4);
  EXPECT_FALSE(bullet.launched);
}

}  // namespace
}  // namespace kestrel::game::testing
