// A shipped enemy plane, handed to its wave as a survival enemy, chases a scripted target plane
// for two minutes over the real ground of each map and never meets the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "enemies/ai_plane.h"
#include "gameplay/gameplay_kinds.h"
#include "gameplay/level_record.h"
#include "gameplay/terrain.h"
#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/template_file.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

constexpr float kDt = 0.02f;
constexpr int kChaseSteps = 6000;  // 120 s

// Flies a wide loop over the map, holding its height over the ground beneath it, and reports
// its velocity through its body so the chaser can lead it.
class ScriptedTarget : public Component {
 public:
  void OnStep() override {
    t_ += kDt;
    const Vector3 at = At(t_);
    GetObject().GetTransform().SetPosition(at);
    if (RigidBody* body = GetObject().GetComponent<RigidBody>()) {
      body->SetVelocity((At(t_ + kDt) - at) / kDt);
    }
  }

  Vector3 At(float t) const {
    const float a = phase + t * speed / radius;
    // A loop with a wobble, so the chaser meets turns both ways.
    const float r = radius * (1.0f + 0.25f * std::sin(2.3f * a));
    const float x = std::cos(a) * r;
    const float z = std::sin(a) * r;
    const float ground = terrain != nullptr ? std::max(terrain->HeightAt(x, z), 0.0f) : 0.0f;
    return Vector3(x, ground + clearance + 60.0f * std::sin(0.4f * t), z);
  }

  const Terrain* terrain = nullptr;
  float radius = 2000.0f;
  float speed = 70.0f;
  float phase = 0.0f;
  float clearance = 200.0f;

 private:
  float t_ = 0.0f;
};

class AIPlaneChaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel::testing::RegisterPlaneKinds();
    RegisterGameplayKinds();
    ComponentKinds::Register<ScriptedTarget>("ScriptedTarget");
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }
  void TearDown() override { Resources::Clear(); }
};

TEST_F(AIPlaneChaseTest, AnEnemyPlaneChasingForTwoMinutesNeverMeetsTheGroundOfAnyMap) {
  struct Case {
    int map;
    std::uint64_t seed;
  };
  const Case cases[] = {{0, 11}, {0, 12}, {0, 13}, {1, 21}, {1, 22}, {1, 23},
                        {2, 31}, {2, 32}, {2, 33}, {3, 41}, {3, 42}, {3, 43}};
  for (const Case& c : cases) {
    const int n = c.map;
    const std::string name = "map" + std::to_string(n) + "_seed" + std::to_string(c.seed);
    SCOPED_TRACE(name);
    World world;
    PhysicsWorld physics(world);
    FrameStepper stepper(world);
    world.MakeCurrent();
    auto scenes = std::make_unique<SceneManager>(world);
    auto load = scenes->LoadByKey("Assets/Maps/Map" + std::to_string(n) + ".scene.json", 100);
    for (int i = 0; i < 4 && !load->IsDone(); ++i) {
      stepper.Step();
    }
    ASSERT_TRUE(load->Succeeded());
    const Terrain* terrain = world.FindComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);

    Random dice(c.seed);
    Random::Default().SetSeed(c.seed * 31);
    Object& target = world.CreateObject("Target");
    RigidBody* target_body = target.AddComponent<RigidBody>();
    target_body->use_gravity = false;
    auto* script = target.AddComponent<ScriptedTarget>();
    script->terrain = terrain;
    script->radius = dice.Range(1200.0f, 2500.0f);
    script->phase = dice.Range(0.0f, 6.28f);
    script->clearance = dice.Range(120.0f, 250.0f);
    target.GetTransform().SetPosition(script->At(0));

    const int plane_number = static_cast<int>(c.seed % 5);
    const std::string path = "Enemies/Enemy_Planes/eneymy_plane" + std::to_string(plane_number);
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    ASSERT_NE(file->Root(), nullptr);
    const Vector3 away = Vector3(dice.Range(-1.0f, 1.0f), 0, dice.Range(-1.0f, 1.0f)).Normalized();
    Vector3 spawn = script->At(0) + away * dice.Range(1500.0f, 3000.0f);
    spawn.y = std::max(terrain->HeightAt(spawn.x, spawn.z), 0.0f) + 300.0f;
    Object* plane = world.Instantiate(file->Root(), spawn, Quaternion::Identity());
    ASSERT_NE(plane, nullptr);
    Object& waves = world.CreateObject("Waves");
    waves.AddComponent<Level>()->AddEnemy(plane, spawn, &target);
    AIPlane* pilot = plane->GetComponent<AIPlane>();
    ASSERT_NE(pilot, nullptr);
    // The template's own tuning survives the takeover.
    EXPECT_FLOAT_EQ(pilot->maxSpeed, 80.0f + 5.0f * static_cast<float>(plane_number));

    float lowest = 1e9f;
    float closest = 1e9f;
    bool evaded = false;
    bool attacked = false;
    for (int step = 0; step < kChaseSteps; ++step) {
      stepper.Step(1, kDt);
      ASSERT_TRUE(pilot->rb) << "step " << step;
      const Vector3 p = plane->GetTransform().Position();
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      lowest = std::min(lowest, p.y - std::max(terrain->HeightAt(p.x, p.z), 0.0f));
      closest = std::min(closest, Vector3::Distance(p, target.GetTransform().Position()));
      evaded = evaded || pilot->currentState == AIPlane::AIState::Evade;
      attacked = attacked || pilot->currentState == AIPlane::AIState::Attack;
    }
    RecordProperty(name + "_lowest", std::to_string(lowest));
    // Clear of the ground by more than the plane's own half height, all the way.
    EXPECT_GT(lowest, 5.0f);
    // It did hunt: it came in, attacked and broke away.
    EXPECT_LT(closest, 700.0f);
    EXPECT_TRUE(attacked);
    EXPECT_TRUE(evaded);
    scenes.reset();
    Resources::Clear();
  }
}

}  // namespace
}  // namespace kestrel::game
