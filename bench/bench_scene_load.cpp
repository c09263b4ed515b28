// Loading a scene of 1,000 objects: parsing the file, building the objects (fields, references,
// creation callbacks), and the whole single load through the scene manager at the end of a frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/component_kind.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/json_file.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_description.h"
#include "platform/scene/scene_manager.h"

namespace kestrel {
namespace {

constexpr int kObjects = 1000;
// A root and its 9 children make 10 objects, so 1000 objects need 100 roots.
constexpr int kChildrenPerRoot = 9;

// Has one field of each sort the scene file fills in, from plain numbers to an object reference
// and a method binding.
class BenchPart : public Component {
 public:
  void OnCreate() override { ++created; }
  int health = 0;
  float speed = 0;
  std::string label;
  Vector3 offset;
  Handle<Object> next;
  MethodBinding on_hit;
  void Hit() {}
  static inline int created = 0;
};

// The kind, field and method names must match the strings MakeScene writes, and this must run
// before a scene using them is built.
void RegisterBenchKinds() {
  ComponentKinds::Register<BenchPart>("BenchPart")
      .Field("health", &BenchPart::health)
      .Field("speed", &BenchPart::speed)
      .Field("label", &BenchPart::label)
      .Field("offset", &BenchPart::offset)
      .Field("next", &BenchPart::next)
      .Field("on_hit", &BenchPart::on_hit)
      .Method("Hit", &BenchPart::Hit);
}

// 100 roots with 9 children each; every object has a part that refers to the next object and
// binds a method on it, so references are resolved across the whole file.
std::string MakeScene() {
  nlohmann::json roots = nlohmann::json::array();
  int index = 0;
  auto object = [&index](const std::string& name) {
    // Numbers follow creation order: Root0, Child1 to Child9, then Root10.
    const int id = index++;
    // The modulo closes the ring: object 999 points back to o0. Object 9, the last child of the
    // first root, points to o10, which lies under the next root and later in the file.
    const std::string next = "o" + std::to_string((id + 1) % kObjects);
    return nlohmann::json{
        {"name", name + std::to_string(id)},
        {"id", "o" + std::to_string(id)},
        {"tag", "Enemy"},
        {"position", {id * 1.5, 10.0, -id * 0.5}},
        {"rotation", {0.0, id % 360, 0.0}},
        {"components",
         {{{"kind", "BenchPart"},
           {"fields",
            {{"health", 100 + id},
             {"speed", 250.5},
             {"label", "part"},
             {"offset", {0.0, 1.0, 2.0}},
             {"next", {{"object", next}}},
             {"on_hit", {{"method", "Hit"}, {"target", next}, {"kind", "BenchPart"}}}}}}}}};
  };
  while (index < kObjects) {
    nlohmann::json root = object("Root");
    nlohmann::json children = nlohmann::json::array();
    // The second test stops at the total even if it is not a multiple of 10.
    for (int i = 0; i < kChildrenPerRoot && index < kObjects; ++i) {
      children.push_back(object("Child"));
    }
    root["children"] = std::move(children);
    roots.push_back(std::move(root));
  }
  return nlohmann::json{{"objects", roots}}.dump();
}

// The text is generated on the first call and shared by all the benchmarks here.
const std::string& SceneText() {
  static const std::string text = MakeScene();
  return text;
}

void BM_ParseScene(benchmark::State& state) {
  // Forces that generation now, so the first timed pass doesn't pay for it.
  SceneText();
  for (auto _ : state) {
    JsonFileResult json = ParseJsonText(SceneText());
    // The parsed JSON is moved in, so the time covers both stages without a copy of the tree
    // between them.
    SceneParseResult parsed = ParseSceneDescription(std::move(json.value), "bench.scene.json");
    benchmark::DoNotOptimize(parsed.description.object_count);
  }
  state.counters["bytes"] = static_cast<double>(SceneText().size());
}
BENCHMARK(BM_ParseScene)->Unit(benchmark::kMillisecond);

void BM_BuildScene(benchmark::State& state) {
  Log::SetConsole(false);
  RegisterBenchKinds();
  // Parsed once outside the loop, leaving only the building to be timed.
  const SceneParseResult parsed =
      ParseSceneDescription(ParseJsonText(SceneText()).value, "bench.scene.json");
  World world;
  world.MakeCurrent();
  for (auto _ : state) {
    SceneBuildResult built;
    {
      // The inner block ends the batch before the timer is paused, so work done as it closes
      // counts as part of the build.
      CreationBatch batch(world);
      built = BuildScene(parsed.description, world, 1);
    }
    state.PauseTiming();
    if (!built.Ok()) {
      state.SkipWithError(built.errors.front().Text().c_str());
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      break;
    }
    // Removes scene 1, the number passed to BuildScene. Without this, each pass would leave
    // another 1000 objects in the world.
    world.DestroyScene(1);
    world.RunFrame(0.0);
    state.ResumeTiming();
  }
  // The library multiplies the 1000 objects by the iterations and divides by the time: at 2 ms per
  // build it shows 500,000 per second.
  state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildScene)->Unit(benchmark::kMillisecond);

// The whole single load: read the file, replace the previous copy, creation and enable callbacks,
// and the old copy's destruction, all in one end of frame.
void BM_SingleLoadThroughSceneManager(benchmark::State& state) {
  Log::SetConsole(false);
  RegisterBenchKinds();
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / "kestrel_bench_scene_load";
  std::filesystem::create_directories(root / "scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything loads it.
  std::ofstream(root / "scenes" / "Big.scene.json") << SceneText();
  std::ofstream(root / "scenes" / "catalog.json")
      << R"({"scenes": [{"name": "Big", "file": "Big.scene.json", "build_index": 0}]})";
  // The root is shared by the whole process, hence the Clear at the end.
  Resources::SetRoot(root);
  World world;
  world.MakeCurrent();
  SceneManager scenes(world);
  for (auto _ : state) {
    // Only requests the load, by its catalog name; RunFrame carries it out. The first pass has no
    // earlier copy to replace.
    scenes.Load("Big");
    world.RunFrame(1.0 / 60.0);
  }
  // Root0 is the first object MakeScene names. Checking once after the loop keeps the lookup out
  // of the timing and catches a load that produced nothing.
  if (world.Find("Root0") == nullptr) {
    state.SkipWithError("scene did not load");
  }
  Resources::Clear();
}
BENCHMARK(BM_SingleLoadThroughSceneManager)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
