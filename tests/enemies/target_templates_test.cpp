// Every target template the waves name loads, and its copy carries what a target needs: an
// Enemy of the right type with health and a score, a hittable body on the enemy layer, the
// remains its kind leaves, a launch point when it fires, a route driver and engine when it
// drives, and a look.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/arrow_model.h"
#include "enemies/arrow_point_to_target.h"
#include "enemies/enemy.h"
#include "enemies/enemy_route.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "support/plane_kinds.h"

namespace kestrel::game {
namespace {

using Type = Enemy::EnemyType;

// Must agree with the layer number stored in the shipped templates.
constexpr int kEnemyLayer = 9;

// Loads the shipped files into a world of its own and keeps them held for the length of the test,
// so the copies can be inspected at leisure.
class TargetTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestrel::testing::RegisterPlaneKinds();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    world_.MakeCurrent();
  }
  void TearDown() override { Resources::Clear(); }

  // Gives null both for a path that does not exist and for a file without a root, so the caller
  // needs just one assertion for either.
  Object* Copy(const std::string& path) {
    if (!Resources::Exists<TemplateFile>(path)) {
      return nullptr;
    }
    std::shared_ptr<TemplateFile> file = Resources::Load<TemplateFile>(path);
    held_.push_back(file);
    return file->Root() != nullptr ? world_.Instantiate(file->Root(), {}, Quaternion::Identity())
                                   : nullptr;
  }

  World world_;
  std::vector<std::shared_ptr<TemplateFile>> held_;
};

// A part the Enemy points at is one of the copy's own, waiting switched off.
void ExpectOwnDormantPart(const Object& root, const Object* part, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_NE(part, nullptr);
  // Asks for the part's own switch, since being inactive merely through a parent would not show
  // that the part itself waits switched off.
  EXPECT_FALSE(part->ActiveSelf());
  const Object* up = part;
  // Climbs until it meets the root or runs out of parents. A reference that still pointed into the
  // template's tree, not the copy's, would end at null and fail the comparison below.
  while (up != nullptr && up != &root) {
    up = up->Parent();
  }
  EXPECT_EQ(up, &root);
}

