/*
 * SetUp puts the game into a running campaign, fills the pools with dormant templates and places
 * the fakes on the controller and screen objects. A test then makes targets, a ground or a player,
 * takes a round from its pool with Spawn or Launch, and steps frames until something happens.
 * Outcomes are read from health fields, the lists in the fakes and a journal of effects that is
 * shared by the whole process. Because settings, play state and the preference store are global
 * too, TearDown puts them back or resets them after each test.
 */
#pragma once
// Fixtures of the projectile tests: a world with physics and an in-memory preference store; the
// pools "Weapons" (missile0, bullet0, flare0) and "Explosions" (every effect the rounds spawn,
// journalled as they come into play); 1 m targets with an Enemy, a ground slab on layer 10, a
// player's plane whose weapons record their health, and a stand-in gameplay controller.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "aircraft/weapons_link.h"
#include "core/play_state.h"
#include "core/settings.h"
#include "enemies/enemy.h"
#include "enemies/enemy_kinds.h"
#include "platform/core/component_kind.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/memory_preference_store.h"
#include "support/plane_and_markers_gameplay.h"
#include "weapons/bullet.h"
#include "weapons/explosion_vfx.h"
#include "weapons/flare.h"
#include "weapons/missile.h"
#include "weapons/weapon_kinds.h"
#include "weapons/weapons_links.h"

namespace kestrel::game::testing {

// A static local of an inline function is one object across all the sources that include this
// header, so recorder and tests see the same journal. It outlives the fixtures, which is why SetUp
// clears it.
inline std::vector<std::string>& Effects() {
  static std::vector<std::string> spawned;
  return spawned;
}

class EffectRecorder : public Component {
 public:
  // Tied to enabling rather than creation, so a pooled effect that comes into play again is listed
  // again.
  void OnEnable() override { Effects().push_back(GetObject().Name()); }
};

// Moves its object at a fixed velocity each frame, as a flying target does.
class Mover : public Component {
 public:
  void OnFrame() override {
    Transform& t = GetObject().GetTransform();
    // Scaled by the frame's length, so the speed does not depend on the step: 50 units a second
    // moves 1 unit in a 0.02 s frame.
    t.SetPosition(t.Position() + velocity * static_cast<float>(GetWorld().Time().DeltaTime()));
  }
  Vector3 velocity;
};

class FakePlaneWeapons : public VehicleWeapons {
 public:
  void Init() override {}
  float Health() const override { return health; }
  void SetHealth(float h) override { health = h; }
  void SetInitHealth(float) override {}
  WeaponLoadout Loadout() const override { return {}; }
  void SetLoadout(const WeaponLoadout&) override {}
  void StopSounds() override {}
  void FireMissile() override {}
  void FireMachineGun(bool) override {}
  void FireFlares() override {}
  void UnlockCurrentTarget() override {}
  // Not clamped at zero, so the full damage stays readable: four hits of 30 take the default 100
  // to -20.
  void Hit(float power) override { health -= power; }
  int MachineGunRounds() const override { return 0; }
  int FlaresLeft() const override { return 0; }
  float MachineGunHealth() const override { return 1.0f; }
  float health = 100.0f;
};

// The controller's side of the rounds: the missiles homing on the player, the running wave's
// targets and the lock tones played.
class FakeMissileList : public WeaponsGameplayLink {
 public:
  // Duplicates are kept, so a missile that registers twice shows up as two entries in `listed`.
  void AddEnemyMissile(Handle<TrackedMissile> missile) override { listed.push_back(missile); }
  void RemoveEnemyMissile(const TrackedMissile& missile) override {
    // Compares by address and erases each matching entry; a missile that is not listed changes
    // nothing.
    std::erase_if(listed, [&](const Handle<TrackedMissile>& h) { return h.Get() == &missile; });
  }
  // A view of `wave` itself, not a copy. Appending to `wave` can move its storage, so a span taken
  // earlier must not be used afterwards.
  std::span<const ObjectHandle> WaveEnemies() const override { return wave; }
  void PlayTargetLocked() override { ++lock_tones; }
  std::vector<Handle<TrackedMissile>> listed;
  std::vector<ObjectHandle> wave;
  int lock_tones = 0;
};

// Makes each arrow and icon as an object of its own and notes who an arrow points from.
class FakeMissileDisplay : public MissileDisplayLink {
 public:
  ObjectHandle AddIncomingMissile(Object& player, Object& missile) override {
    players.push_back(player.Handle());
    // The name is built from the missile's, so a test can tell which missile an arrow belongs to.
    // The icon below follows the same pattern but leaves `players` alone.
    return GetWorld().CreateObject("arrow_" + missile.Name()).Handle();
  }
  ObjectHandle AddMissileIcon(Object& missile) override {
    return GetWorld().CreateObject("icon_" + missile.Name()).Handle();
  }
  std::vector<ObjectHandle> players;
};

using FakeTargetsGameplay = kestrel::testing::PlaneAndMarkersGameplay;

class WeaponsTest : public ::testing::Test {
 protected:
  // A thousand times the default power of PlayerLaunch, so a target has health to spare and damage
  // can be read as a difference.
  static constexpr float kTargetHealth = 100000.0f;

