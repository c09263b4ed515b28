// Every way the program reads a JSON file, fed every kind of malformed file: each must end with a
// log line or an error naming the file, never a throw or a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/dev_run.h"
#include "app/game_app.h"
#include "platform/core/data_asset.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "platform/scene/scene_catalog.h"
#include "platform/scene/scene_content_check.h"
#include "platform/scene/scene_description.h"
#include "platform/scene/template_file.h"
#include "platform/ui/localization.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

// What a malformed file holds; a body of std::nullopt puts a folder where the file should be.
struct Malformed {
  // Shown in the failure trace beside the reader's name, so it has to tell one body from another.
  const char* name;
  std::optional<std::string> body;
};

// Deeper than any reader accepts: code that walks such a value recursively (printing it in an
// error message, say) would run off the end of the stack.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

// Each body is wrong for every reader, whatever fields that reader looks at.
const Malformed kMalformed[] = {
    {"overflowing number", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}],
        "scenes": [{"name": "A", "file": "a.scene.json", "build_index": 1e400}],
        "kind": "K", "texts": {"a": -1e400}, "scene": "S", "seconds": 1e400})"},
    {"overflowing number at the top", "1e400"},
    {"number out of float range", R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}],
        "scenes": [{"name": "A", "file": "a.scene.json", "build_index": 1e300}],
        "texts": {"a": 1e300}, "scene": "S", "seconds": 1,
        "inputs": [{"time": 0, "tilt": [1e300, 0, 0]}]})"},
    {"wrong types", R"({"objects": [{"name": 5, "components": [{"kind": 3, "fields": 4}],
        "children": "none"}], "scenes": [{"name": "A", "file": 3, "build_index": "first"}],
        "kind": 7, "language": 1, "texts": [], "scene": ["S"], "seconds": "1"})"},
    {"whole numbers that wrap an int",
     R"({"scenes": [{"name": "A", "file": "a.scene.json", "build_index": 4294967296}],
        "scene": "S", "seconds": 1, "frame_rate": 4294967346,
        "inputs": {"screen": [4294967297, 1],
                   "events": [{"time": 0, "touch": 4294967296, "tap": [1, 2]}]}})"},
    {"invalid UTF-8 in a string",
     "{\"objects\": [{\"name\": \"\xc3\x28\"}], \"texts\": {\"a\": "
     "\"\xff\xfe\"}, \"scene\": \"\xed\xa0\x80\"}"},
    {"not an object", "[1, 2, 3]"},
    {"a bare string", "\"scenes\""},
    {"empty", ""},
    {"truncated", R"({"objects": [{"name": "A")"},
    {"nested too deep",
     R"({"scene": "S", "seconds": 1, "inputs": [{"time": 0, "key": )" + kDeep + "}]}"},
    {"a folder instead of a file", std::nullopt},
};

// Makes the parent folders first, so a reader can name a nested path in an empty root. With no
// body the path itself becomes a folder, which exists but cannot be read as a file.
void Write(const fs::path& file, const std::optional<std::string>& body) {
  fs::create_directories(file.parent_path());
  if (body) {
    std::ofstream(file, std::ios::binary) << *body;
  } else {
    fs::create_directories(file);
  }
}

class MalformedContentTest : public testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::path(KESTREL_TEST_OUTPUT) / "malformed";
    fs::remove_all(base_);
  }
  // The resource root and cache are shared by the whole process, and several readers point them
  // into the scratch folder. Without this, a later test would look for its content there.
  void TearDown() override {
    Resources::Clear();
    Resources::SetRoot(KESTREL_ASSET_DIR);
  }

  fs::path base_;
};

// One reader: writes the malformed body where it reads, reads, and gives the error text it
// reported (its return value or its log lines), which must name `file`.
struct Reader {
  const char* name;
  // Used only to search the error text; the file is written by `read`, so the path there has to
  // match this one.
  const char* file;
  std::function<std::string(const fs::path& root, const Malformed& malformed)> read;
};

// Keeps every line above or below the info level, so a warning that names the file counts as a
// report just as an error does.
std::string ErrorLines(const LogCapture& capture) {
  std::string text;
  for (const LogLine& line : capture.Lines()) {
    if (line.level != LogLevel::kInfo) {
      text += line.text + "\n";
    }
  }
  return text;
}

