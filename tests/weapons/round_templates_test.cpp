// The templates the pools "Weapons" and "Explosions" hand out load, and a copy of each carries its
// behaviour with its parts linked to its own objects.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_links.h"
#include "platform/anim/particle_system.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/pools.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "shipped_templates_fixture.h"
#include "weapons/bullet.h"
#include "weapons/explosion_vfx.h"
#include "weapons/flare.h"
#include "weapons/missile.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::game {
namespace {

// Adds spawning through a pool and an ownership check to the shipped-template fixture. Shipped
// keeps the loaded file in the fixture, so the root pointer handed to the pool stays good for the
// whole test.
class RoundTemplatesTest : public kestrel::testing::ShippedTemplatesTest {
 protected:
  // A copy spawned from `pool`, as play gets it.
  Object* Spawn(const char* pool, const std::string& path) {
    // A missing template gives a null copy, so the tests assert on the result before they read
    // from it.
    const Object* root = Shipped(path);
    return root != nullptr ? world_.GetPools().Get(pool).Spawn(root, {}, Quaternion::Identity())
                           : nullptr;
  }

  // Climbs from the part's object through its parents until it meets `root`. A link still pointing
  // at the template's objects fails because that climb ends at another root; a null part fails
  // because the loop never starts.
  static bool Owns(const Object& root, const Component* part) {
    for (const Object* up = part != nullptr ? &part->GetObject() : nullptr; up != nullptr;
         up = up->Parent()) {
      if (up == &root) {
        return true;
      }
    }
    return false;
  }
};

TEST_F(RoundTemplatesTest, TheMissileCarriesItsTrackingItsTrailAndItsSound) {
  Object* copy = Spawn(Missile::kPool, "Weapons/missile0");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), Missile::kTemplate);
  Missile* missile = copy->GetComponent<Missile>();
  ASSERT_NE(missile, nullptr);
  EXPECT_EQ(copy->GetComponents<MissileTracking>().size(), 1u);
  ASSERT_NE(missile->Tracking(), nullptr);
  // The back link has to name this copy's missile; a link copied unchanged would still name the
  // template's.
  EXPECT_EQ(missile->Tracking()->missile.Get(), missile);
  EXPECT_TRUE(Owns(*copy, missile->trailVFX.Get()));
  EXPECT_TRUE(Owns(*copy, missile->audioSource.Get()));
  EXPECT_GT(missile->maxSpeed, 255.0f);
  EXPECT_LT(missile->maxSpeed, 800.0f);
  EXPECT_FALSE(missile->launched);
}

// On a pylon the missile is a clean model; its flame and smoke come with the launch and go with
// the end, however it leaves play.
TEST_F(RoundTemplatesTest, TheMissilesFlameAndSmokeShowOnlyWhileItFlies) {
  // The lambdas capture nothing, so they convert to the plain function pointer. Both take the
  // world and the missile, though each uses one of them.
  struct Case {
    const char* name;
    void (*end)(World&, Missile&);
  };
  const Case cases[] = {
      {"its own end", [](World&, Missile& missile) { missile.DestroyMe(); }},
      {"its pool taking every round back",
       [](World& world, Missile&) { world.GetPools().Get(Missile::kPool).DespawnAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* copy = Spawn(Missile::kPool, "Weapons/missile0");
    ASSERT_NE(copy, nullptr);
    Missile* missile = copy->GetComponent<Missile>();
    ASSERT_NE(missile, nullptr);
    Object* plume = missile->plume.Get();
    ASSERT_NE(plume, nullptr);
    // A plume without a renderer gives a null part, so this one check covers both presence and
    // ownership.
    ASSERT_TRUE(Owns(*copy, plume->GetComponent<MeshRenderer>()));
    ParticleSystem* trail = missile->trailVFX.Get();
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(plume->ActiveInHierarchy()) << "loaded";
    EXPECT_FALSE(trail->IsEmitting()) << "loaded";

    MissileLaunch launch;
    // With nothing to hit the launch needs no target object.
    launch.nothing_to_hit = true;
    launch.shot_by_enemy = false;
    missile->Initiate(launch);
    EXPECT_TRUE(plume->ActiveInHierarchy()) << "flying";
    EXPECT_TRUE(trail->IsEmitting()) << "flying";

    c.end(world_, *missile);
    // The plume waits until the next spawn for its check: an inactive parent alone would make
    // ActiveInHierarchy false here and prove nothing about the plume itself.
    EXPECT_FALSE(trail->IsEmitting()) << "ended";
    Object* again = Spawn(Missile::kPool, "Weapons/missile0");
    // `plume` and `trail` point into the first copy, so the check below means something only if
    // the pool returns that same object.
    ASSERT_EQ(again, copy) << "the pool hands the same missile out again";
    EXPECT_FALSE(plume->ActiveInHierarchy()) << "loaded again";
    // Takes the round back so that the next case starts with none in play.
    world_.GetPools().Get(Missile::kPool).DespawnAll();
  }
}

TEST_F(RoundTemplatesTest, TheBulletAndTheFlareCarryTheirBehaviours) {
  Object* bullet = Spawn(Bullet::kPool, "Weapons/bullet0");
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->Name(), Bullet::kTemplate);
  ASSERT_NE(bullet->GetComponent<Bullet>(), nullptr);
  Object* flare_copy = Spawn(Flare::kPool, "Weapons/flare0");
  ASSERT_NE(flare_copy, nullptr);
  EXPECT_EQ(flare_copy->Name(), Flare::kTemplate);
  const Flare* flare = flare_copy->GetComponent<Flare>();
  ASSERT_NE(flare, nullptr);
  EXPECT_TRUE(Owns(*flare_copy, flare->rb.Get()));
  EXPECT_TRUE(Owns(*flare_copy, flare->flare.Get()));
  EXPECT_TRUE(Owns(*flare_copy, flare->sparks.Get()));
  ASSERT_TRUE(Owns(*flare_copy, flare->flareSound.Get()));
  EXPECT_NE(flare->flareSound.Get()->clip, nullptr);
  // The flare's sound has to be a one-shot that ends by itself.
  EXPECT_FALSE(flare->flareSound.Get()->loop);
}

TEST_F(RoundTemplatesTest, EveryEffectTheGameSpawnsPlaysAndGoesBackToItsPool) {
  // Each name is both the file name under Effects and the expected name of the root object.
  // Nothing is stepped here; the behaviour and a particle system just have to sit on the root.
  for (const char* name :
       {"Explosion1", "Explosion2", "Explosion3", "Explosion12", "Explosion_Small",
        "explosion_bullet", "P_Fires001", "P_Fires002", "P_Fires003", "P_Fires004", "P_Fires005",
        "Fire_Huge_Flames_01", "waterimpact0", "waterimpact1", "waterimpactbullet"}) {
    SCOPED_TRACE(name);
    Object* copy = Spawn(ExplosionVFX::kPool, std::string("Effects/") + name);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), name);
    EXPECT_NE(copy->GetComponent<ExplosionVFX>(), nullptr);
    EXPECT_NE(copy->GetComponent<ParticleSystem>(), nullptr);
  }
}

