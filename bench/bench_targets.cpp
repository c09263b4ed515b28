// Costs of the targets: building each shape's look (paid once per target a wave spawns), its
// triangle count (what it adds to a frame), and a wave of stand-ins brought to life from the
// shipped templates on a terrain.

#include <benchmark/benchmark.h>

#include <string>

#include "enemies/target_model.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/level_record.h"
#include "gameplay/terrain.h"
#include "gameplay/terrain_placed_records.h"
#include "gameplay/wave_targets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

void BM_TargetLook(benchmark::State& state) {
  const auto shape = static_cast<TargetModel::Shape>(state.range(0));
  const Vector3 size{10, 6, 20};
  size_t triangles = 0;
  for (auto _ : state) {
    auto mesh =
        TargetModel::MakeMesh(shape, size, Color(0.4f, 0.35f, 0.25f), Color(0.5f, 0.15f, 0.1f));
    triangles = mesh->IndexCount() / 3;
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_TargetLook)->DenseRange(0, TargetModel::kShapes - 1)->Unit(benchmark::kMicrosecond);

void BM_WaveComesAlive(benchmark::State& state) {
  Log::SetConsole(false);
  kestrel::testing::RegisterPlaneKinds();
  RegisterGameplayKinds();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  const char* paths[] = {"Enemies/Static/sam_site", "Enemies/Static/bunker", "Enemies/Ground/tank",
                         "Enemies/Sea/frigate"};
  for (auto _ : state) {
    state.PauseTiming();
    World world;
    world.MakeCurrent();
    {
      // The terrain builds at creation, so its numbers go in first.
      CreationBatch batch(world);
      Terrain* terrain = world.CreateObject("Ground").AddComponent<Terrain>();
      terrain->shape.size = 2000.0f;
      terrain->shape.cell_size = 40.0f;
      terrain->cells_per_tile = 10;
      batch.Commit();
    }
    Level* wave = world.CreateObject("Level0").AddComponent<Level>();
    for (int i = 0; i < 12; ++i) {
      Object& stand_in = world.CreateObject("target" + std::to_string(i));
      stand_in.SetParent(&wave->GetObject(), false);
      stand_in.GetTransform().SetPosition({100.0f * static_cast<float>(i), 0, 0});
      WaveTarget* record = stand_in.AddComponent<WaveTarget>();
      record->template_path = paths[i % 4];
      record->kind = i % 4 == 3 ? 3 : 0;
      record->route = {{0, 0, 0}, {800, 0, 0}};
      wave->enemies.push_back(stand_in.Handle());
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(BringWaveToLife(*wave));
    state.PauseTiming();
    Resources::Clear();
    state.ResumeTiming();
  }
  state.counters["targets"] = 12;
}
BENCHMARK(BM_WaveComesAlive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel::game

BENCHMARK_MAIN();