const Reader kReaders[] = {
    {"scene catalogue", "scenes/catalog.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "scenes/catalog.json", m.body);
       Resources::SetRoot(root);
       // Capturing starts after the file is in place and the root is set, and ends with the
       // lambda, so the text belongs to this one load.
       LogCapture capture;
       SceneCatalog catalog;
       catalog.Load();
       EXPECT_TRUE(catalog.Entries().empty());
       return ErrorLines(capture);
     }},
    {"scene description", "scenes/A.scene.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "scenes/A.scene.json", m.body);
       // This reader hands its errors back in the result, so no log capture is needed.
       SceneParseResult parsed =
           ReadSceneDescription("scenes/A.scene.json", root / "scenes/A.scene.json");
       EXPECT_FALSE(parsed.Ok());
       std::string text;
       for (const ContentError& error : parsed.errors) {
         text += error.Text() + "\n";
       }
       return text;
     }},
    {"template", "Planes/a.template.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "Planes/a.template.json", m.body);
       Resources::SetRoot(root);
       LogCapture capture;
       World world;
       // The template is loaded with a current world in place. The cache is then emptied while
       // that world still exists, since the local world is destroyed when the lambda returns.
       world.MakeCurrent();
       // Resources are asked for by path without the suffix: "Planes/a" stands for
       // Planes/a.template.json under the root.
       EXPECT_EQ(Resources::Load<TemplateFile>("Planes/a"), nullptr);
       Resources::Clear();
       return ErrorLines(capture);
     }},
    {"data asset", "Data/a.asset.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "Data/a.asset.json", m.body);
       Resources::SetRoot(root);
       LogCapture capture;
       EXPECT_EQ(Resources::Load<DataAsset>("Data/a"), nullptr);
       return ErrorLines(capture);
     }},
    {"localisation table", "localization/english.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "localization/english.json", m.body);
       LogCapture capture;
       Localization localization;
       // Only the English table is written, and nothing is returned to inspect, so the log is the
       // sole evidence. The test then looks for the English file's name in it.
       localization.LoadDirectory((root / "localization").string());
       return ErrorLines(capture);
     }},
    {"content check", "scenes/catalog.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "scenes/catalog.json", m.body);
       std::string text;
       // The check is given the root directly and returns its problems as text, so the shared
       // resource root is left alone.
       for (const std::string& problem : CheckContent(root)) {
         text += problem + "\n";
       }
       return text;
     }},
    {"play", "scenes/catalog.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "scenes/catalog.json", m.body);
       CommandLineResult parsed =
           ParseCommandLine({"--headless", "--frames", "2", "--assets", root.string(), "--profile",
                             (root / "profile.db").string()});
       LogCapture capture;
       // The content folder exists and only its catalogue is bad, so the run must end with 1. A
       // content folder that is missing altogether gives 2 in the game app tests.
       EXPECT_EQ(RunGame(parsed.options), 1);
       return ErrorLines(capture);
     }},
    {"developer run file", "run.json",
     [](const fs::path& root, const Malformed& m) {
       Write(root / "run.json", m.body);
       DevRunLoad load = LoadDevRun((root / "run.json").string());
       EXPECT_NE(load.error, "");
       return load.error;
     }},
    {"developer run inputs", "inputs.json",
     [](const fs::path& root, const Malformed& m) {
       // The run file itself is well formed and names its inputs relative to its own folder, so
       // the error has to name inputs.json and not run.json. This stream makes no folders, which
       // is why the test creates the root before calling a reader.
       std::ofstream(root / "run.json")
           << R"({"scene": "S", "seconds": 1, "inputs": "inputs.json"})";
       Write(root / "inputs.json", m.body);
       DevRunLoad load = LoadDevRun((root / "run.json").string());
       EXPECT_NE(load.error, "");
       return load.error;
     }},
};

TEST_F(MalformedContentTest, EveryReaderReportsEveryMalformedFileByName) {
  int case_number = 0;
  for (const Reader& reader : kReaders) {
    for (const Malformed& malformed : kMalformed) {
      SCOPED_TRACE(std::string(reader.name) + " reading " + malformed.name);
      // Each pairing gets its own numbered folder, so no reader finds a file left by another. With
      // 12 bodies per reader, the template reader (index 2) on the empty file (index 8) uses
      // folder 2 * 12 + 8 = 32.
      const fs::path root = base_ / std::to_string(case_number++);
      fs::create_directories(root);
      const std::string error = reader.read(root, malformed);
      // A search within the text, so a message that gives the full path passes as long as it ends
      // in or contains the reader's relative path.
      EXPECT_NE(error.find(reader.file), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace kestrel::app