  void SetUp() override {
    RegisterPhysicsComponents();
    RegisterEnemyKinds();
    RegisterWeaponKinds();
    ComponentKinds::Register<EffectRecorder>("EffectRecorder");
    ComponentKinds::Register<Mover>("Mover");
    ComponentKinds::Register<FakePlaneWeapons>("FakePlaneWeapons");
    ComponentKinds::Register<FakeMissileList>("FakeMissileList");
    ComponentKinds::Register<FakeTargetsGameplay>("FakeTargetsGameplay");
    ComponentKinds::Register<FakeMissileDisplay>("FakeMissileDisplay");
    Prefs::SetCurrent(&store_);
    world_.MakeCurrent();
    Effects().clear();
    // Saved before the campaign mode is forced below. The mission is saved too, though SetUp
    // leaves it as it is, so a test may change it freely.
    saved_mode_ = Settings::gameMode;
    saved_mission_ = Settings::mission;
    Settings::gameMode = Settings::GameModes::Campaign;
    PlayState::global_go = true;
    for (const char* name :
         {"Explosion1", "Explosion2", "Explosion3", "Explosion_Small", "waterimpact0",
          "waterimpact1", "waterimpactbullet", "explosion_bullet", "decal"}) {
      // Dormant, so the template itself does not come into play and the journal starts empty.
      Object& effect = world_.CreateDormantObject(name);
      effect.AddComponent<EffectRecorder>();
      effect.AddComponent<ExplosionVFX>();
      world_.GetPools().Get(ExplosionVFX::kPool).AddTemplate(effect);
    }
    Object& missile = world_.CreateDormantObject(Missile::kTemplate);
    missile.AddComponent<Missile>();
    Object& bullet = world_.CreateDormantObject(Bullet::kTemplate);
    bullet.AddComponent<Bullet>();
    Object& flare = world_.CreateDormantObject(Flare::kTemplate);
    Flare* f = flare.AddComponent<Flare>();
    f->rb = Handle<RigidBody>(flare.AddComponent<RigidBody>());
    // Bullets and flares share the missile's pool, which is why Spawn takes each kind of round
    // from Missile::kPool.
    for (Object* round : {&missile, &bullet, &flare}) {
      world_.GetPools().Get(Missile::kPool).AddTemplate(*round);
    }
    // Created under the name the links look for; WeaponControllerTest finds this same object and
    // adds its own fakes to it.
    Object& controller = world_.CreateObject(WeaponsGameplayLink::kObjectName);
    missile_list_ = controller.AddComponent<FakeMissileList>();
    gameplay_ = controller.AddComponent<FakeTargetsGameplay>();
    display_ = world_.CreateObject("FlightScreen").AddComponent<FakeMissileDisplay>();
  }
  void TearDown() override {
    PlayState::Reset();
    Settings::gameMode = saved_mode_;
    Settings::mission = saved_mission_;
    // The store is a member of the fixture and dies with it, so the global pointer must be dropped
    // here.
    Prefs::SetCurrent(nullptr);
  }

