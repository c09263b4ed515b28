// A campaign mission frame at 1280x720 on whatever GL the offscreen driver gives (Mesa's software
// renderer on a machine without a GPU): the first map with its generated terrain, the player's
// plane flown by its flight model in a wide turn, a camera behind it with the outdoor light a
// map is drawn with, 20 live enemy planes from their templates, and the flight screen over it
// all: read-outs of the flown plane, a marker on every enemy, two missile arrows, the horizon,
// the compass and the minimap. Each frame is one world frame of 1/60 s followed by the present
// that waits for the picture, split into simulation, interface (the interface screens' draw) and
// rendering (gathering, drawing and the present). Prints mean and p99 per part, draw calls and
// triangles per frame, and the one-time cost of the minimap's ground picture; run by hand.
//
//   bench_frame [frames] [--png path] [--no-interface]
//
// --png writes the picture of the first measured frame; --no-interface runs the flight screen's
// behaviours but draws none of it, which shows what drawing it costs: the driver renders the
// world and the interface in one go at the present, so the interface's own part of the split
// also holds whatever of the world's drawing the driver finishes while it waits.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "graphics/outdoor_light.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_screen_component.h"
#include "support/plane_and_markers_gameplay.h"
#include "support/sortie.h"
#include "ui/flight/flight_interface_kinds.h"
#include "ui/flight/ui_manager.h"
#include "ui/markers/flight_markers.h"
#include "ui/markers/flight_widgets.h"
#include "ui/markers/marker_kinds.h"
#include "ui/markers/minimap.h"

namespace kestrel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kEnemies = 20;
constexpr int kWarmUpFrames = 30;
constexpr int kDefaultFrames = 600;
constexpr int kMissileArrows = 2;
// The layer the map's terrain is drawn on: the minimap's picture shows only that.
constexpr int kTerrainLayer = 14;
// Where the camera sits behind and above the plane, metres.
constexpr float kChaseDistance = 20.0f;
constexpr float kChaseHeight = 5.0f;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Summary {
  double mean = 0.0;
  double p99 = 0.0;
};

Summary Summarise(std::vector<double> samples) {
  Summary s;
  if (samples.empty()) {
    return s;
  }
  double total = 0.0;
  for (double v : samples) {
    total += v;
  }
  s.mean = total / static_cast<double>(samples.size());
  std::sort(samples.begin(), samples.end());
  const size_t index = std::min(samples.size() - 1, samples.size() * 99 / 100);
  s.p99 = samples[index];
  return s;
}

// The chase camera and the light of the map's outdoor scene.
Camera& SetUpView(World& world, RenderSystem& render) {
  Object& eye = world.CreateObject("Bench Camera");
  Camera* camera = eye.AddComponent<Camera>();
  camera->field_of_view = 60.0f;
  game::UseDaySky(*camera);
  RenderSettings& settings = render.Settings();
  game::UseDaylight(settings);
  settings.render_scale = 1.0f;
  return *camera;
}

// The flight screen with its read-outs bound to the flown plane, and its floating widgets; every
// enemy takes its marker from it.
struct FlightScreen {
  game::FlightMarkers* markers = nullptr;
  game::Minimap* minimap = nullptr;
  int marked = 0;
};

FlightScreen SetUpFlightScreen(testing::Sortie& sortie, Camera& camera) {
  World& world = sortie.GetWorld();
  Object* player = sortie.Player();
  Object& controller = world.CreateObject(game::EnemyGameplayLink::kObjectName);
  auto* gameplay = controller.AddComponent<testing::PlaneAndMarkersGameplay>();
  gameplay->player = player->Handle();

  Object& hud = world.CreateObject("FlightInterface");
  hud.AddComponent<UiScreenComponent>()->layout = "scenes/FlightInterface";
  auto* manager = hud.AddComponent<game::UIManager>();
  manager->loading_picture = false;
  manager->flight = Handle<game::FlightController>(sortie.Flight());
  FlightScreen screen;
  screen.markers = hud.AddComponent<game::FlightMarkers>();
  screen.markers->gameCamera = &camera;
  gameplay->markers = screen.markers;
  screen.minimap = hud.AddComponent<game::Minimap>();
  screen.minimap->main = gameplay;
  screen.minimap->culling_mask = 1 << kTerrainLayer;
  hud.AddComponent<game::Compass>()->main = gameplay;
  hud.AddComponent<game::HorizonLevel>()->main = gameplay;
  hud.AddComponent<game::CrosshairUI>();
  for (Object* enemy : sortie.Enemies()) {
    if (game::Enemy* target = enemy->GetComponent<game::Enemy>()) {
      target->main = gameplay;
      ++screen.marked;
    }
  }
  const std::vector<Object*>& enemies = sortie.Enemies();
  for (size_t i = 0; i < kMissileArrows && i < enemies.size(); ++i) {
    screen.markers->AddMissileArrow(*player, *enemies[i]);
  }
  return screen;
}

void PlaceCamera(World& world, const Object& plane) {
  for (Camera* camera : world.FindComponents<Camera>()) {
    Transform& eye = camera->GetObject().GetTransform();
    const Transform& body = plane.GetTransform();
    const Vector3 position =
        body.Position() - body.Forward() * kChaseDistance + body.Up() * kChaseHeight;
    eye.SetPosition(position);
    eye.SetRotation(Quaternion::LookRotation(body.Position() - position, body.Up()));
  }
}

