#include "app/dev_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace kestrel::app {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The fixture scene holds a plane's flight model at (10, 500, -20), an interface with a button
// whose click names no registered method, and the thumb stick bound to that interface.
class DevRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(KESTREL_TEST_OUTPUT) / "app" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  // The fixture run with `changes` merged in, written to the test's folder.
  std::string WriteRun(const json& changes) {
    const fs::path fixtures = fs::path(KESTREL_TEST_FIXTURES) / "dev_run";
    json run = json::parse(std::ifstream(fixtures / "run.json"));
    run["assets"] = (fixtures / "content").string();
    run["inputs"] = (fixtures / "inputs.json").string();
    run["report"] = Report().string();
    run.merge_patch(changes);
    const fs::path path = dir_ / "run.json";
    std::ofstream(path) << run.dump();
    return path.string();
  }
  int Run(const std::string& run_file) {
    CommandLineResult parsed =
        ParseCommandLine({"--dev-run", run_file, "--profile", (dir_ / "profile.db").string()});
    EXPECT_EQ(parsed.error, "");
    return RunDevRun(parsed.options);
  }
  // A run of the game's own gameplay scene on the shipped content: the controller's test fields
  // pick `map`, `mission` and `plane` (no tutorial), and the report goes to the test's folder.
  json GameplayRun(int map, int mission, int plane, double seconds) const {
    return {
        {"scene", "Gameplay"},
        {"assets", KESTREL_ASSET_DIR},
        {"overrides", json::array({{{"object", "MainGameplay"},
                                    {"kind", "MainGameplay"},
                                    {"fields",
                                     {{"test_mode", true},
                                      {"skip_tut", true},
                                      {"test_map", map},
                                      {"test_mission", mission},
                                      {"test_vehicle", plane}}}}})},
        {"seconds", seconds},
        {"report", Report().string()},
    };
  }
  fs::path Report() const { return dir_ / "report.json"; }

  fs::path dir_;
};

