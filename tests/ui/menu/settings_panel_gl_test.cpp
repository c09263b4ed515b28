/*
 * Draws the settings panel into an offscreen OpenGL target and writes eight PNG pictures: two
 * screen sizes times four languages. Each picture gets its own preference store, input and world,
 * so its menu is built from the values stored for it. The first frame builds the interface; the
 * test then hides the other panels and focuses an arrow, and a second frame runs before the
 * drawing. The checks cover building, reading back and writing, while the look is left to whoever
 * opens the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_settings.h"
#include "platform/scene/resources.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_screen_component.h"
#include "support/offscreen_gl.h"
#include "ui/menu/menu_kinds.h"
#include "ui/menu/options.h"

namespace kestrel::game {
namespace {

// The settings panel drawn offscreen over the menu's background, at a wide and a 4:3 phone size
// and in the languages with the longest and the least Latin texts, for a person to look over.
TEST(SettingsPanelOnGl, PicturesAtBothAspects) {
  struct Size {
    int width;
    int height;
  };
  RegisterUiComponents();
  RegisterMenuKinds();
  const std::filesystem::path old_root = Resources::Root();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  const std::string out = std::string(KESTREL_TEST_OUTPUT) + "/settings_panel";
  std::filesystem::create_directories(out);
  for (const Size size : {Size{1280, 720}, Size{1024, 768}}) {
    std::string missing;
    auto device = kestrel::testing::OpenOffscreenGl(size.width, size.height, &missing);
    if (!device) {
      // The skip ends the whole test, not just this size, and gives the text in missing as its
      // reason.
      GTEST_SKIP() << missing;
    }
    GlRenderer renderer(*device);
    for (const char* language : {"English", "German", "Japanese", "Hindi"}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width));
      MemoryPreferenceStore store;
      Prefs::SetCurrent(&store);
      Settings::SetDeviceRange(1);
      Settings::SetSpeed(1);
      // Written before the world exists, because the panel applies the saved language in its first
      // frame.
      store.SetString("lang", language);
      Input input;
      input.SetScreenSize(size.width, size.height);
      Input::SetCurrent(&input);
      {
        // The block destroys the world before Input and Prefs are cleared below, so its components
        // go while the store and input are still current.
        World world;
        world.MakeCurrent();
        auto* screen = world.CreateObject("MainMenu").AddComponent<UiScreenComponent>();
        screen->layout = "scenes/MainMenu";
        auto* options = world.CreateObject("Options").AddComponent<Options>();
        world.RunFrame(0.02);
        ASSERT_NE(screen->Screen(), nullptr);
        UiRoot* root = screen->Screen()->Root();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(options->Bound());
        for (const auto& child : root->Children()) {
          const std::string& name = child->Name();
          child->SetActive(name == "Background" || name == "Frame" || name == "Panel_Settings");
        }
        if (Widget* first = root->FindDescendant("btn_settings_controls_prev")) {
          root->SetFocus(first);
        }
        world.RunFrame(0.02);
        // The menu scene's backdrop under the interface.
        CameraView backdrop = screen->Screen()->Drawing().Camera(*root);
        backdrop.clear = CameraClear::kSolidColor;
        backdrop.background = Color{0.05f, 0.08f, 0.13f, 1.0f};
        // The backdrop clears the target to its colour, so it must come before the interface,
        // which it would otherwise wipe out.
        renderer.RenderCamera(backdrop, {}, RenderSettings{});
        screen->Screen()->Draw(renderer);
        const std::optional<Image> image = renderer.ReadPixels(nullptr);
        ASSERT_TRUE(image.has_value());
        const std::string path = out + "/settings_" + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + "_" + language + ".png";
        EXPECT_TRUE(WritePng(path, *image)) << path;
      }
      Input::SetCurrent(nullptr);
      Prefs::SetCurrent(nullptr);
    }
  }
  Resources::SetRoot(old_root);
  // The interface language outlives each menu. The last pass leaves it on Hindi, so it is put back
  // for later tests in the same process.
  Localization::SetInterfaceLanguage("English");
}

}  // namespace
}  // namespace kestrel::game
