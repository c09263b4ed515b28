// A sortie without a screen: the first campaign map with its generated terrain, the player's plane
// (a real template flown by its flight model, thumb stick, stick held over into a wide turn) and
// eight enemy airframes (real templates, whose bodies are kinematic, carried straight on at
// cruise speed). Measured: one frame that runs exactly one physics step, and how many seconds of
// such a flight pass per wall-clock second with 60 frames a second and a 0.025 s physics step.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/aircraft_kinds.h"
#include "aircraft/flight_controller.h"
#include "aircraft/flight_kinds.h"
#include "aircraft/vehicle.h"
#include "core/core_data_assets.h"
#include "core/settings.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/terrain_kinds.h"
#include "platform/anim/anim_module.h"
#include "platform/audio/audio_module.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template_file.h"
#include "support/flight_fixture.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

constexpr double kStep = 0.025;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kFlightSeconds = 60.0;
constexpr int kEnemies = 8;
constexpr int kEnemyKinds = 5;
constexpr float kCruise = 150.0f;
// Enemies that fly further than this from the map's centre come back round to the far side.
constexpr float kWrapDistance = 5000.0f;
constexpr float kAltitude = 2500.0f;
constexpr const char* kMap = "Assets/Maps/Map0.scene.json";
constexpr const char* kPlayerPlane = "Planes/plane7";

// An enemy airframe's kinematic body carried along its nose at a steady speed.
class StraightFlight : public Component {
 public:
  void OnStep() override {
    RigidBody* body = GetObject().GetComponent<RigidBody>();
    if (body == nullptr) {
      return;
    }
    const Transform& transform = GetObject().GetTransform();
    Vector3 next = transform.Position() + transform.Forward() * speed * kStep;
    if (next.z > kWrapDistance) {
      next.z -= 2.0f * kWrapDistance;
    }
    body->MovePosition(next);
  }
  float speed = kCruise;
};

class Sortie {
 public:
  Sortie() {
    kestrel::testing::RegisterPlaneKinds();
    RegisterGameplayKinds();
    RegisterTerrainKinds();
    Settings::SetControls(0);
    Settings::SetControlsMobile(0);
    Resources::SetRoot(std::filesystem::path(KESTREL_ASSET_DIR));

    // The manager reads the scene catalogue from the resource root as it is made.
    scenes_ = std::make_unique<SceneManager>(world_);
    auto map = scenes_->LoadByKey(kMap);
    for (int frame = 0; frame < 3 && !map->IsDone(); ++frame) {
      world_.RunFrame(kFrame);
    }
    if (!map->IsDone() || !map->Succeeded()) {
      Log::Error("[Bench] {0} did not load from {1}", kMap,
                 std::filesystem::path(KESTREL_ASSET_DIR).string());
      return;
    }

    player_ = Spawn(kPlayerPlane, Vector3(0.0f, kAltitude, 0.0f));
    if (player_ == nullptr) {
      return;
    }
    Vehicle* vehicle = player_->GetComponent<Vehicle>();
    flight_ = player_->GetComponent<FlightController>();
    if (vehicle == nullptr || flight_ == nullptr) {
      Log::Error("[Bench] {0} lacks its record or flight model", kPlayerPlane);
      return;
    }
    // What the record's flown set-up gives the flight model of a stock plane.
    flight_->maxSpeed = vehicle->InfoSpeed() / 3.0f;
    sky_.Link(*flight_);
    flight_->Init();
    flight_->throttleInput = 1.0f;
    flight_->rollInput = 0.5f;

    for (int i = 0; i < kEnemies; ++i) {
      const std::string path =
          "Enemies/Enemy_Planes/eneymy_plane" + std::to_string(i % kEnemyKinds);
      const Vector3 start(-1400.0f + 400.0f * static_cast<float>(i), kAltitude - 200.0f,
                          -2000.0f + 500.0f * static_cast<float>(i));
      if (Object* enemy = Spawn(path, start)) {
        enemy->AddComponent<StraightFlight>();
      }
    }
    ready_ = true;
  }

  ~Sortie() {
    templates_.clear();
    Resources::Clear();
  }

  bool Ready() const { return ready_; }
  void RunFrame(double dt) { world_.RunFrame(dt); }
  size_t Bodies() { return sky_.physics.BodyCount(); }
  size_t Objects() const { return world_.ObjectCount(); }
  float Speed() const { return flight_->Speed(); }

 private:
  Object* Spawn(const std::string& path, Vector3 position) {
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    if (!file || !file->Root()) {
      Log::Error("[Bench] {0} does not load", path);
      return nullptr;
    }
    templates_.push_back(file);
    return file->Instantiate(position, Quaternion::Identity());
  }

  kestrel::testing::FlightSky sky_{kStep};
  World& world_ = sky_.world;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::shared_ptr<TemplateFile>> templates_;
  Object* player_ = nullptr;
  FlightController* flight_ = nullptr;
  bool ready_ = false;
};

void BM_SortieStep(benchmark::State& state) {
  Sortie sortie;
  if (!sortie.Ready()) {
    state.SkipWithError("the sortie could not be set up");
    return;
  }
  for (auto _ : state) {
    sortie.RunFrame(kStep);
  }
  state.counters["bodies"] = static_cast<double>(sortie.Bodies());
  state.counters["objects"] = static_cast<double>(sortie.Objects());
  state.counters["displayed_kmh"] = sortie.Speed();
}
BENCHMARK(BM_SortieStep)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFlight(benchmark::State& state) {
  Sortie sortie;
  if (!sortie.Ready()) {
    state.SkipWithError("the sortie could not be set up");
    return;
  }
  const int frames = static_cast<int>(kFlightSeconds / kFrame + 0.5);
  for (auto _ : state) {
    for (int frame = 0; frame < frames; ++frame) {
      sortie.RunFrame(kFrame);
    }
  }
  state.counters["simulated_s_per_wall_s"] = benchmark::Counter(
      kFlightSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrel::game

BENCHMARK_MAIN();