int Run(int frames, const std::string& png, bool draw_interface) {
  Log::SetConsole(false);
  GraphicsDeviceOptions options;
  options.backend = GraphicsBackend::kOffscreen;
  options.width = kWidth;
  options.height = kHeight;
  auto device = GraphicsDevice::Create(options);
  if (!device) {
    std::fprintf(stderr, "no offscreen GL device\n");
    return 1;
  }
  testing::Sortie sortie({.step = 0.025, .enemies = kEnemies});
  if (!sortie.Ready()) {
    std::fprintf(stderr, "the sortie could not be set up\n");
    return 1;
  }
  game::RegisterFlightInterfaceKinds();
  game::RegisterMarkerKinds();
  RegisterUiComponents();
  sortie.Flight()->throttleInput = 1.0f;
  sortie.Flight()->rollInput = 0.2f;
  World& world = sortie.GetWorld();
  GlRenderer renderer(*device);

  // The render phase runs its hooks in the order they were added: the marks around the render
  // system's hook and the interface's tell the parts apart.
  Clock::time_point render_start;
  Clock::time_point render_end;
  Clock::time_point interface_end;
  world.AddPhaseHook(Phase::kRender, [&] { render_start = Clock::now(); });
  RenderSystem render(world, renderer);
  world.AddPhaseHook(Phase::kRender, [&] { render_end = Clock::now(); });
  world.AddPhaseHook(Phase::kRender, [&] {
    for (UiScreenComponent* screen : world.FindComponents<UiScreenComponent>()) {
      if (draw_interface && screen->IsActiveAndEnabled() && screen->Screen() != nullptr) {
        screen->Screen()->Draw(renderer);
      }
    }
    interface_end = Clock::now();
  });
  Camera& camera = SetUpView(world, render);
  Object* player = sortie.Player();
  world.AddPhaseHook(Phase::kLateFrame, [&] { PlaceCamera(world, *player); });
  const FlightScreen screen = SetUpFlightScreen(sortie, camera);

  // Shaders compile, meshes upload and the minimap draws its ground picture in the first
  // frames; the slowest of them is that picture.
  double slowest_warm_up = 0.0;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    const Clock::time_point start = Clock::now();
    sortie.RunFrame(kFrame);
    device->Present();
    if (i > 0) {
      slowest_warm_up = std::max(slowest_warm_up, Milliseconds(Clock::now() - start));
    }
  }
  renderer.ResetStats();
  std::vector<double> total;
  std::vector<double> simulation;
  std::vector<double> interface;
  std::vector<double> rendering;
  for (int i = 0; i < frames; ++i) {
    const Clock::time_point start = Clock::now();
    sortie.RunFrame(kFrame);
    const Clock::time_point ran = Clock::now();
    device->Present();
    const Clock::time_point presented = Clock::now();
    if (i == 0 && !png.empty()) {
      const std::optional<Image> image = renderer.ReadPixels(nullptr);
      if (!image || !WritePng(png, *image)) {
        std::fprintf(stderr, "%s was not written\n", png.c_str());
      }
    }
    total.push_back(Milliseconds(presented - start));
    rendering.push_back(Milliseconds(render_end - render_start) + Milliseconds(presented - ran));
    interface.push_back(Milliseconds(interface_end - render_end));
    simulation.push_back(Milliseconds(ran - start) - Milliseconds(interface_end - render_start));
  }

  const RenderStats& stats = renderer.Stats();
  const double count = static_cast<double>(frames);
  const Summary whole = Summarise(total);
  std::printf(
      "Mission frame %dx%d with the flight screen, %d live enemies (%d marked), %d missile "
      "arrows, %d frames on %s\n\n",
      kWidth, kHeight, static_cast<int>(sortie.Enemies().size()), screen.marked, kMissileArrows,
      frames, device->Capabilities().renderer_name.c_str());
  std::printf("  %-12s %10s %10s\n", "part", "mean ms", "p99 ms");
  std::printf("  %-12s %10.2f %10.2f\n", "frame", whole.mean, whole.p99);
  const struct {
    const char* name;
    const std::vector<double>& samples;
  } parts[] = {{"simulation", simulation}, {"interface", interface}, {"rendering", rendering}};
  for (const auto& part : parts) {
    const Summary s = Summarise(part.samples);
    std::printf("  %-12s %10.2f %10.2f\n", part.name, s.mean, s.p99);
  }
  std::printf("\n  %-24s %10.1f\n", "frames per second",
              whole.mean > 0.0 ? 1000.0 / whole.mean : 0.0);
  std::printf("  %-24s %10.2f\n", "p99 / mean", whole.mean > 0.0 ? whole.p99 / whole.mean : 0.0);
  std::printf("  %-24s %10.1f\n", "draw calls per frame", stats.draw_calls / count);
  std::printf("  %-24s %10.0f\n", "triangles per frame",
              static_cast<double>(stats.triangles) / count);
  std::printf("  %-24s %10.1f\n", "coarse draws per frame", stats.coarse_draws / count);
  std::printf("  %-24s %10.1f\n", "culled items per frame", stats.culled / count);
  std::printf("  %-24s %10d\n", "markers on screen",
              static_cast<int>(screen.markers->Markers().size()));
  std::printf("  %-24s %10d\n", "minimap pictures drawn", screen.minimap->PictureRenders());
  std::printf("  %-24s %10.2f\n", "slowest warm-up ms", slowest_warm_up);
  return 0;
}

}  // namespace
}  // namespace kestrel

int main(int argc, char** argv) {
  int frames = kestrel::kDefaultFrames;
  std::string png;
  bool draw_interface = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--png" && i + 1 < argc) {
      png = argv[++i];
    } else if (arg == "--no-interface") {
      draw_interface = false;
    } else {
      frames = std::max(1, std::atoi(arg.c_str()));
    }
  }
  return kestrel::Run(frames, png, draw_interface);
}
