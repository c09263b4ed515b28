/*
 * Builds nested interface files into one widget tree and checks the result. The fixture makes a
 * temporary folder the resource root, the tests write small JSON files into it, and loading the
 * top one pulls in the others through UiInclude components. One test covers a working nest of
 * files, the other includes that fail; both judge by the finished tree and the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/resources.h"
#include "platform/ui/ui_scene_builder.h"

namespace kestrel {
namespace {

// A content root of small interface files written for one test.
class UiIncludeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root =
        std::filesystem::temp_directory_path() /
        ("kestrel_ui_include_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An output stream doesn't create folders and fails without throwing, so both levels must
    // exist before Write is called.
    std::filesystem::create_directories(root / "scenes" / "parts");
    Resources::SetRoot(root);
  }
  void TearDown() override {
    // The resource root outlives the fixture, so it is moved off the folder before that is
    // deleted; later tests would otherwise look in a place that is gone.
    Resources::SetRoot(KESTREL_ASSET_DIR);
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is complete on disk
    // when Load follows.
    std::ofstream(root / (name + ".ui.json")) << text;
  }
  std::unique_ptr<UiRoot> Load(const std::string& name) {
    return LoadUiScene((root / (name + ".ui.json")).string(), {1280, 720}, nullptr, nullptr);
  }
  static std::string Include(const std::string& name, const std::string& layout) {
    // Both strings are pasted in unescaped, so they must not contain quotes or backslashes.
    return R"({"name": ")" + name +
           R"(", "components": [{"kind": "UiInclude", "fields": {"layout": ")" + layout +
           R"("}}]})";
  }

  std::filesystem::path root;
};

TEST_F(UiIncludeFiles, IncludedFilesBuildInPlaceAtAnyDepthAndKeepTheirOwnLinks) {
  Write("scenes/Screen", R"({"objects": [{"name": "Screen", "components": [{"kind": "UiRoot"}],
    "children": [)" + Include("settings", "scenes/parts/Settings") +
                             R"(,
                 {"name": "after", "components": [{"kind": "UiPanel"}]}]}]})");
  Write("scenes/parts/Settings", R"({"objects": [
    {"name": "first", "id": "f", "components": [{"kind": "UiButton",
      "fields": {"navigation": {"down": {"object": "s"}}}}]},
    {"name": "second", "id": "s", "components": [{"kind": "UiButton"}]},
    )" + Include("deeper", "scenes/parts/Row") +
                                     "]}");
  Write("scenes/parts/Row",
        R"({"objects": [{"name": "cell", "components": [{"kind": "UiPanel"}]}]})");

  LogCapture capture;
  std::unique_ptr<UiRoot> screen = Load("scenes/Screen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u);
  Widget* settings = screen->FindChild("settings");
  ASSERT_NE(settings, nullptr);
  // The three are first, second and deeper: the file's top-level objects become children of the
  // widget that includes it.
  ASSERT_EQ(settings->Children().size(), 3u);
  EXPECT_NE(screen->FindChild("settings/deeper/cell"), nullptr);
  EXPECT_EQ(screen->Children().back()->Name(), "after");
  Widget* first = screen->FindChild("settings/first");
  ASSERT_NE(first, nullptr);
  // The link names the id "s", which appears later in the same file, so it can only be resolved
  // once second exists.
  EXPECT_EQ(first->Navigation().down.Get(), screen->FindChild("settings/second"));
}

TEST_F(UiIncludeFiles, BadIncludesAreLoggedAndTheRestBuilds) {
  Write("scenes/Screen", R"({"objects": [{"name": "Screen", "components": [{"kind": "UiRoot"}],
    "children": [)" + Include("missing", "scenes/parts/Nothing") +
                             "," + Include("escaping", "../outside") + "," +
                             Include("loop", "scenes/parts/Loop") + "," +
                             Include("broken", "scenes/parts/Broken") + R"(,
                 {"name": "after", "components": [{"kind": "UiPanel"}]}]}]})");
  // Loop includes itself, so only the nesting limit ends it, and the limit is reported once for
  // the whole chain.
  Write("scenes/parts/Loop", "{\"objects\": [" + Include("again", "scenes/parts/Loop") + "]}");
  Write("scenes/parts/Broken", "{\"objects\": [");

  LogCapture capture;
  std::unique_ptr<UiRoot> screen = Load("scenes/Screen");
  ASSERT_NE(screen, nullptr);
  // This widget comes after all four bad includes, so finding it shows that none of them stopped
  // the build.
  EXPECT_NE(screen->FindChild("after"), nullptr);
  EXPECT_TRUE(capture.Contains("scenes/parts/Nothing"));
  EXPECT_TRUE(capture.Contains("../outside"));
  EXPECT_EQ(capture.Count("includes nest deeper than 8"), 1u);
  EXPECT_TRUE(capture.Contains("scenes/parts/Broken.ui.json"));
}

}  // namespace
}  // namespace kestrel
