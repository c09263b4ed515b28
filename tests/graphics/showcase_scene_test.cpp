#include "graphics/showcase_scene.h"

#include <gtest/gtest.h>

#include "platform/render/render_test_support.h"
#include "platform/render/render_texture.h"

namespace kestrel::game {
namespace {

using testing::OffscreenRenderTest;

class ShowcaseSceneTest : public OffscreenRenderTest {};

// The full-size demo view, kept in the test output for a person to look at.
TEST_F(ShowcaseSceneTest, DrawsSkyAboveAndTheJetInTheMiddleAt1280x720) {
  ShowcaseScene scene;
  CameraView view;
  view.rotation = Quaternion::Euler(10, -35, 0);
  view.position = scene.Focus() - view.rotation * Vector3(0, 0, 30);
  view.far_clip = 2600;
  view.field_of_view = 55;
  view.target = RenderTexture::Create(1280, 720);
  renderer_->RenderCamera(view, scene.Items(), scene.Settings());
  const auto image = renderer_->ReadPixels(view.target.get());
  ASSERT_TRUE(image);
  WritePng(std::string(KESTREL_TEST_OUTPUT) + "/render/showcase_1280x720.png", *image);
  const Image::Pixel sky = image->At(1200, 10);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(sky.b, 150);
  // The jet is grey: channels close together, unlike the sky, grass or water around it.
  const Image::Pixel jet = image->At(640, 360);
  EXPECT_LT(std::abs(jet.r - jet.b), 30);
  EXPECT_LT(std::abs(jet.r - jet.g), 30);
  EXPECT_GT(renderer_->Stats().culled, 0);
}

TEST(ShowcaseTerrainTest, HeightsAreFiniteAndTheValleyIsLowerThanTheSides) {
  for (float x = -1000; x <= 1000; x += 100) {
    for (float z = -1000; z <= 1000; z += 100) {
      EXPECT_TRUE(std::isfinite(ShowcaseScene::TerrainHeight(x, z)));
    }
  }
  EXPECT_LT(ShowcaseScene::TerrainHeight(0, 0), ShowcaseScene::TerrainHeight(900, 0));
  EXPECT_LT(ShowcaseScene::TerrainHeight(0, 0), ShowcaseScene::TerrainHeight(-900, 0));
}

}  // namespace
}  // namespace kestrel::game