bool AnyContains(const json& lines, const std::string& needle) {
  for (const json& line : lines) {
    if (line.get<std::string>().find(needle) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(DevRunTest, RunsTheSceneWithOverridesAndScriptedInputsAndReports) {
  LogCapture capture;
  ASSERT_EQ(Run(WriteRun(json::object())), 0);
  const json report = json::parse(std::ifstream(Report()));
  EXPECT_EQ(report["scene"], "DevFixture");
  // One game second at 50 frames a second.
  EXPECT_EQ(report["frames"], 50);
  EXPECT_DOUBLE_EQ(report["seconds"].get<double>(), 1.0);
  EXPECT_EQ(report["exit_code"], 0);

  const json& plane = report["plane"];
  ASSERT_TRUE(plane.is_object()) << report.dump(2);
  EXPECT_EQ(plane["object"], "Plane");
  EXPECT_EQ(plane["position"], json::array({10.0, 500.0, -20.0}));
  EXPECT_FLOAT_EQ(plane["altitude"].get<float>(), 500.0f);
  // The scene says 0.5 and flying; the run's override says otherwise.
  EXPECT_FLOAT_EQ(plane["throttle"].get<float>(), 0.8f);
  EXPECT_EQ(plane["flying"], false);
  EXPECT_EQ(plane["crashed"], false);

  // The scripted tap reached the interface's button, whose click is not registered here.
  EXPECT_TRUE(AnyContains(report["alerts"], "no method named \"FireFromScript\""))
      << report["alerts"].dump(2);
  EXPECT_TRUE(AnyContains(report["alerts"], "gameplay controller not available"));
  bool saw_info = false;
  for (const json& line : report["log"]) {
    saw_info = saw_info || line["level"] == "info";
  }
  EXPECT_TRUE(saw_info);
}

// File names are bytes, not text: a content folder whose name is not UTF-8 shows up in the run's
// log lines (the interface's missing language tables name their path), and the report must
// still be written, with those bytes replaced.
TEST_F(DevRunTest, TheReportIsWrittenWhenLogLinesAreNotUtf8) {
  const fs::path content = dir_ / "content\xff\xfe";
  fs::copy(fs::path(KESTREL_TEST_FIXTURES) / "dev_run" / "content", content,
           fs::copy_options::recursive);
  const std::string run_file = WriteRun(json::object());
  CommandLineResult parsed = ParseCommandLine({"--dev-run", run_file, "--assets", content.string(),
                                               "--profile", (dir_ / "profile.db").string()});
  ASSERT_EQ(parsed.error, "");
  LogCapture capture;
  ASSERT_EQ(RunDevRun(parsed.options), 0);
  ASSERT_TRUE(capture.Contains("content\xff\xfe"));
  std::ifstream in(Report(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("content\xef\xbf\xbd\xef\xbf\xbd"), std::string::npos);
  EXPECT_TRUE(json::accept(text));
}

TEST_F(DevRunTest, BadFilesAndOverridesEndWithTheirCodeAndNoReport) {
  struct Case {
    json changes;
    int code;
    std::string log;
  };
  const Case cases[] = {
      {{{"scene", nullptr}}, kDevRunBadFile, "\"scene\" must name a scene"},
      {{{"seconds", 0}}, kDevRunBadFile, "\"seconds\" must be a number above 0"},
      {{{"seconds", 1e12}}, kDevRunBadFile, "at most 86400"},
      {{{"seconds", nullptr}}, kDevRunBadFile, "only a run in the window may leave it out"},
      {{{"frame_rate", 0}}, kDevRunBadFile, "\"frame_rate\""},
      {{{"speed", 3}}, kDevRunBadFile, "unknown entry \"speed\""},
      {{{"inputs", "missing_inputs.json"}}, kDevRunBadFile, "missing_inputs.json: cannot be read"},
      {{{"inputs", json::array({{{"time", 1}, {"key", "Warp"}, {"down", true}}})}},
       kDevRunBadFile,
       "event 0: unknown key \"Warp\""},
      {{{"inputs", json::array({{{"time", -1}, {"touch", 0}, {"tap", {1, 2}}}})}},
       kDevRunBadFile,
       "event 0: \"time\""},
      {{{"inputs", json::array({{{"time", 0}, {"touch", 0}, {"drag", {{"from", {0, 0}}}}}})}},
       kDevRunBadFile,
       "\"drag\" must be"},
      {{{"overrides", json::array({{{"object", "Plane"}, {"fields", json::object()}}})}},
       kDevRunBadFile,
       "override 0: needs \"object\" and \"kind\""},
      {{{"overrides",
         json::array(
             {{{"object", "Nobody"}, {"kind", "FlightController"}, {"fields", json::object()}}})}},
       kDevRunBadOverride,
       "object \"Nobody\", kind \"FlightController\": no such object"},
      {{{"overrides",
         json::array({{{"object", "Plane"}, {"kind", "Warp"}, {"fields", json::object()}}})}},
       kDevRunBadOverride,
       "kind \"Warp\": no such component kind"},
      {{{"overrides",
         json::array(
             {{{"object", "Hud"}, {"kind", "FlightController"}, {"fields", json::object()}}})}},
       kDevRunBadOverride,
       "object \"Hud\", kind \"FlightController\": the object has no component of that kind"},
      {{{"overrides",
         json::array(
             {{{"object", "Plane"}, {"kind", "FlightController"}, {"fields", {{"warp", 1}}}}})}},
       kDevRunBadOverride,
       "object \"Plane\", kind \"FlightController\", field \"warp\""},
      {{{"overrides", json::array({{{"object", "Plane"},
                                    {"kind", "FlightController"},
                                    {"fields", {{"throttle", "fast"}}}}})}},
       kDevRunBadOverride,
       "field \"throttle\""},
      {{{"camera", "chase"}}, kDevRunBadFile, "\"camera\" must be \"exterior\""},
      {{{"pictures", {{"seconds", 1}}}}, kDevRunBadFile, "\"pictures\" must be an array"},
      {{{"pictures", json::array({{{"seconds", 0}, {"name", "a"}}})}},
       kDevRunBadFile,
       "picture 0: \"seconds\""},
      {{{"pictures", json::array({{{"seconds", 1}, {"name", "../escape"}}})}},
       kDevRunBadFile,
       "picture 0: \"name\" must be letters"},
      {{{"pictures", json::array({{{"seconds", 1}, {"name", "ok"}, {"camera", 2}}})}},
       kDevRunBadFile,
       "picture 0: \"camera\" must be"},
      {{{"scene", "NoSuchScene"}}, 1, "NoSuchScene"},
  };
  for (const Case& c : cases) {
    fs::remove(Report());
    LogCapture capture;
    EXPECT_EQ(Run(WriteRun(c.changes)), c.code) << c.changes.dump();
    EXPECT_TRUE(capture.Contains(c.log)) << c.changes.dump() << " did not log: " << c.log;
    EXPECT_FALSE(fs::exists(Report())) << c.changes.dump();
  }

  // Files that cannot be read or parsed at all.
  LogCapture capture;
  EXPECT_EQ(Run((dir_ / "absent.json").string()), kDevRunBadFile);
  EXPECT_TRUE(capture.Contains("absent.json: cannot be read"));
  std::ofstream(dir_ / "broken.json") << "{\"scene\": ";
  EXPECT_EQ(Run((dir_ / "broken.json").string()), kDevRunBadFile);
  EXPECT_TRUE(capture.Contains("broken.json: not valid JSON"));
}

// The game's own gameplay scene on the shipped content: the controller's test fields (seen at its
// creation) pick a carrier mission and a plane, and scripted keys launch it from the catapult
// and open the throttle, through the game's own controls as a person's keys would.
TEST_F(DevRunTest, TestFieldsStartACarrierMissionThatTheScriptedKeysLaunch) {
  json run = GameplayRun(0, 2, 5, 14);
  run["inputs"] = json::array({{{"time", 0.5}, {"key", "Space"}, {"hold", 0.1}},
                               {{"time", 2.0}, {"key", "LeftShift"}, {"hold", 2.0}}});
  std::ofstream(dir_ / "carrier.json") << run.dump();
  ASSERT_EQ(Run((dir_ / "carrier.json").string()), 0);
  const json report = json::parse(std::ifstream(Report()));
  const json& plane = report["plane"];
  ASSERT_TRUE(plane.is_object()) << report.dump(2);
  EXPECT_EQ(plane["object"], "plane5");
  EXPECT_EQ(plane["flying"], true);
  EXPECT_FLOAT_EQ(plane["throttle"].get<float>(), 1.0f);
  // Off the bow of the carrier (at z -5300, bow towards +z), holding the deck's height.
  EXPECT_GT(plane["position"][2].get<float>(), -5150.0f);
  EXPECT_GT(plane["altitude"].get<float>(), 18.0f);
  EXPECT_GT(plane["speed"].get<float>(), 600.0f);
  EXPECT_FALSE(AnyContains(report["alerts"], "[TemplateSlot]"));
}

TEST_F(DevRunTest, RelativePathsAreReadBesideTheRunFile) {
  const fs::path fixtures = fs::path(KESTREL_TEST_FIXTURES) / "dev_run";
  DevRunLoad load = LoadDevRun((fixtures / "run.json").string());
  ASSERT_EQ(load.error, "");
  EXPECT_EQ(load.plan.assets, (fixtures / "content").string());
  EXPECT_EQ(load.plan.frame_rate, 50);
  EXPECT_EQ(load.plan.screen_width, 1280);
  ASSERT_EQ(load.plan.overrides.size(), 1u);
  EXPECT_EQ(load.plan.overrides[0].kind, "FlightController");
  EXPECT_FALSE(load.plan.inputs.Finished());
}

// The rig enters the run's view once the plane is up, then each picture's view before its time;
// a run without a display takes no pictures but still changes the views.
TEST_F(DevRunTest, TheRunsCameraViewsAreEnteredOnTheGameplayScene) {
  struct Case {
    json changes;
    std::string view;
  };
  const Case cases[] = {
      {{{"camera", "cockpit"}}, "cockpit"},
      {{{"camera", "top"},
        {"pictures", json::array({{{"seconds", 2}, {"name", "front"}, {"camera", "front"}}})}},
       "front"},
      {json::object(), "exterior"},
  };
  for (const Case& c : cases) {
    json run = GameplayRun(1, 1, 3, 2.5);
    run.merge_patch(c.changes);
    std::ofstream(dir_ / "views.json") << run.dump();
    ASSERT_EQ(Run((dir_ / "views.json").string()), 0) << c.changes.dump();
    const json report = json::parse(std::ifstream(Report()));
    EXPECT_EQ(report["camera"], c.view) << c.changes.dump();
    EXPECT_FALSE(AnyContains(report["alerts"], "no widget")) << report["alerts"].dump(2);
    EXPECT_FALSE(AnyContains(report["alerts"], "asks for pictures")) << "headless: no pictures";
  }
}

// The scripted input reaches the plane through the flight screen's own widgets and the desk
// keys: a drag on the on-screen stick (bottom left, its centre 165 px from both edges on a
// 1280x720 screen) or a held key steers.
TEST_F(DevRunTest, TheFlightScreensStickAndTheDeskKeysSteerThePlane) {
  struct Case {
    const char* what;
    json inputs;
    float roll_sign, pitch_sign;
  };
  const Case cases[] = {
      {"stick dragged right",
       json::array({{{"time", 1.0}, {"touch", 0}, {"down", {165, 165}}},
                    {{"time", 1.1}, {"touch", 0}, {"move", {275, 165}}}}),
       1.0f, 0.0f},
      {"stick dragged down",
       json::array({{{"time", 1.0}, {"touch", 0}, {"down", {165, 165}}},
                    {{"time", 1.1}, {"touch", 0}, {"move", {165, 55}}}}),
       0.0f, -1.0f},
      {"A held", json::array({{{"time", 1.0}, {"key", "A"}, {"down", true}}}), -1.0f, 0.0f},
      {"W held", json::array({{{"time", 1.0}, {"key", "W"}, {"down", true}}}), 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json run = GameplayRun(0, 1, 2, 1.5);
    run["inputs"] = c.inputs;
    std::ofstream(dir_ / "steer.json") << run.dump();
    ASSERT_EQ(Run((dir_ / "steer.json").string()), 0);
    const json report = json::parse(std::ifstream(Report()));
    const json& plane = report["plane"];
    ASSERT_TRUE(plane.is_object()) << report.dump(2);
    const float roll = plane["roll_input"].get<float>();
    const float pitch = plane["pitch_input"].get<float>();
    EXPECT_EQ(roll > 0.1f, c.roll_sign > 0.0f) << roll;
    EXPECT_EQ(roll < -0.1f, c.roll_sign < 0.0f) << roll;
    EXPECT_EQ(pitch > 0.1f, c.pitch_sign > 0.0f) << pitch;
    EXPECT_EQ(pitch < -0.1f, c.pitch_sign < 0.0f) << pitch;
  }
}

TEST(PicturePathTest, NamesThePictureAfterTheScreenshotBesideIt) {
  const struct {
    std::string screenshot, name, expected;
  } cases[] = {
      {"out/run.png", "top", "out/run_top.png"},
      {"run.png", "cockpit", "run_cockpit.png"},
      {"out/run", "front", "out/run_front.png"},
      {"/tmp/a.b/shot.png", "x", "/tmp/a.b/shot_x.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PicturePath(c.screenshot, c.name), c.expected) << c.screenshot;
  }
}

}  // namespace
}  // namespace kestrel::app
