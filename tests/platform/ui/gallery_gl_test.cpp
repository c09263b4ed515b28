#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/input/input.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_screen.h"
#include "support/offscreen_gl.h"

namespace kestrel {
namespace {

// The gallery drawn through the engine's renderer on an offscreen GL surface, one picture per
// language for a person to check; skipped where no offscreen GL device can be made.
TEST(WidgetGalleryOnGl, RendersThroughTheRenderer) {
  std::string missing;
  auto device = testing::OpenOffscreenGl(1280, 720, &missing);
  if (!device) {
    GTEST_SKIP() << missing;
  }
  GlRenderer renderer(*device);
  UiScreen screen(KESTREL_ASSET_DIR "/scenes/WidgetGallery.ui.json",
                  KESTREL_ASSET_DIR "/localization", {1280.0f, 720.0f});
  ASSERT_NE(screen.Root(), nullptr);
  // A striped repeating texture for the scrolling tape.
  Image stripes;
  stripes.width = 8;
  stripes.height = 1;
  for (int x = 0; x < 8; ++x) {
    const uint8_t v = x < 4 ? 230 : 40;
    stripes.rgba.insert(stripes.rgba.end(), {v, v, 255, 255});
  }
  auto tape = Texture::FromImage(stripes);
  tape->SetWrap(TextureWrap::kRepeat);
  screen.Drawing().SetTexture(2, tape);
  Input input;
  input.SetScreenSize(1280, 720);
  std::filesystem::create_directories(KESTREL_TEST_OUTPUT);
  for (const char* language : {"English", "Japanese", "Hindi"}) {
    screen.GetLocalization().SetLanguage(language);
    screen.Frame(input, 0.0f, 0.0f);
    renderer.ResetStats();
    screen.Draw(renderer);
    EXPECT_EQ(renderer.Stats().draw_calls, static_cast<int>(screen.Drawing().Items().size()));
    const std::optional<Image> image = renderer.ReadPixels(nullptr);
    ASSERT_TRUE(image.has_value());
    const std::string path =
        std::string(KESTREL_TEST_OUTPUT) + "/ui_gallery_gl_" + language + ".png";
    EXPECT_TRUE(WritePng(path, *image)) << path;
  }
}

}  // namespace
}  // namespace kestrel
