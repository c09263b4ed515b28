// The command lines that --help and README.md print as examples, run as printed (a run in the
// window runs offscreen for a few frames, an open-ended developer run headless for a few
// seconds), so that an example that stops working fails here rather than for the reader.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/dev_run.h"
#include "platform/render/image.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kProject = fs::path(KESTREL_ASSET_DIR).parent_path();

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExamplesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(KESTREL_TEST_OUTPUT) / "examples" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Runs the program with `args` and a scratch profile, so that no run touches the user's;
  // gives its exit code.
  int Program(const std::vector<std::string>& args) {
    // The GL driver leaves a few allocations at exit that a leak check cannot attribute (its
    // module is unloaded by then); the program's own memory is checked by the in-process tests.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    std::string command = "ASAN_OPTIONS='" + std::string(sanitizer ? sanitizer : "") +
                          ":detect_leaks=0' '" + KESTREL_PROGRAM + "'";
    for (const std::string& arg : args) {
      command += " '" + arg + "'";
    }
    command += " --profile '" + (dir_ / "profile.db").string() + "' >>'" +
               (dir_ / "output.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A developer run from `run` written beside its inputs, cut to a few headless seconds.
  json DevRun(json run, const std::string& name) {
    run.merge_patch({{"seconds", 3}, {"headless", true}, {"report", "report.json"}});
    const fs::path file = dir_ / name;
    std::ofstream(file) << run.dump();
    EXPECT_EQ(Program({"--dev-run", file.string()}), 0) << ReadText(dir_ / "output.txt");
    return json::parse(ReadText(dir_ / "report.json"), nullptr, false);
  }
  // Runs the scene offscreen and gives how many colours its last frame holds.
  size_t ColoursOfScene(const std::string& scene) {
    const fs::path shot = dir_ / (scene + ".png");
    EXPECT_EQ(
        Program({"--scene", scene, "--offscreen", "--frames", "10", "--screenshot", shot.string()}),
        0)
        << ReadText(dir_ / "output.txt");
    std::optional<Image> image = ReadImageFile(shot.string());
    if (!image) {
      ADD_FAILURE() << "no screenshot of " << scene;
      return 0;
    }
    std::set<uint32_t> colours;
    for (int y = 0; y < image->height; y += 4) {
      for (int x = 0; x < image->width; x += 4) {
        const Image::Pixel p = image->At(x, y);
        colours.insert(static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b);
      }
    }
    return colours.size();
  }

  fs::path dir_;
};

TEST_F(ExamplesTest, TheDevRunExampleOfTheHelpRuns) {
  // The example as printed: its lines joined, the indentation dropped.
  const std::string help = CommandLineHelp();
  const size_t start = help.find("e.g. {");
  const size_t end = help.find("}; inputs are timed");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string printed;
  for (const char c : help.substr(start + 5, end + 1 - start - 5)) {
    if (c == '\n') {
      printed += ' ';
    } else if (c != ' ' || printed.empty() || printed.back() != ' ') {
      printed += c;
    }
  }
  const json run = json::parse(printed, nullptr, false);
  ASSERT_TRUE(run.is_object()) << printed;
  ASSERT_TRUE(run["inputs"].is_string());
  std::ofstream(dir_ / run["inputs"].get<std::string>())
      << R"({"events": [{"time": 0.5, "key": "Space", "hold": 0.1}]})";

  const json report = DevRun(run, "help_example.json");
  ASSERT_TRUE(report.is_object());
  EXPECT_EQ(report["exit_code"], 0);
  EXPECT_TRUE(report["plane"].is_object()) << report.dump(2);
}

TEST_F(ExamplesTest, TheReadmeCommandLinesRun) {
  const std::string readme = ReadText(kProject / "README.md");
  for (const char* printed :
       {"build/bin/kestrel --help", "build/bin/kestrel --scene WidgetGallery",
        "build/bin/kestrel --dev-run tools/dev-runs/carrier_mission.json",
        "`kestrel --scene Gameplay`", "build/bin/kestrel --scene FlightInterface"}) {
    EXPECT_NE(readme.find(printed), std::string::npos) << "README no longer shows " << printed;
  }
  EXPECT_EQ(Program({"--help"}), 0);
  EXPECT_NE(ReadText(dir_ / "output.txt").find("Usage: kestrel"), std::string::npos);

  // Scenes shown in the window: a blank picture has one colour.
  EXPECT_GT(ColoursOfScene("WidgetGallery"), 16u);
  EXPECT_GT(ColoursOfScene("FlightInterface"), 16u);
  EXPECT_GT(ColoursOfScene("Gameplay"), 64u) << "the mission must be seen, not a blank screen";

  // The mission run of each map reads as the README gives it.
  for (int map = 0; map < 4; ++map) {
    const fs::path file =
        kProject / "tools" / "dev-runs" / ("map" + std::to_string(map) + "_mission.json");
    EXPECT_EQ(LoadDevRun(file.string()).error, "") << file;
  }
  EXPECT_NE(readme.find("tools/dev-runs/map<N>_mission.json"), std::string::npos);

  // The carrier mission, read where the README points and with its content folder as given.
  const fs::path mission = kProject / "tools" / "dev-runs" / "carrier_mission.json";
  DevRunLoad load = LoadDevRun(mission.string());
  ASSERT_EQ(load.error, "");
  json run = json::parse(ReadText(mission));
  run["assets"] = load.plan.assets;
  const json report = DevRun(run, "carrier_mission.json");
  ASSERT_TRUE(report.is_object());
  EXPECT_TRUE(report["plane"].is_object()) << report.dump(2);
}

}  // namespace
}  // namespace kestrel::app
