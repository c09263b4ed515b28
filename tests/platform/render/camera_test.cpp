#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/render_texture.h"

namespace kestrel {
namespace {

// The camera's answers against maths built afresh from what the camera is now.
void ExpectAnswersOfFreshMaths(const Camera& camera, const char* label) {
  const CameraView view = camera.View();
  const CameraMath fresh(view, camera.PixelWidth(), camera.PixelHeight());
  for (const Vector3 world : {Vector3(3.0f, -2.0f, 40.0f), Vector3(-25.0f, 8.0f, 12.0f)}) {
    EXPECT_EQ(camera.WorldToViewportPoint(world), fresh.WorldToViewportPoint(world)) << label;
    EXPECT_EQ(camera.WorldToScreenPoint(world), fresh.WorldToScreenPoint(world)) << label;
  }
  const Vector3 screen(200.0f, 150.0f, 30.0f);
  EXPECT_EQ(camera.ScreenToWorldPoint(screen), fresh.ScreenToWorldPoint(screen)) << label;
  const Ray got = camera.ViewportPointToRay(Vector2(0.3f, 0.7f));
  const Ray want = fresh.ViewportPointToRay(Vector2(0.3f, 0.7f));
  EXPECT_EQ(got.origin, want.origin) << label;
  EXPECT_EQ(got.direction, want.direction) << label;
}

// Screen questions come many times a frame, so the camera keeps its maths between them; every
// edit that the maths is made of must still reach the next answer.
TEST(CameraTest, EveryEditOfPoseProjectionViewportOrTargetReachesTheNextAnswer) {
  World world;
  Object& eye = world.CreateObject("Eye");
  auto* camera = eye.AddComponent<Camera>();
  const auto small_target = RenderTexture::Create(320, 200);
  struct Edit {
    const char* name;
    std::function<void(Camera&)> apply;
  };
  const Edit edits[] = {
      {"moved",
       [](Camera& c) {
         c.GetObject().GetTransform().SetPosition({4.0f, 9.0f, -3.0f});
       }},
      {"turned",
       [](Camera& c) { c.GetObject().GetTransform().SetRotation(Quaternion::Euler(5, 30, 0)); }},
      {"field of view", [](Camera& c) { c.field_of_view = 40.0f; }},
      {"near clip", [](Camera& c) { c.near_clip = 2.0f; }},
      {"far clip", [](Camera& c) { c.far_clip = 90.0f; }},
      {"viewport",
       [](Camera& c) {
         c.viewport = {0.5f, 0.25f, 0.5f, 0.5f};
       }},
      {"target", [&](Camera& c) { c.target = small_target; }},
      {"orthographic", [](Camera& c) { c.orthographic = true; }},
      {"orthographic size", [](Camera& c) { c.orthographic_size = 20.0f; }},
      {"back to the screen", [](Camera& c) { c.target = nullptr; }},
  };
  ExpectAnswersOfFreshMaths(*camera, "as made");
  for (const Edit& edit : edits) {
    edit.apply(*camera);
    ExpectAnswersOfFreshMaths(*camera, edit.name);
  }

  // A copy (a cloned template) answers for its own pose, and the original for its.
  Object* twin = world.Instantiate(&eye);
  ASSERT_NE(twin, nullptr);
  twin->GetTransform().SetPosition({-40.0f, 0.0f, 0.0f});
  const Camera* copy = twin->GetComponent<Camera>();
  ASSERT_NE(copy, nullptr);
  ExpectAnswersOfFreshMaths(*copy, "copy");
  ExpectAnswersOfFreshMaths(*camera, "original after the copy moved");
  EXPECT_NE(copy->WorldToViewportPoint({0.0f, 0.0f, 50.0f}),
            camera->WorldToViewportPoint({0.0f, 0.0f, 50.0f}));
}

}  // namespace
}  // namespace kestrel