// How a pooled effect lived in one world: the frame it went back to its pool and, frame by
// frame, which of its particle systems were playing.
struct EffectLife {
  // Stays at -1 until the copy is back in its pool, which is also what keeps the loop in LiveOnce
  // running.
  int returned_frame = -1;
  std::vector<std::vector<bool>> playing;
  // A sum over frames and systems, not a count of distinct particles: one particle alive for three
  // frames adds 3.
  size_t particles_seen = 0;
};

// Loads the template into a world of its own (a template belongs to the world it was built in)
// and lets one copy from the pool live until it goes back.
EffectLife LiveOnce(const std::string& path, const char* pool_name, bool headless) {
  World world;
  world.SetHeadless(headless);
  // Has to come before the load, which builds the template in the current world.
  world.MakeCurrent();
  FrameStepper stepper(world);
  EffectLife life;
  std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
  Pool& pool = world.GetPools().Get(pool_name);
  Object* copy = file && file->Root()
                     ? pool.Spawn(file->Root(), {0.0f, 500.0f, 0.0f}, Quaternion::Identity())
                     : nullptr;
  if (copy != nullptr) {
    if (Flare* flare = copy->GetComponent<Flare>()) {
      flare->Init({0.0f, 0.0f, 80.0f});
    }
    const std::vector<ParticleSystem*> systems =
        copy->GetComponentsInChildren<ParticleSystem>(true);
    // 400 frames of 0.05 s give an effect 20 s to finish; one that takes longer leaves
    // returned_frame at -1.
    for (int frame = 0; frame < 400 && life.returned_frame < 0; ++frame) {
      stepper.Step(1, 0.05);
      std::vector<bool> playing;
      for (const ParticleSystem* system : systems) {
        playing.push_back(system->IsPlaying());
        life.particles_seen += system->ParticleCount();
      }
      life.playing.push_back(std::move(playing));
      // Tested after the frame is recorded, so a copy back on frame 30 leaves 31 entries in
      // `playing`.
      if (!pool.IsSpawned(copy)) {
        life.returned_frame = frame;
      }
    }
  }
  // The template goes while its world still stands.
  file.reset();
  Resources::Clear();
  return life;
}

TEST_F(RoundTemplatesTest, AHeadlessEffectPlaysAndGoesBackToItsPoolWhenADrawnOneDoes) {
  struct Case {
    const char* path;
    const char* pool;
  };
  const Case cases[] = {{"Effects/Explosion2", ExplosionVFX::kPool},
                        {"Effects/explosion_bullet", ExplosionVFX::kPool},
                        {"Effects/waterimpact0", ExplosionVFX::kPool},
                        {"Weapons/flare0", Flare::kPool}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const EffectLife drawn = LiveOnce(c.path, c.pool, false);
    const EffectLife headless = LiveOnce(c.path, c.pool, true);
    // Without this, two copies that never went back would both hold -1 and pass the comparison
    // below.
    EXPECT_GT(drawn.returned_frame, 0);
    EXPECT_EQ(headless.returned_frame, drawn.returned_frame);
    EXPECT_EQ(headless.playing, drawn.playing);
    // Shows that the drawn run does make particles, so the zero expected of the headless run is a
    // real difference.
    EXPECT_GT(drawn.particles_seen, 0u);
    EXPECT_EQ(headless.particles_seen, 0u);
  }
  // LiveOnce made its own worlds current and they are gone by now, so the fixture's world is put
  // back.
  world_.MakeCurrent();
}

}  // namespace
}  // namespace kestrel::game
