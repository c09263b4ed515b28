/*
 * Loads the widget gallery scene, checks that it builds without a log line and holds the expected
 * kinds of widget, then draws it on the CPU in three languages and saves a picture of each. Data
 * runs from the scene file and language tables through LoadUiScene to a widget tree, then to a
 * draw list, and through the canvas to pixels. A broken fixture shows the other side: its problems
 * are logged by name while the rest still gets built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/software_canvas.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_scene_builder.h"
#include "ui_test_support.h"

namespace kestrel {
namespace {

constexpr const char* kGallery = KESTREL_ASSET_DIR "/scenes/WidgetGallery.ui.json";

template <typename T>
int CountKind(const Widget& widget) {
  // The widget itself counts too, and dynamic_cast also matches classes derived from T, so one
  // widget may count under several kinds.
  int count = dynamic_cast<const T*>(&widget) != nullptr ? 1 : 0;
  for (const auto& child : widget.Children()) {
    count += CountKind<T>(*child);
  }
  return count;
}

Image Checker() {
  Image image;
  image.width = 8;
  image.height = 8;
  image.rgba.resize(8 * 8 * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Integer division splits the picture into 4 by 4 blocks: (5, 2) gives 1 + 0, odd, so 230,
      // while (5, 5) gives 1 + 1, even, so 40.
      const uint8_t v = ((x / 4 + y / 4) % 2) ? 230 : 40;
      uint8_t* p = &image.rgba[static_cast<size_t>(y * 8 + x) * 4];
      p[0] = v;
      p[1] = v;
      p[2] = 255;
      p[3] = 255;
    }
  }
  return image;
}

TEST(WidgetGallery, BuildsEveryWidgetKindWithoutComplaint) {
  Localization localization;
  localization.LoadDirectory(KESTREL_ASSET_DIR "/localization");
  // Opened after the tables are loaded, so the count below concerns the scene build alone.
  LogCapture capture;
  auto root = LoadUiScene(kGallery, {1920.0f, 1080.0f}, &test::SharedShaper(), &localization);
  ASSERT_NE(root, nullptr);
  // The streamed text is evaluated only on failure, when at least one line exists, so index 0 is
  // never read from an empty list.
  EXPECT_EQ(capture.Lines().size(), 0u) << capture.Lines()[0].text;
  EXPECT_GE(CountKind<Button>(*root), 2);
  EXPECT_GE(CountKind<Slider>(*root), 1);
  EXPECT_GE(CountKind<ProgressBar>(*root), 1);
  EXPECT_GE(CountKind<TextInput>(*root), 1);
  EXPECT_GE(CountKind<ScrollView>(*root), 1);
  EXPECT_GE(CountKind<GridLayout>(*root), 1);
  EXPECT_GE(CountKind<TextureWidget>(*root), 1);
  EXPECT_GE(CountKind<Panel>(*root), 1);
  // Links between buttons survive the build.
  Widget* play = root->FindChild("Play");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->Navigation().down.Get(), root->FindChild("Locked"));
}

// Pictures of the gallery in three languages, kept for a person to check the shaping.
TEST(WidgetGallery, RendersEachLanguageToAPicture) {
  Localization localization;
  localization.LoadDirectory(KESTREL_ASSET_DIR "/localization");
  auto root = LoadUiScene(kGallery, {1600.0f, 900.0f}, &test::SharedShaper(), &localization);
  ASSERT_NE(root, nullptr);
  root->UpdateFrame(0.1f, 0.1f);
  const Image checker = Checker();
  SoftwareCanvas canvas;
  canvas.SetTexture(2, &checker);
  std::filesystem::create_directories(KESTREL_TEST_OUTPUT);
  auto* sample = dynamic_cast<Label*>(root->FindChild("Sample"));
  ASSERT_NE(sample, nullptr);
  for (const char* language : {"English", "Japanese", "Hindi"}) {
    ASSERT_TRUE(localization.SetLanguage(language));
    // No frame or rebuild comes between the switch and this check: the label must already hold the
    // new text.
    EXPECT_EQ(sample->Text(), localization.Get("gallery_sample"));
    UiDrawList list;
    root->BuildDrawList(list);
    EXPECT_FALSE(sample->Layout().glyphs.empty()) << language;
    Image image;
    image.width = 1600;
    image.height = 900;
    // Starts fully transparent, so the alpha of 255 checked at (5, 5) can only come from drawing.
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    canvas.Render(list, &test::SharedShaper().Atlas(), image);
    const std::string path = std::string(KESTREL_TEST_OUTPUT) + "/ui_gallery_" + language + ".png";
    EXPECT_TRUE(WritePng(path, image)) << path;
    // The background panel covers the screen.
    EXPECT_EQ(image.At(5, 5).a, 255);
  }
}

TEST(UiSceneBuilder, ProblemsNameFileObjectAndFieldAndTheRestBuilds) {
  LogCapture capture;
  const std::string file = std::string(KESTREL_TEST_FIXTURES) + "/broken_ui.scene.json";
  auto root = LoadUiScene(file, {1280.0f, 720.0f}, &test::SharedShaper(), nullptr);
  ASSERT_NE(root, nullptr);
  EXPECT_FLOAT_EQ(root->VirtualSize().y, 720.0f);
  EXPECT_EQ(capture.Count("object \"Root/BadSize\": field \"UiSprite.size\": expected [x, y]"), 1u);
  EXPECT_EQ(capture.Count("field \"UiSprite.fill\": not one of the allowed words"), 1u);
  EXPECT_EQ(capture.Count("field \"UiButton.colour\": unknown field"), 1u);
  EXPECT_EQ(capture.Count("no object with id \"nobody\""), 1u);
  auto* good = dynamic_cast<Label*>(root->FindChild("Good"));
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->Text(), "fine");

  // Bad fields still yield a tree, but a file that does not exist yields null.
  EXPECT_EQ(LoadUiScene("/nonexistent/x.scene.json", {1.0f, 1.0f}, nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace kestrel
