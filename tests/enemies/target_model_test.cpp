// Target looks: every shape is a small, finite mesh filling its sizes, with a slumped burnt
// wreck; bad numbers are brought into range.

#include "enemies/target_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "enemies/enemy_kinds.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace kestrel::game {
namespace {

using Shape = TargetModel::Shape;

// A few hundred triangles each keeps a wave of a dozen targets cheap on a phone.
constexpr size_t kTriangleBudget = 600;

// A NaN or an infinity in a single component is enough to fail the vector.
bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(TargetModel, EveryShapeIsASmallFiniteMeshThatFillsItsSizesAndStandsOnTheGround) {
  struct Case {
    Shape shape;
    Vector3 size;  // width, height, length
    // Chooses the check on the lowest point: below zero for hulls, at zero for shapes on land.
    bool afloat;
  };
  const Case cases[] = {
      {Shape::AaGun, {6, 2.5f, 6}, false},     {Shape::Bunker, {10, 3.5f, 12}, false},
      {Shape::FuelTank, {12, 10, 12}, false},  {Shape::Hangar, {30, 12, 40}, false},
      {Shape::Radar, {8, 10, 8}, false},       {Shape::SamSite, {6, 3, 8}, false},
      {Shape::Tank, {3.6f, 2.4f, 7}, false},   {Shape::Truck, {2.5f, 3, 7}, false},
      {Shape::PatrolBoat, {6, 8, 30}, true},   {Shape::Frigate, {12, 20, 90}, true},
      {Shape::Destroyer, {14, 24, 120}, true},
  };
  // A shape added to the model without a row here stops the build, though only the number of rows
  // is compared.
  static_assert(std::size(cases) == TargetModel::kShapes, "one row per shape");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    const auto mesh =
        TargetModel::MakeMesh(c.shape, c.size, Color(0.4f, 0.35f, 0.25f), Color(0.5f, 0.15f, 0.1f));
    // Three indices make a triangle, so the budget of 600 allows 1800 indices.
    const size_t triangles = mesh->IndexCount() / 3;
    EXPECT_GT(triangles, 20u);
    EXPECT_LE(triangles, kTriangleBudget);
    for (const Vector3& v : mesh->Vertices()) {
      ASSERT_TRUE(Finite(v));
    }
    const Bounds& bounds = mesh->LocalBounds();
    // For the tank, 3.6 wide and 2.4 high, the checks below accept a width from 2.7 to 3.78 and a
    // top between 1.44 and 2.52.
    const Vector3 extent = bounds.Size();
    // It reads as its sizes from the air: most of them across and along, never much beyond.
    EXPECT_GE(extent.x, 0.75f * c.size.x);
    EXPECT_LE(extent.x, 1.05f * c.size.x);
    EXPECT_GE(extent.z, 0.75f * c.size.z);
    EXPECT_LE(extent.z, 1.05f * c.size.z);
    EXPECT_LE(bounds.Max().y, 1.05f * c.size.y);
    EXPECT_GE(bounds.Max().y, 0.6f * c.size.y);
    if (c.afloat) {
      // A hull reaches a little under the waterline.
      EXPECT_LT(bounds.Min().y, 0.0f);
      // A frigate 20 high may reach down to just above -4.
      EXPECT_GT(bounds.Min().y, -0.2f * c.size.y);
    } else {
      EXPECT_NEAR(bounds.Min().y, 0.0f, 1e-3f);
    }
    const auto wreck = TargetModel::MakeWreck(*mesh);
    // An equal index count shows that the wreck keeps the triangles of the intact mesh rather than
    // dropping some.
    EXPECT_EQ(wreck->IndexCount(), mesh->IndexCount());
    // A body whose top is at 2.4 must slump below 1.2, give or take the small slack for rounding.
    EXPECT_LT(wreck->LocalBounds().Max().y, 0.5f * bounds.Max().y + 1e-3f);
    // Both colours passed in have more red than this, 0.4 and 0.5, so the first vertex must have
    // been darkened.
    EXPECT_LT(wreck->Colors().front().r, 0.2f);
  }
}

TEST(TargetModel, ACreatedModelFillsItsRendererAndItsWreckAndClampsBadNumbers) {
  RegisterEnemyKinds();
  World world;
  world.MakeCurrent();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    // Given in a different order from `expected`, which runs width, height, length like the sizes
    // of the test above.
    float length, width, height;
    int shape;
    Vector3 expected;
  };
  // The second row feeds a NaN length, a huge width and a negative height: width must come out at
  // the maximum, the other two at the minimum. The third has a shape number outside the enum, yet
  // must still build a mesh of the sizes asked for.
  const Case cases[] = {
      {7, 3.6f, 2.4f, static_cast<int>(Shape::Tank), {3.6f, 2.4f, 7}},
      {nan,
       1e9f,
       -3,
       static_cast<int>(Shape::Truck),
       {TargetModel::kMaxSize, TargetModel::kMinSize, TargetModel::kMinSize}},
      {12, 10, 3.5f, 99, {10, 3.5f, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // The original stays dormant while its fields are filled in, so the look is judged on the
    // instantiated copy, which starts with the final numbers.
    Object& root = world.CreateDormantObject("Target");
    Object& wreck = world.CreateDormantObject("Wreck");
    // Attached before the copy is made, so that the copy gets a "Wreck" child of its own for the
    // lookup below.
    wreck.SetParent(&root, false);
    TargetModel* model = root.AddComponent<TargetModel>();
    model->length = c.length;
    model->width = c.width;
    model->height = c.height;
    model->shape = static_cast<Shape>(c.shape);
    Object* copy = world.Instantiate(&root, {}, Quaternion::Identity());
    const MeshRenderer* body = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->mesh, nullptr);
    const MeshRenderer* burnt = copy->FindChild("Wreck")->GetComponent<MeshRenderer>();
    ASSERT_NE(burnt, nullptr);
    // The mesh name tells the burnt mesh from the intact one, which a mere null check could not.
    EXPECT_EQ(burnt->mesh->name, "Wreck");
    const Vector3 extent = body->mesh->LocalBounds().Size();
    EXPECT_TRUE(Finite(extent));
    // The tolerance scales with the size: a width of 3.6 may be off by about 0.43.
    EXPECT_NEAR(extent.x, c.expected.x, 0.12f * c.expected.x);
    EXPECT_NEAR(extent.z, c.expected.z, 0.12f * c.expected.z);
  }
}

}  // namespace
}  // namespace kestrel::game
