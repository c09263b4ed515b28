#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "support/offscreen_gl.h"
#include "ui/menu/map_tile_pictures.h"
#include "ui/menu/menu_fixture.h"

namespace kestrel::game::testing {
namespace {

struct PanelShot {
  PanelName panel;
  const char* file_name;
  // Panels reached through another, as a player reaches them.
  std::vector<PanelName> via;
};

// Every panel the menu opens, drawn through the engine's renderer for a person to look at, in
// English, in Japanese and in the languages with the longest texts (German, French, Hindi), on a
// wide and a 4:3 screen; skipped where no offscreen GL device can be made.
class MenuPicture : public MenuTest,
                    public ::testing::WithParamInterface<std::tuple<Vector2, const char*>> {
 protected:
  void SetUp() override {
    // The map tiles' pictures load through the engine's texture loader, as in the game.
    RegisterRenderComponents();
    MenuTest::SetUp();
  }
};

TEST_P(MenuPicture, EveryPanel) {
  const auto [size, language] = GetParam();
  const int width = static_cast<int>(size.x);
  const int height = static_cast<int>(size.y);
  std::string missing;
  auto device = kestrel::testing::OpenOffscreenGl(width, height, &missing);
  if (!device) {
    GTEST_SKIP() << missing;
  }
  input.SetScreenSize(width, height);
  Settings::SetMoney(48250);
  Settings::SetGold(1320);
  Settings::SetXP(27400);
  Settings::SetNickname("Falcon_7");
  Arrive();
  auto* screen = world->Find("MainMenu")->GetComponent<UiScreenComponent>();
  ASSERT_TRUE(screen->Screen()->GetLocalization().SetLanguage(language));
  const auto* tiles = world->FindComponent<MapTilePictures>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(static_cast<size_t>(tiles->Loaded()), tiles->pictures.size());
  GlRenderer renderer(*device);
  const PanelShot shots[] = {
      {PanelName::Panel_Main, "main", {}},
      {PanelName::Panel_About, "about", {}},
      {PanelName::Panel_Stats, "stats", {}},
      {PanelName::Panel_Settings, "settings", {}},
      {PanelName::Panel_Garage, "garage", {}},
      {PanelName::Panel_GarageCustomization, "garage_customization", {PanelName::Panel_Garage}},
      {PanelName::Panel_Map, "map", {PanelName::Panel_Garage}},
      {PanelName::Panel_Level, "level", {PanelName::Panel_Garage, PanelName::Panel_Map}},
      {PanelName::Panel_Multiplayer, "battle", {}},
  };
  const std::filesystem::path dir = std::filesystem::path(KESTREL_TEST_OUTPUT) / "menu";
  std::filesystem::create_directories(dir);
  Run(3.0);  // past the arrival's fade from black
  for (const PanelShot& shot : shots) {
    menu->SetPanel(PanelName::Panel_Main);
    Run(1.5);
    for (PanelName step : shot.via) {
      menu->SetPanel(step);
      Run(1.5);
    }
    menu->SetPanel(shot.panel);
    Run(1.5);
    screen->Screen()->Draw(renderer);
    const std::optional<Image> image = renderer.ReadPixels(nullptr);
    ASSERT_TRUE(image.has_value());
    std::string lang = language;
    lang[0] = static_cast<char>(std::tolower(lang[0]));
    const std::string path = (dir / (std::string(shot.file_name) + "_" + lang + "_" +
                                     std::to_string(width) + "x" + std::to_string(height) + ".png"))
                                 .string();
    EXPECT_TRUE(WritePng(path, *image)) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MenuPicture,
    ::testing::Combine(::testing::Values(Vector2(1280.0f, 720.0f), Vector2(1024.0f, 768.0f)),
                       ::testing::Values("English", "Japanese", "German", "French", "Hindi")),
    [](const ::testing::TestParamInfo<std::tuple<Vector2, const char*>>& shot) {
      const Vector2 size = std::get<0>(shot.param);
      return std::string(std::get<1>(shot.param)) + "_" + std::to_string(static_cast<int>(size.x)) +
             "x" + std::to_string(static_cast<int>(size.y));
    });

}  // namespace
}  // namespace kestrel::game::testing
