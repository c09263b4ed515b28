// Frame time of the showcase scene (2 km of terrain, 20 jets, sky and fog) at 1280x720 on
// whatever GL the offscreen driver gives (Mesa's software renderer on a machine without a GPU),
// plus the cost of building the terrain and of culling alone.

#include <benchmark/benchmark.h>

#include "graphics/showcase_scene.h"
#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"

namespace kestrel {
namespace {

using game::ShowcaseOptions;
using game::ShowcaseScene;

CameraView ShowcaseView(const ShowcaseScene& scene) {
  CameraView view;
  view.rotation = Quaternion::Euler(10.0f, -35.0f, 0.0f);
  view.position = scene.Focus() - view.rotation * Vector3(0.0f, 0.0f, 60.0f);
  view.field_of_view = 55.0f;
  view.near_clip = 0.5f;
  view.far_clip = 2600.0f;
  return view;
}

void BM_ShowcaseFrame1280x720(benchmark::State& state) {
  Log::SetConsole(false);
  GraphicsDeviceOptions options;
  options.backend = GraphicsBackend::kOffscreen;
  options.width = 1280;
  options.height = 720;
  auto device = GraphicsDevice::Create(options);
  if (!device) {
    state.SkipWithError("no offscreen GL device");
    return;
  }
  ShowcaseOptions scene_options;
  scene_options.jets = 20;
  ShowcaseScene scene(scene_options);
  GlRenderer renderer(*device);
  const std::vector<DrawItem> items = scene.Items();
  const CameraView view = ShowcaseView(scene);
  // The first frame compiles shaders and uploads meshes.
  renderer.RenderCamera(view, items, scene.Settings());
  device->Present();
  renderer.ResetStats();
  for (auto _ : state) {
    renderer.RenderCamera(view, items, scene.Settings());
    device->Present();  // waits for the frame to finish
  }
  const RenderStats& stats = renderer.Stats();
  const double frames = static_cast<double>(state.iterations());
  state.counters["draws"] = stats.draw_calls / frames;
  state.counters["triangles"] = static_cast<double>(stats.triangles) / frames;
  state.counters["culled"] = stats.culled / frames;
  state.SetLabel(device->Capabilities().renderer_name);
}
BENCHMARK(BM_ShowcaseFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_BuildShowcase(benchmark::State& state) {
  Log::SetConsole(false);
  ShowcaseOptions options;
  options.jets = 20;
  for (auto _ : state) {
    ShowcaseScene scene(options);
    benchmark::DoNotOptimize(scene.Items().size());
  }
}
BENCHMARK(BM_BuildShowcase)->Unit(benchmark::kMillisecond);

void BM_CullShowcase(benchmark::State& state) {
  Log::SetConsole(false);
  ShowcaseOptions options;
  options.jets = 20;
  ShowcaseScene scene(options);
  const std::vector<DrawItem> items = scene.Items();
  const CameraView view = ShowcaseView(scene);
  const CameraMath math(view, 1280, 720);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Renderer::Visible(view, math, items).size());
  }
}
BENCHMARK(BM_CullShowcase)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