// Runs one list of checks over all the kinds, then branches on the type for the remains and on
// `fires` and `drives` for the equipment. The table is the expectation, so a template that changes
// kind or gains missiles needs its row changed too.
TEST_F(TargetTemplatesTest, EveryTemplateTheWavesNameIsATargetWithWhatItsKindNeeds) {
  struct Case {
    const char* path;
    Type type;
    bool fires;
  };
  const Case cases[] = {
      {"Enemies/Static/aa_gun", Type::Static, true},
      {"Enemies/Static/bunker", Type::Static, false},
      {"Enemies/Static/fuel_tank", Type::Static, false},
      {"Enemies/Static/hangar", Type::Static, false},
      {"Enemies/Static/radar", Type::Static, false},
      {"Enemies/Static/sam_site", Type::Static, true},
      {"Enemies/Ground/tank", Type::GroundMoving, false},
      {"Enemies/Ground/truck", Type::GroundMoving, false},
      {"Enemies/Sea/patrol_boat", Type::SeaMoving, false},
      {"Enemies/Sea/frigate", Type::SeaMoving, false},
      {"Enemies/Sea/destroyer", Type::SeaMoving, true},
      {"Enemies/Enemy_Planes/eneymy_plane0", Type::Flying, true},
      {"Enemies/Enemy_Planes/eneymy_plane1", Type::Flying, true},
      {"Enemies/Enemy_Planes/eneymy_plane2", Type::Flying, true},
      {"Enemies/Enemy_Planes/eneymy_plane3", Type::Flying, true},
      {"Enemies/Enemy_Planes/eneymy_plane4", Type::Flying, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Object* root = Copy(c.path);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->CompareTag("Enemy"));
    const Enemy* enemy = root->GetComponent<Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->enemyType, c.type);
    // Health and score have to be positive, but their amounts are left open so that tuning does
    // not break the test.
    EXPECT_GT(enemy->health, 0.0f);
    EXPECT_GT(enemy->points, 0);
    ASSERT_NE(enemy->mRigidbody.Get(), nullptr);
    // The Enemy's body reference must lead to the copy's root, not to a child or to the template
    // it was copied from.
    EXPECT_EQ(&enemy->mRigidbody->GetObject(), root);
    EXPECT_TRUE(enemy->mRigidbody->IsKinematic());

    // Something to hit, tagged and on the enemy layer.
    bool hittable = false;
    // The collider may sit on the root or on a child named "Colliders". FindChild can come back
    // null, hence the check inside the loop.
    for (const Object* o : {root, root->FindChild("Colliders")}) {
      if (o != nullptr && o->GetComponent<Collider>() != nullptr) {
        // Layer and tag must both fit on the same object; one object that has both is enough,
        // whatever the other one carries.
        hittable |= o->Layer() == kEnemyLayer && o->CompareTag("Enemy");
      }
    }
    EXPECT_TRUE(hittable);

    // What is left behind differs by type: land targets need a separate wreck with a mesh and a
    // place for the crash effect, ships an animator, planes a wreck with a mesh.
    switch (c.type) {
      case Type::Static:
      case Type::GroundMoving:
        ExpectOwnDormantPart(*root, enemy->crashObject_static.Get(), "wreck");
        EXPECT_NE(enemy->crashObject_static->GetComponent<MeshRenderer>()->mesh, nullptr);
        EXPECT_NE(enemy->crashParticle_pos.Get(), nullptr);
        break;
      case Type::SeaMoving:
        ASSERT_NE(enemy->crashObject.Get(), nullptr);
        ASSERT_NE(enemy->animator_ship_sink.Get(), nullptr);
        // The sinking animator has to sit on the crash object itself. Unlike the wrecks, that
        // object is not required to be switched off; only the sinking effect is.
        EXPECT_EQ(&enemy->animator_ship_sink->GetObject(), enemy->crashObject.Get());
        ExpectOwnDormantPart(*root, enemy->sinkParticle.Get(), "sinking effect");
        break;
      case Type::Flying:
        ExpectOwnDormantPart(*root, enemy->crashObject.Get(), "wreck");
        EXPECT_NE(enemy->crashObject->GetComponent<MeshRenderer>()->mesh, nullptr);
        break;
    }
    // A target counts as firing only with both switches on, and the comparison works both ways: a
    // bunker with both set would fail as surely as a SAM site lacking one.
    EXPECT_EQ(enemy->canAttack && enemy->canShootMissiles, c.fires);
    if (c.fires) {
      EXPECT_NE(enemy->shootingPosition_missiles.Get(), nullptr);
    }
    const bool drives = c.type == Type::GroundMoving || c.type == Type::SeaMoving;
    // Also checked both ways, so a static target or a plane that carries a route driver fails.
    EXPECT_EQ(root->GetComponent<EnemyRoute>() != nullptr, drives);
    // Planes need a sound source as well, although they have no route; static targets are not
    // asked for one.
    if (drives || c.type == Type::Flying) {
      EXPECT_NE(root->GetComponentInChildren<AudioSource>(true), nullptr);
    }
    // A look was built.
    const MeshRenderer* look = root->GetComponentInChildren<MeshRenderer>();
    // Stops the test here if there is no renderer, as the next line reads its mesh.
    ASSERT_NE(look, nullptr);
    EXPECT_NE(look->mesh, nullptr);
  }
}

// Checks the arrow apart from the targets, since it carries no Enemy and is found by its name.
TEST_F(TargetTemplatesTest, TheArrowTemplateIsNamedForItsPoolAndPointsWithAMaterialOfItsOwn) {
  Object* arrow = Copy("Enemies/3darrow");
  ASSERT_NE(arrow, nullptr);
  // The root's name has to equal the constant the code uses, so renaming either one alone fails
  // here.
  EXPECT_EQ(arrow->Name(), ArrowPointToTarget::kTemplate);
  EXPECT_NE(arrow->GetComponent<ArrowPointToTarget>(), nullptr);
  const MeshRenderer* renderer = arrow->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->mesh, nullptr);
  // The mesh must reach ahead of its origin along +z, so an arrow modelled wholly behind that
  // point would not pass.
  EXPECT_GT(renderer->mesh->LocalBounds().Max().z, 0.0f);
  EXPECT_NE(renderer->SharedMaterial(), nullptr);
}

}  // namespace
}  // namespace kestrel::game