  // A 1 m target (a sphere of radius 0.5) with an Enemy, on the object itself or, as an enemy
  // plane is built, on a child "Colliders".
  Enemy& MakeTarget(Vector3 position, bool colliders_on_child = false) {
    // The counter is raised first, so names run Target1, Target2 and so on; each test has a new
    // fixture and starts again at 1.
    Object& root = world_.CreateObject("Target" + std::to_string(++made_));
    root.SetTag("Enemy");
    root.GetTransform().SetPosition(position);
    Enemy* enemy = root.AddComponent<Enemy>();
    enemy->health = kTargetHealth;
    Object* holder = &root;
    if (colliders_on_child) {
      // The collider then sits on an object without an Enemy of its own: the Enemy is on the
      // parent, while the tag is on both.
      holder = &world_.CreateObject("Colliders");
      holder->SetParent(&root, false);
      holder->SetTag("Enemy");
    }
    holder->AddComponent<SphereCollider>()->radius = 0.5f;
    return *enemy;
  }
  // A 1 m thick slab on the ground layer whose top is at height 0.
  Object& MakeGround() {
    Object& ground = world_.CreateObject("Ground");
    ground.SetLayer(kGroundLayer);
    // The centre is half the thickness down: -0.5 + 0.5 = 0 for the top face. The slab reaches
    // 10000 units from the origin each way.
    ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<BoxCollider>()->size = {20000.0f, 1.0f, 20000.0f};
    return ground;
  }
  FakePlaneWeapons& MakePlayer(Vector3 position) {
    Object& plane = world_.CreateObject("PlayerPlane");
    plane.SetTag("Player");
    plane.GetTransform().SetPosition(position);
    plane.AddComponent<SphereCollider>()->radius = 0.5f;
    // Makes this plane the player that gameplay_ reports; a second call replaces the first.
    // MakeArmedPlane does not set this field.
    gameplay_->player = plane.Handle();
    return *plane.AddComponent<FakePlaneWeapons>();
  }

  // T must be a component that the template called `name` carries, as in
  // Spawn<Flare>(Flare::kTemplate, at).
  template <typename T>
  T& Spawn(const char* name, Vector3 at, const Quaternion& rotation = Quaternion::Identity()) {
    Object* object = world_.GetPools().Get(Missile::kPool).Spawn(name, at, rotation);
    EXPECT_NE(object, nullptr);
    return *object->GetComponent<T>();
  }
  Missile& Launch(const MissileLaunch& launch, Vector3 at,
                  const Quaternion& rotation = Quaternion::Identity()) {
    Missile& missile = Spawn<Missile>(Missile::kTemplate, at, rotation);
    // Follows the spawn with no frame stepped in between, so the missile has its launch data
    // before its first frame.
    missile.Initiate(launch);
    return missile;
  }
  size_t Spawned(const char* pool) { return world_.GetPools().Get(pool).SpawnedCount(); }
  static int EffectsStartingWith(const std::string& prefix) {
    int count = 0;
    for (const std::string& name : Effects()) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test. Case counts: "Explosion" takes in Explosion1 and Explosion_Small but not
      // explosion_bullet, and "waterimpact" also takes in waterimpactbullet.
      count += name.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
  }
  // Frames until `done` holds, at most `limit`.
  template <typename Done>
  int StepUntil(Done done, int limit, double dt = FrameStepper::kDefaultFrame) {
    // Steps before it asks, so a condition that already holds gives 1, not 0. If the limit runs
    // out the result is -1, and a limit of 0 gives -1 without a step.
    for (int frame = 1; frame <= limit; ++frame) {
      stepper_.Step(1, dt);
      if (done()) {
        return frame;
      }
    }
    return -1;
  }

  MemoryPreferenceStore store_;
  // Must be declared before physics_ and stepper_, which are constructed from it. Members are
  // destroyed in reverse order, so both are gone before the world is.
  World world_;
  PhysicsWorld physics_{world_};
  FrameStepper stepper_{world_};
  FakeMissileList* missile_list_ = nullptr;
  FakeTargetsGameplay* gameplay_ = nullptr;
  FakeMissileDisplay* display_ = nullptr;
  Settings::GameModes saved_mode_ = Settings::GameModes::Campaign;
  int saved_mission_ = 0;
  int made_ = 0;
};

// The launch of the local player's missile at `target`.
inline MissileLaunch PlayerLaunch(Object* target, float speed, float power = 100.0f) {
  MissileLaunch launch;
  launch.target = target;
  launch.speed = speed;
  launch.shot_by_enemy = false;
  launch.precision = 1.0f;
  launch.hit_power = power;
  launch.shooter_id = 7;
  return launch;
}

// Leaves shot_by_enemy and precision at the defaults of MissileLaunch, so a change of those
// defaults changes these launches, whereas PlayerLaunch sets both itself.
inline MissileLaunch EnemyLaunch(Object* target, float speed, float power = 30.0f) {
  MissileLaunch launch;
  launch.target = target;
  launch.speed = speed;
  launch.hit_power = power;
  launch.shooter_id = 0;
  return launch;
}

}  // namespace kestrel::game::testing
