/*
 * Checks how a plane gets its skin and decal without changing materials shared with other planes.
 * InitMaterials copies the listed materials and the decal material, puts the copies on the
 * renderers and applies the looks saved in the preference store. ApplySkin and ApplyDecal then
 * change only what is shown, SetSkin and SetDecal write the store, and the ReturnToSaved calls and
 * ReInitTuning bring the stored look back. In both settings -1 means no skin or decal.
 */
#include "platform/core/log.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle_test_support.h"

namespace kestrel::game::testing {
namespace {

// Gives the plane a hull with a body and a glass material, of which only the body is listed in the
// vehicle's materials, and two decal renderers that share one decal material.
class VehicleLooksTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    body_material_ = Material::Create("Kestrel/Lit");
    body_material_->name = "PlaneBody";
    glass_material_ = Material::Create("Kestrel/Lit");
    glass_material_->name = "Glass";
    vehicle_->materials = {body_material_};

    Object& hull = world.CreateObject("Hull");
    hull.SetParent(pivot_, false);
    hull_ = hull.AddComponent<MeshRenderer>();
    // Renderers list instances of the body material under longer names.
    auto instance = body_material_->Copy();
    instance->name = "PlaneBody (Instance)";
    hull_->materials = {instance, glass_material_};
    vehicle_->main_renderers = {hull_};

    decal_material_ = Material::Create("Kestrel/Decal");
    vehicle_->decal_material = decal_material_;
    for (const char* name : {"DecalLeft", "DecalRight"}) {
      Object& decal = world.CreateObject(name);
      decal.SetParent(pivot_, false);
      decals_.push_back(decal.AddComponent<MeshRenderer>());
    }
    vehicle_->decal_renderers = {decals_[0], decals_[1]};
  }

  bool DecalsShown() const {
    return decals_[0]->GetObject().ActiveSelf() && decals_[1]->GetObject().ActiveSelf();
  }
  // Not the negation of DecalsShown: with one decal on and the other off both return false, so a
  // half-switched pair fails either check.
  bool DecalsHidden() const {
    return !decals_[0]->GetObject().ActiveSelf() && !decals_[1]->GetObject().ActiveSelf();
  }

  std::shared_ptr<Material> body_material_;
  std::shared_ptr<Material> glass_material_;
  std::shared_ptr<Material> decal_material_;
  MeshRenderer* hull_ = nullptr;
  std::vector<MeshRenderer*> decals_;
};

TEST_F(VehicleLooksTest, InitMaterialsGivesThePlaneItsOwnCopies) {
  vehicle_->InitMaterials();
  ASSERT_EQ(vehicle_->instanced_materials.size(), 1u);
  const std::shared_ptr<Material>& copy = vehicle_->instanced_materials[0];
  EXPECT_NE(copy, body_material_);
  EXPECT_EQ(hull_->materials[0], copy);
  // Entries whose name holds no copy's name stay shared.
  EXPECT_EQ(hull_->materials[1], glass_material_);
  ASSERT_NE(vehicle_->instanced_decal, nullptr);
  EXPECT_NE(vehicle_->instanced_decal, decal_material_);
  // Both sides carry the same decal copy, so one texture change reaches the left and the right.
  EXPECT_EQ(decals_[0]->materials[0], vehicle_->instanced_decal);
  EXPECT_EQ(decals_[1]->materials[0], vehicle_->instanced_decal);

  // A skin on this plane leaves the shared material alone.
  vehicle_->ApplySkin(2);
  EXPECT_TRUE(copy->IsKeywordEnabled("_DETAIL_MULX2"));
  EXPECT_FALSE(body_material_->IsKeywordEnabled("_DETAIL_MULX2"));
}

TEST_F(VehicleLooksTest, SavedSkinAndDecalAreAppliedByStoredKey) {
  store.SetInt("tuning_skin_3", 2);
  store.SetInt("tuning_decal_3", 0);
  // Belongs to plane 4. Reading it by mistake would leave this plane, whose id is 3, without a
  // skin.
  store.SetInt("tuning_skin_4", -1);
  vehicle_->InitMaterials();
  const Material& copy = *vehicle_->instanced_materials[0];
  EXPECT_TRUE(copy.IsKeywordEnabled("_DETAIL_MULX2"));
  ASSERT_NE(copy.GetTexture("_DetailAlbedoMap"), nullptr);
  EXPECT_EQ(copy.GetTexture("_DetailAlbedoMap")->name, "Skins/skin2");
  ASSERT_NE(vehicle_->instanced_decal->GetTexture("_BaseMap"), nullptr);
  EXPECT_EQ(vehicle_->instanced_decal->GetTexture("_BaseMap")->name, "Decals/decal0");
  EXPECT_TRUE(DecalsShown());
}

