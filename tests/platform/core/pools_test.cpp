/*
 * Exercises a named pool that copies a dormant template object, hands the copies out on Spawn and
 * takes them back on Despawn. A small component counts its enables, disables and routine ticks, so
 * the tests can see what the pool does to an object between uses. The fixture prepares the world,
 * the template and the pool root; the tests then spawn and despawn, stepping frames where time
 * matters.
 */
#include "platform/core/pools.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

class Missile : public Component {
 public:
  int fuel = 100;
  int enables = 0;
  int disables = 0;
  int ticks = 0;
  void OnEnable() override {
    ++enables;
    // Started on every enable because a despawn ends the routine; started only once, a reused
    // object would never tick again.
    StartRoutine(Tick());
  }
  void OnDisable() override { ++disables; }

 private:
  Routine Tick() {
    for (;;) {
      // The wait comes before the increment, so a tick is counted only after a frame has passed:
      // Step(3) gives 3.
      co_await NextFrame{};
      ++ticks;
    }
  }
};

class PoolsTest : public ::testing::Test {
 protected:
  PoolsTest() {
    missile.AddComponent<Missile>();
    pool.SetRoot(&root);
  }

  // Members are initialised in declaration order, so the world must stay first: the stepper, both
  // objects and the pool are all built from it.
  World world;
  FrameStepper stepper{world};
  Object& missile = world.CreateDormantObject("Missile");
  Object& root = world.CreateObject("WeaponsRoot");
  Pool& pool = world.GetPools().Get("Weapons");
};

TEST_F(PoolsTest, PoolsAreNamedAndMadeOnFirstUse) {
  EXPECT_TRUE(world.GetPools().Exists("Weapons"));
  EXPECT_FALSE(world.GetPools().Exists("Arrows"));
  EXPECT_EQ(&world.GetPools().Get("Weapons"), &pool);
}

TEST_F(PoolsTest, SpawnsAtAPoseAndReusesWithFieldsKept) {
  Object* first = pool.Spawn(&missile, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ActiveInHierarchy());
  EXPECT_EQ(first->GetTransform().Position(), Vector3(1, 2, 3));
  Missile* m = first->GetComponent<Missile>();
  m->fuel = 40;
  stepper.Step(3);
  EXPECT_EQ(m->ticks, 3);

  EXPECT_TRUE(pool.Despawn(first));
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->Parent(), &root);
  EXPECT_EQ(m->disables, 1);
  stepper.Step(3);
  EXPECT_EQ(m->ticks, 3) << "its routine died with the despawn";

  Object* again = pool.Spawn("Missile", {5, 0, 0}, Quaternion::Identity());
  EXPECT_EQ(again, first) << "reused";
  EXPECT_EQ(m->fuel, 40) << "fields kept";
  EXPECT_EQ(m->enables, 2);
  EXPECT_EQ(again->GetTransform().Position(), Vector3(5, 0, 0));
}

TEST_F(PoolsTest, DespawnTwiceHandsTheObjectOutOnce) {
  Object* a = pool.Spawn(&missile, {}, Quaternion::Identity());
  EXPECT_TRUE(pool.Despawn(a));
  EXPECT_FALSE(pool.Despawn(a));
  EXPECT_FALSE(pool.Despawn(nullptr));
  EXPECT_EQ(world.GetPools().Get("Explosions").Despawn(a), false) << "not from that pool";
  // A set drops repeated addresses, so a size of 3 proves that no object was handed out twice. Had
  // the second Despawn queued the object again, two spawns would share it.
  std::set<Object*> handed_out;
  for (int i = 0; i < 3; ++i) {
    handed_out.insert(pool.Spawn(&missile, {}, Quaternion::Identity()));
  }
  EXPECT_EQ(handed_out.size(), 3u);
  EXPECT_EQ(pool.SpawnedCount(), 3u);
  EXPECT_EQ(pool.WaitingCount(), 0u);
}

TEST_F(PoolsTest, GrowthIsCappedWithOneLogLine) {
  pool.SetCap(missile, 2);
  LogCapture capture;
  Object* a = pool.Spawn(&missile, {}, Quaternion::Identity());
  EXPECT_NE(pool.Spawn(&missile, {}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(pool.Spawn(&missile, {}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(pool.Spawn(&missile, {}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(capture.Count("cap of 2 reached for \"Missile\""), 1u);
  // Giving one object back makes room under the cap of 2, and the next spawn returns that same
  // object instead of growing the pool.
  pool.Despawn(a);
  EXPECT_EQ(pool.Spawn(&missile, {}, Quaternion::Identity()), a);
}

TEST_F(PoolsTest, DestroyedItemsAndMissingTemplatesAreHandled) {
  Object* a = pool.Spawn(&missile, {}, Quaternion::Identity());
  world.Destroy(a);
  stepper.Step(1);
  EXPECT_EQ(pool.SpawnedCount(), 0u);
  LogCapture capture;
  EXPECT_EQ(pool.Spawn("Nothing", {}, Quaternion::Identity()), nullptr);
  // The cast states that the null is a template object and not a name, since Spawn accepts either.
  EXPECT_EQ(pool.Spawn(static_cast<const Object*>(nullptr), {}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(capture.Count("[Pool] Weapons"), 2u);
}

TEST_F(PoolsTest, SwitchingTheRootMovesWaitingObjects) {
  Object* a = pool.Spawn(&missile, {}, Quaternion::Identity());
  pool.Despawn(a);
  Object& other = world.CreateObject("NewRoot");
  pool.SetRoot(&other);
  EXPECT_EQ(a->Parent(), &other);
  EXPECT_EQ(pool.Root(), &other);
}

}  // namespace
}  // namespace kestrel
