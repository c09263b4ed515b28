/*
 * Runs the game's two entry points, RunGame and CheckContentFolder, inside the test process and
 * without a window, and judges them by exit code, captured log lines and the files left behind.
 * The fixture empties one folder per test, and Options joins a test's own arguments to fixed ones
 * that keep the profile in that folder. A test that needs a damaged profile or its own content
 * must therefore write it before the run starts.
 */
#include "app/game_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace kestrel::app {
namespace {

class GameAppTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(KESTREL_TEST_OUTPUT) / "app" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // Goes through ParseCommandLine, so the options are what a typed command line would give. A
  // parse error fails the test but does not stop it: the options are still returned.
  CommandLine Options(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--profile", (dir_ / "profile.db").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    CommandLineResult parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.error, "");
    return parsed.options;
  }
  std::filesystem::path dir_;
};

TEST_F(GameAppTest, RunsTheStartSceneForTheFrameBudgetAndKeepsTheProfile) {
  LogCapture capture;
  EXPECT_EQ(RunGame(Options({"--frames", "10"})), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "profile.db"));
  EXPECT_EQ(capture.CountLevel(LogLevel::kError), 0u);
}

TEST_F(GameAppTest, ReportsStartFailuresWithTheirExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string log;
  };
  const Case cases[] = {
      {{"--frames", "3", "--scene", "NoSuchScene"}, 1, "NoSuchScene"},
      {{"--frames", "3", "--assets", (dir_ / "missing").string()}, 2, "does not exist"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that a line logged by the case before cannot satisfy this
    // one.
    LogCapture capture;
    EXPECT_EQ(RunGame(Options(c.args)), c.code) << c.log;
    EXPECT_TRUE(capture.Contains(c.log)) << c.log;
  }
}

TEST_F(GameAppTest, StartsAFreshProfileBesideADamagedOne) {
  {
    std::ofstream junk(dir_ / "profile.db", std::ios::binary);
    junk << "this is not a database, it is a note left by someone";
  }
  LogCapture capture;
  EXPECT_EQ(RunGame(Options({"--frames", "2"})), 0);
  size_t moved_aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    // The comparison adds 1 for a file name that holds "corrupt" and 0 otherwise.
    moved_aside += entry.path().filename().string().find("corrupt") != std::string::npos;
  }
  EXPECT_GE(moved_aside, 1u);
  EXPECT_GE(capture.CountLevel(LogLevel::kError), 1u);
}

TEST_F(GameAppTest, ContentCheckPassesOnTheShippedContent) {
  EXPECT_EQ(CheckContentFolder(Options({})), 0);
}

TEST_F(GameAppTest, ContentCheckReadsTheTextTables) {
  const std::filesystem::path content = dir_ / "content";
  std::filesystem::create_directories(content / "scenes");
  std::filesystem::create_directories(content / "localization");
  std::ofstream(content / "scenes" / "catalog.json") << R"({"scenes": []})";
  auto write_tables = [&](const std::string& english) {
    for (const char* name : {"english", "italian", "french", "german", "spanish", "portuguese",
                             "turkish", "indonesian", "japanese", "hindi"}) {
      std::ofstream(content / "localization" / (std::string(name) + ".json"))
          << (name == std::string("english") ? english : R"({"texts": {"a": "A"}})");
    }
  };
  const std::vector<std::string> assets = {"--assets", content.string()};
  write_tables(R"({"texts": {"a": "A"}})");
  // This pass shows that the small folder is acceptable with its empty scene list, so the two
  // failures below come from the English table alone.
  EXPECT_EQ(CheckContentFolder(Options(assets)), 0);
  // The same key twice in one table must fail the check, even though the other tables have that
  // key.
  write_tables(R"({"texts": {"a": "A", "a": "B"}})");
  EXPECT_EQ(CheckContentFolder(Options(assets)), 1);
  write_tables(R"({"texts": {"a": "A", "b": "B"}})");
  EXPECT_EQ(CheckContentFolder(Options(assets)), 1) << "the other tables lack \"b\"";
}

}  // namespace
}  // namespace kestrel::app
