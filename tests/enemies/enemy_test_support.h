/*
 * Gives target tests a small level built in code: the links an Enemy reports through are replaced
 * by recorders whose public fields a test can read afterwards. SetUp registers the component
 * kinds, makes the world and preference store current, empties the journals, stocks the explosion
 * and weapon pools with dormant templates, and then creates the controller and the player. A test
 * next calls MakeTarget, acts on the target and reads gameplay_, Spawns() or
 * FakeMissile::launches. Those two journals outlive a test, so a fixture that skips this SetUp
 * would see names and launches left by the one before.
 */
#pragma once
// Fixtures of the target tests: a stand-in gameplay controller that records what targets tell
// it, a stand-in bot and remote plane, effect and missile templates whose spawns are journalled,
// and a world with physics and an in-memory preference store.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/play_state.h"
#include "core/settings.h"
#include "enemies/enemy.h"
#include "enemies/enemy_kinds.h"
#include "platform/anim/anim_module.h"
#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/log.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"

namespace kestrel::game::testing {

// The list is created on first use and, the function being inline, is one and the same in every
// source file that includes this header.
inline std::vector<std::string>& Spawns() {
  static std::vector<std::string> spawned;
  return spawned;
}

// On every effect and missile template: notes the name of each copy put into play.
class SpawnRecorder : public Component {
 public:
  // One name is added per call, so a copy enabled twice counts twice; the templates themselves are
  // created dormant.
  void OnEnable() override { Spawns().push_back(GetObject().Name()); }
};

class FakeGameplay : public EnemyGameplayLink {
 public:
  void TargetEliminated() override { ++eliminated; }
  void AddPoints(int p) override { points += p; }
  // Both plane queries answer with the same object, so a test cannot tell from the result which
  // one a target asked.
  Object* PlayerPlane() const override { return player.Get(); }
  Object* CurrentPlane() const override { return player.Get(); }
  std::optional<int> LocalActorNumber() const override { return local_actor; }
  void AddMultiplayerKill() override { ++mp_kills; }
  // Ids index spawn_points directly: with two points, 0 and 1 find one, while -1 and 2 give null.
  // The list starts empty, so without setup each id gives null.
  Object* BotSpawnPoint(int bot_id) const override {
    return bot_id >= 0 && bot_id < static_cast<int>(spawn_points.size())
               ? spawn_points[static_cast<size_t>(bot_id)].Get()
               : nullptr;
  }
  // The bot id is dropped; only the order and the values of the reported health are kept.
  void ShowBotHealth(int, float health) override { shown_health.push_back(health); }
  void AddPointsToTeamEnemy(int bot_id) override { team_points.push_back(bot_id); }
  void UnlockAchievement(int id) override { achievements.push_back(id); }
  Object* ExplosionDecal() const override { return decal.Get(); }
  EnemyMarkers* Markers() const override { return markers.Get(); }

  int eliminated = 0;
  int points = 0;
  int mp_kills = 0;
  ObjectHandle player;
  ObjectHandle decal;
  Handle<EnemyMarkers> markers;
  // Empty until a test sets it, which stands for having no local actor number.
  std::optional<int> local_actor;
  std::vector<ObjectHandle> spawn_points;
  std::vector<float> shown_health;
  std::vector<int> team_points;
  std::vector<int> achievements;
};

class FakeBot : public EnemyBotLink {
 public:
  int BotId() const override { return bot_id; }
  int bot_id = 0;
};

class FakeRemotePlane : public EnemyRemotePlayerLink {
 public:
  void Hit(float hit_power) override { forwarded.push_back(hit_power); }
  std::vector<float> forwarded;
};

class FakeMissile : public EnemyMissile {
 public:
  void Initiate(const MissileLaunch& launch) override { launches.push_back(launch); }
  // Shared by all copies, so a test can read the launches without finding the pooled copy that was
  // initiated.
  static inline std::vector<MissileLaunch> launches;
};

class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysicsComponents();
    RegisterAnimation();
    RegisterEnemyKinds();
    ComponentKinds::Register<SpawnRecorder>("SpawnRecorder");
    ComponentKinds::Register<FakeGameplay>("FakeGameplay");
    ComponentKinds::Register<FakeBot>("FakeBot");
    ComponentKinds::Register<FakeRemotePlane>("FakeRemotePlane");
    ComponentKinds::Register<FakeMissile>("FakeMissile");
    Prefs::SetCurrent(&store_);
    world_.MakeCurrent();
    Spawns().clear();
    FakeMissile::launches.clear();
    // The mode is global state, so it is kept here for TearDown to put back; otherwise Campaign
    // would leak into later tests.
    saved_mode_ = Settings::gameMode;
    Settings::gameMode = Settings::GameModes::Campaign;
    PlayState::global_go = true;
    for (const char* name :
         {"Explosion_Small", "Explosion1", "Explosion2", "Explosion3", "P_Fires001", "P_Fires002",
          "P_Fires003", "P_Fires004", "Fire_Huge_Flames_01"}) {
      Object& effect = world_.CreateDormantObject(name);
      effect.AddComponent<SpawnRecorder>();
      world_.GetPools().Get(Enemy::kExplosionsPool).AddTemplate(effect);
    }
    Object& missile = world_.CreateDormantObject(Enemy::kMissileTemplate);
    missile.AddComponent<SpawnRecorder>();
    missile.AddComponent<FakeMissile>();
    world_.GetPools().Get(Enemy::kWeaponsPool).AddTemplate(missile);
    Object& controller = world_.CreateObject(EnemyGameplayLink::kObjectName);
    gameplay_ = controller.AddComponent<FakeGameplay>();
    Object& player = world_.CreateObject("Player");
    gameplay_->player = player.Handle();
  }
  void TearDown() override {
    PlayState::Reset();
    Settings::gameMode = saved_mode_;
    // The store is a member of the fixture, so the global pointer has to be dropped before the
    // fixture is destroyed.
    Prefs::SetCurrent(nullptr);
  }

  // A target of `type` at `position`, started.
  Enemy& MakeTarget(Enemy::EnemyType type, float health = 100.0f, Vector3 position = {}) {
    Object& object = world_.CreateObject("Target" + std::to_string(++made_));
    object.SetTag("Enemy");
    object.GetTransform().SetPosition(position);
    Enemy* enemy = object.AddComponent<Enemy>();
    // Type and health are set before the step below, so the target's first step already runs with
    // them.
    enemy->enemyType = type;
    enemy->health = health;
    stepper_.Step();
    return *enemy;
  }
  // A child object of the target, inactive, as a wreck or sinking effect is authored.
  Object& MakePart(Enemy& enemy, const std::string& name) {
    // Nothing links the part to the Enemy's own fields; the caller does that with the returned
    // reference.
    Object& part = world_.CreateObject(name);
    part.SetParent(&enemy.GetObject(), false);
    part.SetActive(false);
    return part;
  }
  // Names of the copies spawned whose name starts with `prefix`.
  static int SpawnedWith(const std::string& prefix) {
    int count = 0;
    for (const std::string& name : Spawns()) {
      // Searching backwards from position 0 can match only at the start, so "Explosion" counts
      // Explosion_Small and Explosion1 alike, and an empty prefix counts each name.
      count += name.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
  }

  MemoryPreferenceStore store_;
  World world_;
  // Built from world_, so it must stay declared after it.
  FrameStepper stepper_{world_};
  // Not owned: the component belongs to the controller object in world_.
  FakeGameplay* gameplay_ = nullptr;
  Settings::GameModes saved_mode_ = Settings::GameModes::Campaign;
  int made_ = 0;
};

}  // namespace kestrel::game::testing
