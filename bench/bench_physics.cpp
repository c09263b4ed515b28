// Cost of one physics step in a battle-sized scene (16 planes flying under forces, 100 rounds
// moved by script at 1,000 m/s with swept contacts, a 4 km heightfield), and ray casts per
// second against that heightfield.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain_collider.h"

namespace kestrel {
namespace {

// Fly uses the same step to move the rounds, so a change here also changes how far they travel per
// step.
constexpr double kStep = 0.02;
constexpr float kExtent = 4000.0f;
// 513 samples per side leave 512 gaps, so the constructor's spacing is 4000 / 512 = 7.8125 m.
constexpr int kSamples = 513;

// The two waves add up to at most 60 + 15 = 75 m either way, so the ground stays below the planes'
// start at 400 m, the rounds at 380 m and the ray origins at 500 m.
float GroundHeight(float x, float z) {
  return 60.0f * std::sin(x * 0.003f) * std::cos(z * 0.002f) +
         15.0f * std::sin(x * 0.021f + z * 0.017f);
}

// Scene shared by both benchmarks. The constructor builds it and takes one step; after that a
// caller alternates Fly and physics.Step.
struct Battle {
  Battle() {
    RegisterPhysicsComponents();
    Object& land = world.CreateObject("land");
    land.SetLayer(10);
    // Shifting by half the extent puts the middle of the terrain at the origin, so it spans -2000
    // to 2000 m in x and z.
    land.GetTransform().SetPosition(Vector3(-kExtent / 2, 0.0f, -kExtent / 2));
    std::vector<float> heights;
    heights.reserve(kSamples * kSamples);
    const float spacing = kExtent / (kSamples - 1);
    for (int row = 0; row < kSamples; ++row) {
      for (int column = 0; column < kSamples; ++column) {
        // Heights are stored row by row: the column runs along x and the row along z.
        heights.push_back(GroundHeight(column * spacing, row * spacing));
      }
    }
    land.AddComponent<TerrainCollider>()->size = Vector3(kExtent, 0.0f, kExtent);
    land.GetComponent<TerrainCollider>()->SetHeights(kSamples, kSamples, std::move(heights));

    for (int i = 0; i < 16; ++i) {
      Object& plane = world.CreateObject("plane");
      // Planes start at x = -800 to 700 m, 100 m apart, so their 12 m wings begin well clear of
      // each other.
      plane.GetTransform().SetPosition(Vector3(-800.0f + 100.0f * i, 400.0f, 0.0f));
      auto* body = plane.AddComponent<RigidBody>();
      body->SetMass(1000.0f);
      body->use_gravity = false;
      body->drag = 0.1f;
      body->angular_drag = 0.1f;
      // A sleeping body would drop out of the simulation and make later steps cheaper than earlier
      // ones.
      body->never_sleep = true;
      body->SetVelocity(Vector3(0.0f, 0.0f, 100.0f));
      plane.AddComponent<BoxCollider>()->size = Vector3(2.0f, 2.0f, 14.0f);
      Object& wing = world.CreateObject("wing");
      wing.SetParent(&plane, false);
      wing.AddComponent<BoxCollider>()->size = Vector3(12.0f, 0.3f, 3.0f);
      planes.push_back(body);
    }
    for (int i = 0; i < 100; ++i) {
      Object& round = world.CreateObject("round");
      round.GetTransform().SetPosition(Vector3(-900.0f + 18.0f * i, 380.0f, -500.0f));
      // Fly writes the position of the rounds directly, so they must not also be driven by forces.
      round.AddComponent<RigidBody>()->SetKinematic(true);
      auto* sphere = round.AddComponent<SphereCollider>();
      sphere->radius = 0.1f;
      sphere->is_trigger = true;
      rounds.push_back(&round);
    }
    // One step before any timing keeps first-step setup out of the results. The ray cast benchmark
    // takes no other step.
    physics.Step(kStep);
  }

  void Fly() {
    for (RigidBody* plane : planes) {
      plane->AddRelativeForce(Vector3(0.0f, 0.0f, 3000.0f));
      plane->AddRelativeTorque(Vector3(50.0f, 20.0f, -30.0f));
    }
    for (Object* round : rounds) {
      Transform& transform = round->GetTransform();
      Vector3 position = transform.Position() + Vector3(0.0f, 0.0f, 1000.0f * kStep);
      // Rounds move 1000 * 0.02 = 20 m per step. One at z = 500 goes to 520 and wraps to -480, so
      // the flight repeats every 50 steps and can run for any number of iterations.
      if (position.z > 500.0f) {
        position.z -= 1000.0f;
      }
      transform.SetPosition(position);
    }
  }

  // The world must be declared before physics, which is constructed from it and is destroyed
  // first.
  World world;
  PhysicsWorld physics{world};
  std::vector<RigidBody*> planes;
  std::vector<Object*> rounds;
};

void BM_PhysicsStep(benchmark::State& state) {
  Battle battle;
  for (auto _ : state) {
    // The cost of applying forces and moving rounds is timed together with the step.
    battle.Fly();
    battle.physics.Step(kStep);
  }
  state.counters["bodies"] = battle.physics.BodyCount();
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_RaycastHeightfield(benchmark::State& state) {
  Battle battle;
  // A fixed seed gives the same sequence of rays on each run.
  Random random(7);
  RaycastHit hit;
  std::int64_t hits = 0;
  for (auto _ : state) {
    // Origins stay 100 m inside the terrain edge, but a slanted ray can still leave it: falling
    // 500 m at a slope of 0.5 drifts 250 m sideways. The hit ratio may therefore be below 1.
    const Vector3 origin(random.Range(-1900.0f, 1900.0f), 500.0f, random.Range(-1900.0f, 1900.0f));
    const Vector3 direction(random.Range(-0.5f, 0.5f), -1.0f, random.Range(-0.5f, 0.5f));
    // Layer 10 is the one given to the land in Battle; the two must agree or the rays miss it.
    hits += battle.physics.Raycast(origin, direction, hit, 2000.0f, LayerBit(10),
                                   TriggerPolicy::kIgnore);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["hit_ratio"] =
      benchmark::Counter(static_cast<double>(hits) / std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_RaycastHeightfield);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
