// The rounds' looks: shapes that fit where the rounds go, sound meshes from any numbers, one
// mesh for all copies of a template, and far rounds that stay in sight.

#include "weapons/round_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/scene/template_file.h"
#include "shipped_templates_fixture.h"
#include "weapons/weapon_kinds.h"

namespace kestrel::game {
namespace {

class RoundModelTest : public kestrel::testing::ShippedTemplatesTest {
 protected:
  // A copy of a shipped template.
  Object* Spawn(const std::string& path, Vector3 at = {}) {
    const Object* root = Shipped(path);
    return root != nullptr ? world_.Instantiate(root, at, Quaternion::Identity()) : nullptr;
  }
  // A round built with these numbers, as a template's fields would give them.
  RoundModel& Made(RoundModel::Shape shape, float length, float radius) {
    RoundModel* model = world_.CreateObject("round").AddComponent<RoundModel>();
    model->shape = shape;
    model->length = length;
    model->radius = radius;
    model->Build();
    return *model;
  }
};

TEST_F(RoundModelTest, EveryShapeIsASoundMeshWithItsGlowApart) {
  struct Case {
    RoundModel::Shape shape;
    int submeshes;
  };
  const Case cases[] = {{RoundModel::Shape::Missile, 1},
                        {RoundModel::Shape::Plume, 2},
                        {RoundModel::Shape::Tracer, 2},
                        {RoundModel::Shape::Flare, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    const std::shared_ptr<Mesh> mesh =
        RoundModel::MakeMesh(c.shape, 3.0f, 0.1f, Color::White(), Color{1.0f, 0.5f, 0.1f, 0.5f});
    ASSERT_EQ(mesh->SubmeshCount(), c.submeshes);
    for (int s = 0; s < c.submeshes; ++s) {
      EXPECT_GT(mesh->Triangles(s).size(), 0u) << "sub-mesh " << s;
    }
    ASSERT_EQ(mesh->Normals().size(), mesh->Vertices().size());
    for (size_t i = 0; i < mesh->Normals().size(); ++i) {
      ASSERT_NEAR(mesh->Normals()[i].Length(), 1.0f, 1e-3f) << "vertex " << i;
    }
    // Front faces outward: summed over a closed body, the normals of the faces point away from
    // its middle.
    const Vector3 middle = mesh->LocalBounds().center;
    float outward = 0.0f;
    const std::vector<uint32_t>& triangles = mesh->Triangles(0);
    const std::vector<Vector3>& v = mesh->Vertices();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const Vector3 a = v[triangles[t]];
      const Vector3 b = v[triangles[t + 1]];
      const Vector3 cc = v[triangles[t + 2]];
      outward += Vector3::Dot(Vector3::Cross(b - a, cc - a), (a + b + cc) / 3.0f - middle);
    }
    EXPECT_GT(outward, 0.0f);
  }
}

TEST_F(RoundModelTest, TheShippedMissileHangsUnderEveryPlanesPylonClearOfTheWing) {
  Object* missile = Spawn("Weapons/missile0");
  ASSERT_NE(missile, nullptr);
  const MeshRenderer* renderer = missile->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->mesh, nullptr);
  const Bounds bounds = renderer->mesh->LocalBounds();
  // The planes put the pylon's foot 8 cm above the mount and the wing's underside 45 cm above it.
  EXPECT_GE(bounds.Max().y, 0.08f);
  EXPECT_LT(bounds.Max().y, 0.45f);
  // Hung by its middle, about as long as a pylon rail and not much longer than a wing's chord.
  EXPECT_NEAR(bounds.center.z, 0.0f, 0.1f);
  EXPECT_GT(bounds.Size().z, 2.5f);
  EXPECT_LT(bounds.Size().z, 4.0f);
  // The flame starts at the nozzle and points back.
  Object* plume = missile->FindChild("Plume");
  ASSERT_NE(plume, nullptr);
  plume->SetActive(true);  // as the launch shows it
  const MeshRenderer* flame_renderer = plume->GetComponent<MeshRenderer>();
  ASSERT_NE(flame_renderer, nullptr);
  ASSERT_NE(flame_renderer->mesh, nullptr);
  const Bounds flame = flame_renderer->mesh->LocalBounds();
  EXPECT_NEAR(plume->GetTransform().LocalPosition().z + flame.Max().z, bounds.Min().z, 0.05f);
  EXPECT_LT(flame.center.z, 0.0f);
}

TEST_F(RoundModelTest, CopiesOfATemplateShareOneMesh) {
  Object* first = Spawn("Weapons/bullet0");
  Object* second = Spawn("Weapons/bullet0");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const MeshRenderer* a = first->GetComponent<MeshRenderer>();
  const MeshRenderer* b = second->GetComponent<MeshRenderer>();
  ASSERT_NE(a->mesh, nullptr);
  EXPECT_EQ(a->mesh, b->mesh);
  EXPECT_EQ(a->SharedMaterial(1), b->SharedMaterial(1));
  // A different look gets its own.
  RoundModel& fatter = Made(RoundModel::Shape::Tracer, 9.0f, 0.5f);
  EXPECT_NE(fatter.GetObject().GetComponent<MeshRenderer>()->mesh, a->mesh);
}

TEST_F(RoundModelTest, BadNumbersGiveASensibleRoundAndOneLogLine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int shape;
    float length;
    float radius;
    const char* field;
  };
  const Case cases[] = {{"length not a number", 2, nan, 0.1f, "length"},
                        {"negative radius", 0, 3.0f, -1.0f, "radius"},
                        {"huge length", 1, 1e9f, 0.1f, "length"},
                        {"unknown shape", 7, 3.0f, 0.1f, "shape"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    RoundModel& model = Made(static_cast<RoundModel::Shape>(c.shape), c.length, c.radius);
    model.Build();
    EXPECT_EQ(capture.Count("[RoundModel] round", LogLevel::kWarning), 1u);
    EXPECT_TRUE(capture.Contains(c.field));
    const std::shared_ptr<Mesh>& mesh = model.GetObject().GetComponent<MeshRenderer>()->mesh;
    ASSERT_NE(mesh, nullptr);
    for (const Vector3& v : mesh->Vertices()) {
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    EXPECT_GT(mesh->IndexCount(), 0u);
  }
}

TEST_F(RoundModelTest, AFarRoundGrowsToStayInSightOfTheMainCamera) {
  RegisterRenderComponents();
  constexpr float kAngle = 0.002f;
  RoundModel& tracer = Made(RoundModel::Shape::Tracer, 9.0f, 0.1f);
  tracer.min_view_angle = kAngle;
  RoundModel& flare = Made(RoundModel::Shape::Flare, 1.0f, 0.4f);
  flare.min_view_angle = kAngle;
  Transform& tracer_pose = tracer.GetObject().GetTransform();
  Transform& flare_pose = flare.GetObject().GetTransform();

  // No camera: left alone.
  tracer_pose.SetPosition({0.0f, 0.0f, 1000.0f});
  tracer.OnLateFrame();
  EXPECT_EQ(tracer_pose.LocalScale(), Vector3::One());

  Object& eye = world_.CreateObject("Eye");
  eye.AddComponent<Camera>();
  struct Case {
    float distance;
    float tracer_across;
    float flare_across;
  };
  // The core is 2 x radius across; it never looks narrower than kAngle x distance.
  const Case cases[] = {{50.0f, 1.0f, 1.0f}, {1000.0f, 10.0f, 2.5f}, {4000.0f, 40.0f, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    tracer_pose.SetPosition({0.0f, 0.0f, c.distance});
    flare_pose.SetPosition({c.distance, 0.0f, 0.0f});
    tracer.OnLateFrame();
    flare.OnLateFrame();
    EXPECT_NEAR(tracer_pose.LocalScale().x, c.tracer_across, 1e-3f * c.tracer_across);
    EXPECT_NEAR(tracer_pose.LocalScale().y, c.tracer_across, 1e-3f * c.tracer_across);
    EXPECT_EQ(tracer_pose.LocalScale().z, 1.0f) << "a streak keeps its length";
    EXPECT_NEAR(flare_pose.LocalScale().z, c.flare_across, 1e-3f * c.flare_across);
  }
}

}  // namespace
}  // namespace kestrel::game