TEST_F(VehicleLooksTest, NoneMissingAndOutOfRangeLooksShowNothing) {
  store.SetInt("tuning_skin_3", 2);
  store.SetInt("tuning_decal_3", 0);
  vehicle_->InitMaterials();
  // The reference stays valid through all cases because looks are changed in place on the same
  // copy.
  const Material& copy = *vehicle_->instanced_materials[0];

  struct Case {
    int stored;
    size_t vehicle_lines;
  };
  // The order matters: -5 is reported once, and the smallest int after it is silent only because
  // this plane has already reported a bad value. That int is written as a subtraction since
  // 2147483648 does not fit an int literal.
  const Case cases[] = {
      {-1, 0},
      {7, 1},  // no such texture
      {-5, 1},
      // A bad stored value is reported once per plane, not on every read.
      {-2147483647 - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Puts a visible skin on first, so each case proves that the return removes it. The capture
    // opens later and counts only the lines from ReturnToSavedSkin.
    vehicle_->ApplySkin(2);
    store.SetInt("tuning_skin_3", c.stored);
    LogCapture capture;
    vehicle_->ReturnToSavedSkin();
    EXPECT_FALSE(copy.IsKeywordEnabled("_DETAIL_MULX2"));
    EXPECT_EQ(copy.GetTexture("_DetailAlbedoMap"), nullptr);
    EXPECT_EQ(capture.Count("[Vehicle]"), c.vehicle_lines);
  }

  // None, an index without a texture and a negative out of range all end the same way: both decals
  // hidden and the texture cleared.
  for (int stored : {-1, 12, -9}) {
    SCOPED_TRACE(stored);
    vehicle_->ApplyDecal(0);
    ASSERT_TRUE(DecalsShown());
    store.SetInt("tuning_decal_3", stored);
    vehicle_->ReturnToSavedDecal();
    EXPECT_TRUE(DecalsHidden());
    EXPECT_EQ(vehicle_->instanced_decal->GetTexture("_BaseMap"), nullptr);
  }
}

TEST_F(VehicleLooksTest, SetSkinAndSetDecalStoreUnderThePlanesKeys) {
  // Nothing is stored yet, so both getters fall back to -1.
  EXPECT_EQ(vehicle_->GetSkin(), -1);
  EXPECT_EQ(vehicle_->GetDecal(), -1);
  vehicle_->SetSkin(4);
  vehicle_->SetDecal(1);
  EXPECT_EQ(store.GetInt("tuning_skin_3", -1), 4);
  EXPECT_EQ(store.GetInt("tuning_decal_3", -1), 1);
  EXPECT_EQ(vehicle_->GetSkin(), 4);
  LogCapture capture;
  // Values below -1 are refused with one log line each, and the earlier choice stays stored. The
  // -1 further down is accepted, as it is how a skin is taken off.
  vehicle_->SetSkin(-2);
  vehicle_->SetDecal(-7);
  EXPECT_EQ(vehicle_->GetSkin(), 4);
  EXPECT_EQ(vehicle_->GetDecal(), 1);
  EXPECT_EQ(capture.Count("refused"), 2u);
  vehicle_->SetSkin(-1);
  EXPECT_EQ(vehicle_->GetSkin(), -1);
}

TEST_F(VehicleLooksTest, PreviewThenReturnRestoresTheSavedLook) {
  store.SetInt("tuning_skin_3", -1);
  store.SetInt("tuning_decal_3", 0);
  vehicle_->InitMaterials();
  // The previews leave the store alone. It still holds skin -1 and decal 0, which is what
  // ReInitTuning goes back to.
  vehicle_->ApplySkin(2);
  vehicle_->ApplyDecal(-1);
  EXPECT_TRUE(vehicle_->instanced_materials[0]->IsKeywordEnabled("_DETAIL_MULX2"));
  EXPECT_TRUE(DecalsHidden());
  vehicle_->ReInitTuning();
  EXPECT_FALSE(vehicle_->instanced_materials[0]->IsKeywordEnabled("_DETAIL_MULX2"));
  EXPECT_TRUE(DecalsShown());
}

TEST_F(VehicleLooksTest, MaterialRefreshCountsDownOverTheCopiesWithADetailMap) {
  auto second = Material::Create("Kestrel/Lit");
  second->name = "Wing";
  auto plain = Material::Create("Unlit/Color");
  plain->name = "Lamp";
  vehicle_->materials = {body_material_, second, plain};
  vehicle_->InitMaterials();
  // The counter drops once for each copy with a detail map, not once a frame, so two such copies
  // use up two counts per step.
  vehicle_->refresh_materials = 3;
  stepper.Step();
  // 3 on the first copy (scale 0.5), 2 on the second (0.5); the unlit copy has no detail map.
  EXPECT_EQ(vehicle_->refresh_materials, 1);
  EXPECT_EQ(vehicle_->instanced_materials[0]->GetFloat("_DetailAlbedoMapScale"), 0.5f);
  EXPECT_EQ(vehicle_->instanced_materials[1]->GetFloat("_DetailAlbedoMapScale"), 0.5f);
  // This step spends 1 on the first copy and 0 on the second. Both set the scale to 1.0, and the
  // counter ends at -1.
  stepper.Step();
  EXPECT_EQ(vehicle_->refresh_materials, -1);
  EXPECT_EQ(vehicle_->instanced_materials[0]->GetFloat("_DetailAlbedoMapScale"), 1.0f);
  EXPECT_EQ(vehicle_->instanced_materials[1]->GetFloat("_DetailAlbedoMapScale"), 1.0f);
  EXPECT_FALSE(vehicle_->instanced_materials[2]->HasProperty("_DetailAlbedoMapScale"));
}

}  // namespace
}  // namespace kestrel::game::testing
