// Cost of the enemy pilots: one fixed step of a map with 0 to 20 shipped enemy planes chasing a
// target over its ground (sight line, obstacle rays, decisions and the physics of their bodies).
// The 0-pilot run is the map's own step, so the difference is what the pilots add.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "enemies/ai_plane.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/level_record.h"
#include "gameplay/terrain.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template_file.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

void BM_PilotsStep(benchmark::State& state) {
  Log::SetConsole(false);
  kestrel::testing::RegisterPlaneKinds();
  RegisterGameplayKinds();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  const int pilots = static_cast<int>(state.range(0));
  {
    World world;
    PhysicsWorld physics(world);
    FrameStepper stepper(world);
    world.MakeCurrent();
    auto scenes = std::make_unique<SceneManager>(world);
    auto load = scenes->LoadByKey("Assets/Maps/Map2.scene.json", 100);
    for (int i = 0; i < 4 && !load->IsDone(); ++i) {
      stepper.Step();
    }
    const Terrain* terrain = world.FindComponent<Terrain>();
    Object& target = world.CreateObject("Target");
    target.GetTransform().SetPosition(Vector3(0, 900, 0));
    Level* wave = world.CreateObject("Waves").AddComponent<Level>();
    std::shared_ptr<TemplateFile> file =
        Resources::Load<TemplateFile>("Enemies/Enemy_Planes/eneymy_plane0");
    for (int i = 0; i < pilots && file->Root() != nullptr; ++i) {
      const float x = -1800.0f + 180.0f * static_cast<float>(i);
      const float ground = terrain != nullptr ? terrain->HeightAt(x, 1500.0f) : 0.0f;
      const Vector3 at(x, std::max(ground, 0.0f) + 300.0f, 1500.0f);
      wave->AddEnemy(world.Instantiate(file->Root(), at, Quaternion::Identity()), at, &target);
    }
    // Past the start-up, into the chase.
    stepper.Step(50, 0.02);
    for (auto _ : state) {
      stepper.Step(1, 0.02);
    }
    state.counters["pilots"] = pilots;
    scenes.reset();
  }
  Resources::Clear();
}
BENCHMARK(BM_PilotsStep)->Arg(0)->Arg(1)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel::game

BENCHMARK_MAIN();
