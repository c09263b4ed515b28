#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/play_state.h"
#include "core/settings.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/graphics_device.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/scene/resources.h"
#include "platform/time/game_time.h"
#include "platform/ui/ui_screen.h"
#include "support/offscreen_gl.h"
#include "ui/flight/ui_manager.h"

namespace kestrel::game {
namespace {

// One state of the flight screen: what is set up on a fresh screen before it is pictured.
struct Shot {
  const char* name;
  Settings::GameModes mode;
  void (*set_up)(UIManager& ui);
  // Frames of 20 ms run before the picture: long enough for the fades to settle, short enough
  // to catch the countdown on its second digit.
  int frames = 200;
};

void Play(UIManager&) {}
void Paused(UIManager& ui) {
  ui.Pause(true);
}
void Tutorial(UIManager& ui) {
  ui.MainPanelsVisibility(false);
  ui.ShowTutorial(8, false);
}
void Countdown(UIManager& ui) {
  // Caught before the loading picture would have faded.
  ui.SetShown("loadTexture", false);
  ui.ShowCalibratingCountdown();
}
void Complete(UIManager& ui) {
  ui.MainPanelsVisibility(false);
  ui.SetText("val_mission", "4");
  ui.SetText("val_destroyed_enemies", "12");
  ui.SetText("val_total_points", "18250");
  ui.SetText("val_total_credits", "+4500");
  ui.SetText("val_total_coins", "2");
  ui.ShowJobCompletePanel();
  // A pilot a quarter into level 2.
  Settings::SetTotalXP(12500);
  if (ContainerLevelAnim* bar = ui.containerLevelAnim.Get()) {
    bar->UpdateUIInstant();
  }
}
void Failed(UIManager& ui) {
  ui.MainPanelsVisibility(false);
  ui.FadeInAndOutFail(0.0f, nullptr);
}
void ContinueOffer(UIManager& ui) {
  Failed(ui);
  ui.SetShown("container_fail_main", false);
  ui.SetShown("container_fail_continue", true);
}
void BattleEnd(UIManager& ui) {
  ui.MainPanelsVisibility(false);
  ui.SetText("val_mp_total_kills", "7");
  ui.SetText("val_mp_total_deaths", "2");
  ui.SetText("val_mp_credits", "+3100");
  ui.FadeInAndOutMultiplayer(0.0f, nullptr);
}

constexpr Shot kShots[] = {
    {"loading", Settings::GameModes::Campaign, Play, 10},
    {"play", Settings::GameModes::Campaign, Play},
    {"battle", Settings::GameModes::Multiplayer, Play},
    {"paused", Settings::GameModes::Campaign, Paused},
    {"tutorial", Settings::GameModes::Campaign, Tutorial},
    {"countdown", Settings::GameModes::Campaign, Countdown, 60},
    {"complete", Settings::GameModes::Campaign, Complete},
    {"failed", Settings::GameModes::Campaign, Failed},
    {"continue", Settings::GameModes::Campaign, ContinueOffer},
    {"survival", Settings::GameModes::Survival, Failed},
    {"battle_result", Settings::GameModes::Multiplayer, BattleEnd},
};

// The flight screen drawn offscreen at a wide and a 4:3 phone size, in play, paused, with a
// pop-up and with each result panel (these in three scripts), for a person to look over. The
// fades are run to their end first: the pictures show the panels as they settle.
TEST(FlightInterfaceOnGl, PicturesOfEveryPanel) {
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{1280, 720}, Size{1024, 768}}) {
    std::string missing;
    auto device = kestrel::testing::OpenOffscreenGl(size.width, size.height, &missing);
    if (!device) {
      GTEST_SKIP() << missing;
    }
    GlRenderer renderer(*device);
    MemoryPreferenceStore store;
    Prefs::SetCurrent(&store);
    RegisterRenderComponents();
    const std::filesystem::path old_root = Resources::Root();
    Resources::SetRoot(KESTREL_ASSET_DIR);
    const std::string out = std::string(KESTREL_TEST_OUTPUT) + "/flight_interface";
    std::filesystem::create_directories(out);
    Settings::SetTutorial(12);
    Settings::SetBestSurvivalScore(37);
    for (const Shot& shot : kShots) {
      const std::string name = shot.name;
      const bool result =
          name != "play" && name != "battle" && name != "countdown" && name != "loading";
      for (const char* language : {"English", "Japanese", "Hindi"}) {
        if (!result && std::string(language) != "English") {
          continue;
        }
        SCOPED_TRACE(std::string(shot.name) + " " + language);
        Settings::gameMode = shot.mode;
        UiScreen screen(KESTREL_ASSET_DIR "/scenes/FlightInterface.ui.json",
                        KESTREL_ASSET_DIR "/localization",
                        {static_cast<float>(size.width), static_cast<float>(size.height)});
        ASSERT_NE(screen.Root(), nullptr);
        screen.GetLocalization().SetLanguage(language);
        World world;
        UIManager* ui = world.CreateObject("UIManager").AddComponent<UIManager>();
        ui->Bind(screen.Root(), &screen.Drawing());
        ui->SeedTips(3);
        ui->Init();
        // In the air, as after the take-off.
        ui->ShowLaunchButton(false);
        ui->SetShown("slider_throttle", true);
        ui->Refresh(0.0, 0.02f);
        shot.set_up(*ui);
        Input input;
        input.SetScreenSize(size.width, size.height);
        for (int frame = 0; frame < shot.frames; ++frame) {
          ui->Tick(0.02f, 0.02f);
          screen.Frame(input, 0.02f, 0.02f);
        }
        // A plain sky under the screen, as the flight would be.
        CameraView sky = screen.Drawing().Camera(*screen.Root());
        sky.clear = CameraClear::kSolidColor;
        sky.background = Color{0.36f, 0.55f, 0.78f, 1.0f};
        renderer.RenderCamera(sky, {}, RenderSettings{});
        screen.Draw(renderer);
        const std::optional<Image> image = renderer.ReadPixels(nullptr);
        ASSERT_TRUE(image.has_value());
        const std::string path = out + "/" + shot.name + "_" + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + "_" + language + ".png";
        EXPECT_TRUE(WritePng(path, *image)) << path;
        ui->Pause(false);
        Time::Current().SetTimeScale(1.0);
      }
    }
    Prefs::SetCurrent(nullptr);
    Resources::SetRoot(old_root);
    PlayState::Reset();
    Settings::gameMode = Settings::GameModes::Campaign;
  }
}

}  // namespace
}  // namespace kestrel::game
