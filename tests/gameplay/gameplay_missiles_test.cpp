// The missiles' link to the gameplay controller: the list of missiles homing on the plane holds
// each missile once, lets it go when it ends, and drops entries of missiles already gone; the
// lock-on reads the running wave through it.

#include "gameplay/gameplay_missiles.h"

#include <gtest/gtest.h>

#include "aircraft/tracked_missile.h"
#include "gameplay/level_record.h"
#include "gameplay/main_gameplay.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"

namespace kestrel::game {
namespace {

class HomingMissile : public TrackedMissile {
 public:
  Vector3 MissilePosition() const override { return GetObject().GetTransform().Position(); }
  bool StoppedTracking() const override { return false; }
  void ClearTarget() override {}
};

TEST(GameplayMissilesTest, KeepsEachHomingMissileOnceUntilItEndsOrIsGone) {
  World world;
  FrameStepper stepper(world);
  Object& controller = world.CreateObject(MainGameplay::kObjectName);
  auto* main = controller.AddComponent<MainGameplay>();
  auto* link = controller.AddComponent<GameplayMissiles>();
  auto* first = world.CreateObject("missile1").AddComponent<HomingMissile>();
  Object& second_object = world.CreateObject("missile2");
  auto* second = second_object.AddComponent<HomingMissile>();

  link->AddEnemyMissile(Handle<TrackedMissile>(first));
  link->AddEnemyMissile(Handle<TrackedMissile>(first));
  link->AddEnemyMissile(Handle<TrackedMissile>(second));
  link->AddEnemyMissile(Handle<TrackedMissile>());
  ASSERT_EQ(main->enemy_missiles.size(), 2u);

  link->RemoveEnemyMissile(*first);
  ASSERT_EQ(main->enemy_missiles.size(), 1u);
  EXPECT_EQ(main->enemy_missiles[0].Get(), second);

  // A missile destroyed without saying so leaves no dangling entry behind the next one.
  world.Destroy(&second_object);
  stepper.Step();
  link->AddEnemyMissile(Handle<TrackedMissile>(first));
  ASSERT_EQ(main->enemy_missiles.size(), 1u);
  EXPECT_EQ(main->enemy_missiles[0].Get(), first);
}

TEST(GameplayMissilesTest, TheLockOnSeesTheRunningWaveInItsOrderAndNothingWithoutOne) {
  World world;
  FrameStepper stepper(world);
  Object& controller = world.CreateObject(MainGameplay::kObjectName);
  auto* main = controller.AddComponent<MainGameplay>();
  auto* link = controller.AddComponent<GameplayMissiles>();
  EXPECT_TRUE(link->WaveEnemies().empty());
  // No tone source: the lock is silent, never a crash.
  link->PlayTargetLocked();

  auto* wave = world.CreateObject("Wave").AddComponent<Level>();
  Object& first = world.CreateObject("first");
  Object& second = world.CreateObject("second");
  wave->enemies = {first.Handle(), ObjectHandle(), second.Handle()};
  main->level = wave;
  const std::span<const ObjectHandle> seen = link->WaveEnemies();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Get(), &first);
  EXPECT_EQ(seen[1].Get(), nullptr);
  EXPECT_EQ(seen[2].Get(), &second);

  world.Destroy(&wave->GetObject());
  stepper.Step();
  EXPECT_TRUE(link->WaveEnemies().empty());
}

}  // namespace
}  // namespace kestrel::game
