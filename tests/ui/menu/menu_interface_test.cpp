#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_scene_builder.h"

namespace kestrel::game {
namespace {

// The menu is written as one screen file that includes a file per panel; a typo in any of them
// would leave a panel silently empty in the game.
TEST(MenuInterface, EveryIncludedFileBuildsWithoutProblems) {
  Resources::SetRoot(KESTREL_ASSET_DIR);
  LogCapture capture;
  std::unique_ptr<UiRoot> menu = LoadUiScene(
      std::string(KESTREL_ASSET_DIR) + "/scenes/MainMenu.ui.json", {1280, 720}, nullptr, nullptr);
  ASSERT_NE(menu, nullptr);
  for (const LogLine& line : capture.Lines()) {
    ADD_FAILURE() << line.text;
  }
  EXPECT_NE(menu->FindChild("transition"), nullptr);
}

}  // namespace
}  // namespace kestrel::game
