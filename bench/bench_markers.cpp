// What the flight screen's markers, missile arrows, horizon, compass and minimap add to a
// campaign mission frame at 1280x720 on the offscreen driver (Mesa's software renderer on a
// machine without a GPU): the first map with its terrain, the player's plane in a wide turn with
// a camera behind it, 20 enemy airframes, and the flight interface drawn over them. The same
// sortie is measured first with the interface alone, then with a marker on every enemy, two
// missile arrows, the horizon, the compass and the minimap; the minimap's one-time ground picture
// is timed on its own. Prints mean and p99 frame times of both runs; run by hand.
//
//   bench_markers [frames]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "graphics/outdoor_light.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_screen_component.h"
#include "support/sortie.h"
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
constexpr int kDefaultFrames = 300;
constexpr int kTerrainLayer = 14;
constexpr float kChaseDistance = 20.0f;
constexpr float kChaseHeight = 5.0f;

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
  s.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  return s;
}

// The plane the floating widgets follow.
class BenchGameplay : public game::EnemyGameplayLink {
 public:
  void TargetEliminated() override {}
  void AddPoints(int) override {}
  Object* PlayerPlane() const override { return player.Get(); }
  Object* CurrentPlane() const override { return player.Get(); }
  std::optional<int> LocalActorNumber() const override { return std::nullopt; }
  void AddMultiplayerKill() override {}
  Object* BotSpawnPoint(int) const override { return nullptr; }
  void ShowBotHealth(int, float) override {}
  void AddPointsToTeamEnemy(int) override {}
  void UnlockAchievement(int) override {}
  Object* ExplosionDecal() const override { return nullptr; }
  game::EnemyMarkers* Markers() const override { return markers.Get(); }
  ObjectHandle player;
  Handle<game::EnemyMarkers> markers;
};

int Run(int frames) {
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
  game::RegisterMarkerKinds();
  RegisterUiComponents();
  sortie.Flight()->throttleInput = 1.0f;
  sortie.Flight()->rollInput = 0.2f;
  World& world = sortie.GetWorld();
  GlRenderer renderer(*device);
  RenderSystem render(world, renderer);
  world.AddPhaseHook(Phase::kRender, [&] {
    for (UiScreenComponent* screen : world.FindComponents<UiScreenComponent>()) {
      if (screen->IsActiveAndEnabled() && screen->Screen() != nullptr) {
        screen->Screen()->Draw(renderer);
      }
    }
  });
  Object& eye = world.CreateObject("Bench Camera");
  Camera* camera = eye.AddComponent<Camera>();
  camera->far_clip = 20000.0f;
  game::UseDaySky(*camera);
  game::UseDaylight(render.Settings());
  Object* player = sortie.Player();
  world.AddPhaseHook(Phase::kLateFrame, [&] {
    const Transform& body = player->GetTransform();
    const Vector3 at = body.Position() - body.Forward() * kChaseDistance + body.Up() * kChaseHeight;
    eye.GetTransform().SetPose(at, Quaternion::LookRotation(body.Position() - at, body.Up()));
  });
  Object& hud = world.CreateObject("FlightInterface");
  hud.AddComponent<UiScreenComponent>()->layout = "scenes/FlightInterface";

  const auto measure = [&](int count) {
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
      const Clock::time_point start = Clock::now();
      sortie.RunFrame(kFrame);
      device->Present();
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return samples;
  };
  measure(kWarmUpFrames);
  const Summary bare = Summarise(measure(frames));

  Object& controller = world.CreateObject("BenchGameplay");
  auto* gameplay = controller.AddComponent<BenchGameplay>();
  gameplay->player = player->Handle();
  auto* markers = hud.AddComponent<game::FlightMarkers>();
  markers->gameCamera = camera;
  gameplay->markers = markers;
  auto* minimap = hud.AddComponent<game::Minimap>();
  minimap->main = gameplay;
  minimap->culling_mask = 1 << kTerrainLayer;
  hud.AddComponent<game::Compass>()->main = gameplay;
  hud.AddComponent<game::HorizonLevel>()->main = gameplay;
  int marked = 0;
  for (Object* enemy : sortie.Enemies()) {
    game::Enemy* target = enemy->GetComponent<game::Enemy>();
    if (target == nullptr) {
      target = enemy->AddComponent<game::Enemy>();
      target->main = gameplay;
    }
    marked += markers->AddMarker(*target) ? 1 : 0;
  }
  for (int i = 0; i < 2 && i < static_cast<int>(sortie.Enemies().size()); ++i) {
    markers->AddMissileArrow(*player, *sortie.Enemies()[static_cast<size_t>(i)]);
  }
  // The frame that draws the minimap's ground picture, then the same warm-up as before.
  const std::vector<double> picture = measure(1);
  measure(kWarmUpFrames - 1);
  const Summary full = Summarise(measure(frames));

  std::printf(
      "Flight screen widgets over a mission frame %dx%d, %d enemies (%d marked), %d frames "
      "on %s\n\n",
      kWidth, kHeight, kEnemies, marked, frames, device->Capabilities().renderer_name.c_str());
  std::printf("  %-40s %10s %10s\n", "run", "mean ms", "p99 ms");
  std::printf("  %-40s %10.2f %10.2f\n", "interface only", bare.mean, bare.p99);
  std::printf("  %-40s %10.2f %10.2f\n", "markers, arrows, horizon, compass, minimap", full.mean,
              full.p99);
  std::printf("\n  %-40s %10.2f\n", "added per frame, ms", full.mean - bare.mean);
  std::printf("  %-40s %10.1f\n", "frames per second, everything on",
              full.mean > 0.0 ? 1000.0 / full.mean : 0.0);
  std::printf("  %-40s %10.2f\n", "minimap ground picture frame, ms", picture.front());
  std::printf("  %-40s %10d\n", "ground pictures drawn", minimap->PictureRenders());
  return 0;
}

}  // namespace
}  // namespace kestrel

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kestrel::kDefaultFrames;
  return kestrel::Run(frames);
}
