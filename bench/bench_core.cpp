// Costs of the object layer: a frame over many components, making and destroying copies of a
// template, and weak handle lookups.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {

// Each benchmark builds its own World outside the timed loop, so only frames, copies or lookups
// are measured. Spinner does a small addition in both OnStep and OnFrame, which makes the frame
// figure mostly the cost of reaching the components. Passive gives the same frame without
// overrides, and Holder puts an object reference into the template that gets copied.
class Spinner : public Component {
 public:
  float angle = 0;
  float speed = 1;
  void OnStep() override { speed += 0.001f; }
  void OnFrame() override { angle += speed; }
};

// Overrides nothing per frame, so it should cost nothing per frame.
class Passive : public Component {
 public:
  int value = 0;
};

class Holder : public Component {
 public:
  Handle<Object> part;
};

void BM_FrameStepAndFrame(benchmark::State& state) {
  Log::SetConsole(false);
  World world;
  const int count = static_cast<int>(state.range(0));
  // Ten components go on each object, so an argument of 1000 makes 100 objects; arguments must be
  // multiples of 10 or the item count below overstates the work.
  for (int i = 0; i < count / 10; ++i) {
    Object& object = world.CreateObject("spinner");
    for (int j = 0; j < 10; ++j) {
      object.AddComponent<Spinner>();
    }
  }
  // One untimed frame keeps any first-frame work out of the figures.
  world.RunFrame(0.02);
  for (auto _ : state) {
    world.RunFrame(0.02);  // one fixed step and one frame
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["components"] = count;
}
BENCHMARK(BM_FrameStepAndFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FramePassiveComponents(benchmark::State& state) {
  Log::SetConsole(false);
  World world;
  // 1000 objects of 10 components match the 10000 run of the Spinner benchmark, so the two times
  // compare directly.
  for (int i = 0; i < 1000; ++i) {
    Object& object = world.CreateObject("passive");
    for (int j = 0; j < 10; ++j) {
      object.AddComponent<Passive>();
    }
  }
  world.RunFrame(0.02);
  for (auto _ : state) {
    world.RunFrame(0.02);
  }
  state.counters["components"] = 10000;
}
BENCHMARK(BM_FramePassiveComponents)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroy(benchmark::State& state) {
  Log::SetConsole(false);
  World world;
  Object& root = world.CreateDormantObject("Plane");
  for (const char* name : {"Body", "WingL", "WingR", "Gun"}) {
    Object& part = world.CreateDormantObject(name);
    part.SetParent(&root, false);
    part.AddComponent<Spinner>();
  }
  // The handle points at a child inside the same template, so copying has an internal reference to
  // deal with.
  root.AddComponent<Holder>()->part = root.FindChild("Gun");
  ComponentKinds::Register<Holder>("BenchHolder").Field("part", &Holder::part);
  const int batch = 100;
  std::vector<Object*> made(batch);
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      made[i] = world.Instantiate(&root, {1, 2, 3}, Quaternion::Identity());
    }
    for (Object* object : made) {
      world.Destroy(object);
    }
    // This frame runs inside the timed loop, so its cost counts towards each batch; the pointers
    // in made are then overwritten before their next use.
    world.RunFrame(0.0);
  }
  state.SetItemsProcessed(state.iterations() * batch);
  state.SetLabel("5 objects, 5 components per copy");
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_HandleGet(benchmark::State& state) {
  Log::SetConsole(false);
  World world;
  std::vector<Handle<Spinner>> handles;
  for (int i = 0; i < 10000; ++i) {
    handles.push_back(world.CreateObject("o").AddComponent<Spinner>());
  }
  for (auto _ : state) {
    float sum = 0;
    for (const auto& handle : handles) {
      // No frame runs here, so every speed is still 1 and sum reaches 10000.
      if (Spinner* spinner = handle.Get()) {
        sum += spinner->speed;
      }
    }
    // Without a use of sum the compiler could drop the lookups.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_HandleGet)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
