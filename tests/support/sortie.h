#pragma once
// A sortie without a screen, for the flight benchmark and the determinism test: the first
// campaign map with its generated terrain, the player's plane (a real template flown by its
// flight model in the simple scheme with the thumb stick) and a number of enemy airframes (real
// templates, whose bodies are kinematic, carried straight on along their noses at cruise speed
// and brought back round on the far side of the map). The process-wide Random is seeded here, so
// two sorties made alike draw the same numbers. Ready() is false, with a log line, when the map
// or a plane does not load. Make one sortie at a time: it sets the shared settings and the
// resource root, and clears the resource cache when it goes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aircraft/flight_controller.h"
#include "aircraft/vehicle.h"
#include "core/settings.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/terrain_kinds.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template_file.h"
#include "support/flight_fixture.h"
#include "support/plane_kinds.h"

namespace kestrel::testing {

struct SortieSetup {
  // The physics step, seconds.
  double step = 0.025;
  int enemies = 8;
  std::uint64_t seed = 1;
  // A world that draws nothing, as headless runs make (World::SetHeadless).
  bool headless = false;
};

// An enemy airframe's kinematic body carried along its nose at a steady speed; past the wrap
// distance from the map's centre it comes back round to the far side.
class StraightFlight : public Component {
 public:
  static constexpr float kWrapDistance = 5000.0f;

  void OnStep() override {
    RigidBody* body = GetObject().GetComponent<RigidBody>();
    if (body == nullptr) {
      return;
    }
    const Transform& transform = GetObject().GetTransform();
    const float dt = static_cast<float>(GetWorld().Time().DeltaTime());
    Vector3 next = transform.Position() + transform.Forward() * speed * dt;
    if (next.z > kWrapDistance) {
      next.z -= 2.0f * kWrapDistance;
    }
    body->MovePosition(next);
  }
  float speed = 150.0f;
};

class Sortie {
 public:
  static constexpr float kAltitude = 2500.0f;
  static constexpr const char* kMap = "Assets/Maps/Map0.scene.json";
  static constexpr const char* kPlayerPlane = "Planes/plane7";
  static constexpr int kEnemyKinds = 5;
  // The frame length while the map loads.
  static constexpr double kLoadFrame = 1.0 / 60.0;
  static constexpr int kLoadFrames = 3;

  explicit Sortie(const SortieSetup& setup = {}) : sky_(setup.step) {
    Random::Default().SetSeed(setup.seed);
    sky_.world.SetHeadless(setup.headless);
    RegisterPlaneKinds();
    game::RegisterGameplayKinds();
    game::RegisterTerrainKinds();
    game::Settings::SetControls(0);
    game::Settings::SetControlsMobile(0);
    Resources::SetRoot(std::filesystem::path(KESTREL_ASSET_DIR));

    // The manager reads the scene catalogue from the resource root as it is made.
    scenes_ = std::make_unique<SceneManager>(sky_.world);
    auto map = scenes_->LoadByKey(kMap);
    for (int frame = 0; frame < kLoadFrames && !map->IsDone(); ++frame) {
      sky_.stepper.Step(1, kLoadFrame);
    }
    if (!map->IsDone() || !map->Succeeded()) {
      Log::Error("[Sortie] {0} did not load from {1}", kMap,
                 std::filesystem::path(KESTREL_ASSET_DIR).string());
      return;
    }

    player_ = Spawn(kPlayerPlane, Vector3(0.0f, kAltitude, 0.0f));
    if (player_ == nullptr) {
      return;
    }
    game::Vehicle* vehicle = player_->GetComponent<game::Vehicle>();
    flight_ = player_->GetComponent<game::FlightController>();
    if (vehicle == nullptr || flight_ == nullptr) {
      Log::Error("[Sortie] {0} lacks its record or flight model", kPlayerPlane);
      return;
    }
    // What the record's flown set-up gives the flight model of a stock plane.
    flight_->maxSpeed = vehicle->InfoSpeed() / 3.0f;
    sky_.Link(*flight_);
    flight_->Init();

    for (int i = 0; i < setup.enemies; ++i) {
      const std::string path =
          "Enemies/Enemy_Planes/eneymy_plane" + std::to_string(i % kEnemyKinds);
      const Vector3 start(-1400.0f + 400.0f * static_cast<float>(i), kAltitude - 200.0f,
                          -2000.0f + 500.0f * static_cast<float>(i));
      Object* enemy = Spawn(path, start);
      if (enemy == nullptr) {
        return;
      }
      enemy->AddComponent<StraightFlight>();
      enemies_.push_back(enemy);
    }
    ready_ = true;
  }

  ~Sortie() {
    templates_.clear();
    Resources::Clear();
  }
  Sortie(const Sortie&) = delete;
  Sortie& operator=(const Sortie&) = delete;

  bool Ready() const { return ready_; }
  // `count` frames of one physics step each, on the stepper's clock.
  void Frames(int count) { sky_.Frames(count); }
  // One frame of any length, straight into the world.
  void RunFrame(double dt) { sky_.world.RunFrame(dt); }

  World& GetWorld() { return sky_.world; }
  size_t Bodies() const { return static_cast<size_t>(sky_.physics.BodyCount()); }
  size_t Objects() const { return sky_.world.ObjectCount(); }
  Object* Player() const { return player_; }
  game::FlightController* Flight() const { return flight_; }
  const std::vector<Object*>& Enemies() const { return enemies_; }

 private:
  Object* Spawn(const std::string& path, Vector3 position) {
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    if (!file || !file->Root()) {
      Log::Error("[Sortie] {0} does not load", path);
      return nullptr;
    }
    templates_.push_back(file);
    return file->Instantiate(position, Quaternion::Identity());
  }

  FlightSky sky_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::shared_ptr<TemplateFile>> templates_;
  Object* player_ = nullptr;
  game::FlightController* flight_ = nullptr;
  std::vector<Object*> enemies_;
  bool ready_ = false;
};

}  // namespace kestrel::testing
