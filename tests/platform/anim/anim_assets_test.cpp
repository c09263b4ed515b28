/*
 * Loads each asset found under the anim folder of the real asset tree and fails on any log line it
 * causes, then reads a few values back from two controllers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/anim/anim_module.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/log.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {

// Every clip and controller the game ships loads without a single warning.
TEST(AnimAssetsTest, ShippedClipsAndControllersLoadCleanly) {
  RegisterAnimation();
  Resources::SetRoot(KESTREL_ASSET_DIR);
  const std::filesystem::path root = std::filesystem::path(KESTREL_ASSET_DIR);
  int loaded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "anim")) {
    const std::string file = std::filesystem::relative(entry.path(), root).generic_string();
    const std::string suffix = ".asset.json";
    // The length test comes first because the subtraction below would wrap for a shorter path.
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string path = file.substr(0, file.size() - suffix.size());
    LogCapture capture;
    EXPECT_TRUE(Resources::Load<DataAsset>(path)) << path;
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(capture.Lines().empty()) << path << ": " << capture.Lines().front().text;
    ++loaded;
  }
  // Without a minimum, an empty folder would pass the loop unchecked.
  EXPECT_GE(loaded, 11);
  auto gear = Resources::Load<AnimatorController>("anim/plane/landing_gear_animator");
  ASSERT_TRUE(gear);
  EXPECT_FLOAT_EQ(gear->States()[0].clip->Length(), 1.8f);
  auto ship = Resources::Load<AnimatorController>("anim/ship/ship_animator");
  ASSERT_TRUE(ship);
  EXPECT_EQ(ship->FindParameter("sink"), 0);
}

}  // namespace
}  // namespace kestrel
