// Cost of the rounds in flight: one frame of a fight with `range(0)` bullets and 8 missiles
// sweeping their paths among 20 targets over the ground. Each round's swept search is the price
// of never passing through a thin target, so this is what a heavy dogfight adds to a frame.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/enemy_kinds.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "weapons/bullet.h"
#include "weapons/missile.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::game {
namespace {

constexpr int kTargets = 20;
constexpr int kMissiles = 8;

void Fire(Pool& pool, int bullets, std::vector<Object*>& targets) {
  for (int i = 0; i < bullets; ++i) {
    const Vector3 from{static_cast<float>(i % 20) * 3.0f, 50.0f, 0.0f};
    Object* round = pool.Spawn(Bullet::kTemplate, from, Quaternion::Euler(-5.0f, 0.0f, 0.0f));
    if (round != nullptr) {
      round->GetComponent<Bullet>()->Initiate();
    }
  }
  for (int i = 0; i < kMissiles; ++i) {
    Object* round = pool.Spawn(Missile::kTemplate, {static_cast<float>(i) * 10.0f, 50.0f, 0.0f},
                               Quaternion::Identity());
    if (round == nullptr) {
      continue;
    }
    MissileLaunch launch;
    launch.target = targets[static_cast<size_t>(i)];
    launch.speed = 300.0f;
    launch.shot_by_enemy = false;
    round->GetComponent<Missile>()->Initiate(launch);
  }
}

void BM_RoundsInFlight(benchmark::State& state) {
  Log::SetConsole(false);
  RegisterPhysicsComponents();
  RegisterEnemyKinds();
  RegisterWeaponKinds();
  World world;
  world.MakeCurrent();
  PhysicsWorld physics(world);
  FrameStepper stepper(world);
  Object& ground = world.CreateObject("Ground");
  ground.SetLayer(10);
  ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<BoxCollider>()->size = {20000.0f, 1.0f, 20000.0f};
  std::vector<Object*> targets;
  for (int i = 0; i < kTargets; ++i) {
    // Far out and to the side, so rounds fly their whole life and keep sweeping.
    Object& target = world.CreateObject("Target" + std::to_string(i));
    target.SetTag("Enemy");
    target.GetTransform().SetPosition({-3000.0f - 40.0f * static_cast<float>(i), 300.0f, 2000.0f});
    target.AddComponent<Enemy>()->health = 1e9f;
    target.AddComponent<SphereCollider>()->radius = 4.0f;
    targets.push_back(&target);
  }
  Pool& pool = world.GetPools().Get(Bullet::kPool);
  Object& bullet = world.CreateDormantObject(Bullet::kTemplate);
  bullet.AddComponent<Bullet>()->speed = 900.0f;
  Object& missile = world.CreateDormantObject(Missile::kTemplate);
  missile.AddComponent<Missile>()->maxSpeed = 350.0f;
  pool.AddTemplate(bullet);
  pool.AddTemplate(missile);
  pool.SetCap(bullet, 1024);
  const int bullets = static_cast<int>(state.range(0));
  Fire(pool, bullets, targets);
  stepper.Step();
  for (auto _ : state) {
    stepper.Step();
    if (pool.SpawnedCount() < static_cast<size_t>(bullets)) {
      state.PauseTiming();
      Fire(pool, bullets - static_cast<int>(pool.SpawnedCount()), targets);
      state.ResumeTiming();
    }
  }
  state.counters["rounds"] = static_cast<double>(pool.SpawnedCount());
}
BENCHMARK(BM_RoundsInFlight)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel::game

BENCHMARK_MAIN();
