/*
 * Renders the game's particle presets into one offscreen picture and checks that each leaves
 * enough changed pixels in its own cell. Objects are placed on a grid in world space, advanced by
 * a fixed number of equal steps, and the finished frame is read back once. The pixel loops then
 * reuse the index arithmetic of the placement loop, so preset i must land in the same column and
 * row in both. Without an offscreen context the test is skipped rather than failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "graphics/graphics_kinds.h"
#include "graphics/particle_presets.h"
#include "platform/anim/anim_module.h"
#include "platform/anim/particle_system.h"
#include "platform/core/frame_stepper.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "support/offscreen_gl.h"

namespace kestrel::game {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 320;
constexpr float kCell = 10.0f;

// Every preset in a 4 x 2 grid, a second and a half after it started (bursts 0.4 s after), drawn
// offscreen and kept as particle_presets.png in the test output for a look by eye.
TEST(ParticlePresetImageTest, EveryPresetShowsInItsCell) {
  std::string missing;
  std::unique_ptr<GraphicsDevice> device = testing::OpenOffscreenGl(kWidth, kHeight, &missing);
  if (!device) {
    GTEST_SKIP() << missing;
  }
  GlRenderer renderer(*device);
  RegisterRenderComponents();
  RegisterAnimation();
  RegisterGraphicsKinds();
  {
    World world;
    world.MakeCurrent();
    RenderSystem system(world, renderer);
    Object& eye = world.CreateObject("eye");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0, 0, -22});
    auto* camera = eye.AddComponent<Camera>();
    camera->clear = CameraClear::kSolidColor;
    camera->background = {0.05f, 0.07f, 0.12f, 1.0f};

    const std::span<const std::string_view> names = GameParticlePresetNames();
    const size_t count = names.size();
    std::vector<Object*> movers;
    std::vector<ParticleSystem*> bursts;
    for (size_t i = 0; i < count; ++i) {
      const std::string name(names[i]);
      Object& object = world.CreateObject(name);
      // Kept inactive until preset, seed and play_on_enable are set, so activation at the end of
      // the setup already finds them.
      object.SetActive(false);
      // Index 5 gives column 1 and the lower row: x = (1 - 1.5) * 10 = -5, y = -5. The grid holds
      // eight names; a ninth would share the cell of index 4.
      const Vector3 centre{(static_cast<float>(i % 4) - 1.5f) * kCell,
                           (i < 4 ? 0.5f : -0.5f) * kCell, 0.0f};
      object.GetTransform().SetPosition(centre);
      auto* particles = object.AddComponent<ParticleSystem>();
      particles->preset = name;
      particles->seed = static_cast<int>(i) + 1;
      if (name == "engine_exhaust") {
        // Streaming to the right from the cell's left edge.
        object.GetTransform().SetPosition(centre - Vector3(4, 0, 0));
        object.GetTransform().SetEulerAngles({0, 90, 0});
      } else if (name == "fire" || name == "water_splash") {
        object.GetTransform().SetPosition(centre - Vector3(0, 3, 0));
        object.GetTransform().SetEulerAngles({-90, 0, 0});
      } else if (name == "wing_vapour" || name == "smoke_trail") {
        movers.push_back(&object);
      } else if (name == "explosion") {
        // Bursts go off late, so that they are in full bloom for the picture.
        bursts.push_back(particles);
        particles->play_on_enable = false;
      }
      // A separate test because water_splash already took the branch above that aims it upward,
      // and it must be held back as a burst too.
      if (name == "water_splash") {
        bursts.push_back(particles);
        particles->play_on_enable = false;
      }
      object.SetActive(true);
      if (name == "rain" || name == "snow") {
        // Weather covers the whole sky in play; here it is one cell's worth, falling.
        object.GetTransform().SetPosition(centre + Vector3(0, 4, 0));
        object.GetTransform().SetEulerAngles({90, 0, 0});
        particles->settings.shape_scale = {8, 3, 0.1f};
        particles->settings.start_lifetime = {0.4f, 0.4f};
        if (name == "snow") {
          particles->settings.start_lifetime = {5.0f, 5.0f};
        }
      }
    }
    FrameStepper stepper(world);
    for (int frame = 0; frame < 45; ++frame) {
      for (Object* mover : movers) {
        // The 45 moves add up to 8 units, and the extra -4 before the first step centres that
        // path, so a mover runs from the cell's centre - 4 to centre + 4.
        mover->GetTransform().Translate({8.0f / 45.0f, 0, 0}, Space::kWorld);
        if (frame == 0) {
          mover->GetTransform().Translate({-4, 0, 0}, Space::kWorld);
        }
      }
      // Play comes before this frame's step, so frames 33 to 44 give a burst 12 steps of 1/30 s,
      // which is 0.4 s.
      if (frame == 33) {
        for (ParticleSystem* burst : bursts) {
          burst->Play();
        }
      }
      stepper.Step(1, 1.0 / 30.0);
    }
    std::optional<Image> image = renderer.ReadPixels(nullptr);
    ASSERT_TRUE(image);
    std::filesystem::create_directories(std::string(KESTREL_TEST_OUTPUT) + "/graphics");
    // Written before the pixel checks, so a failing run leaves its picture as well.
    WritePng(std::string(KESTREL_TEST_OUTPUT) + "/graphics/particle_presets.png", *image);

    // The corner pixel serves as the clear colour for every cell, which holds only while no
    // particle covers it.
    const Image::Pixel background = image->At(0, 0);
    for (size_t i = 0; i < count; ++i) {
      // Index 5 starts at pixel (160, 160); rows count from the top, so the upper world row has y0
      // = 0.
      const int x0 = static_cast<int>(i % 4) * kWidth / 4;
      const int y0 = (i < 4 ? 0 : 1) * kHeight / 2;
      int lit = 0;
      for (int y = y0; y < y0 + kHeight / 2; ++y) {
        for (int x = x0; x < x0 + kWidth / 4; ++x) {
          const Image::Pixel p = image->At(x, y);
          // Adds one when the three channel differences sum to more than 30. More than 100 of a
          // cell's 25600 pixels must pass.
          lit += std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                     std::abs(p.b - background.b) >
                 30;
        }
      }
      EXPECT_GT(lit, 100) << names[i];
    }
  }
}

}  // namespace
}  // namespace kestrel::game
