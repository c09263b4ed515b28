/*
 * Tests the resource cache: how a relative path is checked, turned into a file, loaded by type and
 * then shared. Loads go through static functions, so the root, registered kinds and cache are
 * common to all tests; the fixture points them at the content folder before each test and clears
 * them after. Data assets are made from a kind name in the file, while other types use loaders
 * registered for an extension. A failed load gives null and a log line that names the path or
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/data_asset.h"
#include "platform/core/log.h"
#include "platform/scene/resource_text.h"
#include "platform/scene/resources.h"

namespace kestrel {
namespace {

const std::filesystem::path kContent = std::filesystem::path(KESTREL_TEST_FIXTURES) / "content";

// A data asset that exposes what the tests need to observe: the values read from the file, and how
// often it was told that loading had finished.
class TestSpeeds : public DataAsset {
 public:
  bool Load(const nlohmann::json& json, DataAssetContext& context) override {
    // A missing field is reported through the context and ends the load with false, the ordinary
    // way to refuse a file.
    if (!json.contains("values")) {
      context.Error("values", "missing");
      return false;
    }
    // Reads without checking the type on purpose: a throw from here is the loader's problem.
    values = json["values"].get<std::vector<int>>();
    return true;
  }
  void OnLoaded() override { ++loaded_calls; }

  std::vector<int> values;
  int loaded_calls = 0;
};

// Accepts any content, so when a request for it fails the cause is the type and not the data.
class OtherAsset : public DataAsset {
 public:
  bool Load(const nlohmann::json&, DataAssetContext&) override { return true; }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataAssetKinds::Register("TestSpeeds", [] { return std::make_unique<TestSpeeds>(); });
    DataAssetKinds::Register("OtherAsset", [] { return std::make_unique<OtherAsset>(); });
    Resources::SetRoot(kContent);
  }
  // Edits to cached assets would otherwise be seen by the next test that loads the same path.
  void TearDown() override { Resources::Clear(); }
};

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheRoot) {
  // The last path ends up inside the root again but climbs above it on the way, and is still
  // refused. The length 13 keeps the zero byte and the x after it, which a plain literal would
  // lose.
  const std::string paths[] = {
      "../x", "/etc/passwd",  "a/../../b",
      "..",   "Notes\\hello", std::string("Notes/hello\0x", 13),
      "",     "C:/Windows",   "Notes/../../content/Notes/hello",
  };
  for (const std::string& path : paths) {
    LogCapture capture;
    EXPECT_EQ(Resources::Load<TextResource>(path), nullptr) << path;
    EXPECT_EQ(capture.Count("[Resources] refused path"), 1u) << path;
    // A single line means the path was turned down before any lookup, which would have added a
    // not-found message.
    EXPECT_EQ(capture.Lines().size(), 1u) << path;
  }
  // Dots inside names and a harmless "." segment are ordinary paths.
  EXPECT_EQ(Resources::CheckPath("Notes/./hello"), "");
  EXPECT_EQ(Resources::CheckPath("Data/v1..2"), "");
}

TEST_F(ResourcesTest, RefusesSymlinksLeadingOutOfTheRoot) {
  const std::filesystem::path base = std::filesystem::path(KESTREL_TEST_OUTPUT) / "resource_links";
  // Making a link throws when the name exists, so the tree from an earlier run has to go first.
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "root" / "Notes");
  std::filesystem::create_directories(base / "outside");
  std::ofstream(base / "outside" / "secret.txt") << "secret";
  std::ofstream(base / "root" / "Notes" / "real.txt") << "inside";
  std::filesystem::create_symlink(base / "outside" / "secret.txt", base / "root" / "leak.txt");
  // This link stays within the root and must load normally, which shows that links as such are not
  // refused.
  std::filesystem::create_symlink(base / "root" / "Notes" / "real.txt",
                                  base / "root" / "alias.txt");
  Resources::SetRoot(base / "root");

  LogCapture capture;
  // The name has nothing suspicious in it, so the refusal depends on following the link to where
  // it leads.
  EXPECT_EQ(Resources::Load<TextResource>("leak"), nullptr);
  EXPECT_EQ(capture.Count("[Resources] refused path \"leak\""), 1u);
  EXPECT_FALSE(Resources::Exists<TextResource>("leak"));
  std::shared_ptr<TextResource> alias = Resources::Load<TextResource>("alias");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->text, "inside");
}

TEST_F(ResourcesTest, OneInstancePerPathKeepsEditsUntilReleased) {
  std::shared_ptr<TestSpeeds> first = Resources::Load<TestSpeeds>("Data/speeds");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->values, (std::vector<int>{120, 240, 360}));
  EXPECT_EQ(first->loaded_calls, 1);
  // Changes the shared instance in memory only. After the reset below the cache alone holds it,
  // and the next load must return the same object with 999 still in place.
  first->values[0] = 999;
  const TestSpeeds* address = first.get();
  first.reset();

  std::shared_ptr<TestSpeeds> again = Resources::Load<TestSpeeds>("Data/speeds");
  EXPECT_EQ(again.get(), address);
  EXPECT_EQ(again->values[0], 999);
  EXPECT_EQ(again->loaded_calls, 1);
  // The same path asked as the base type is the same instance too.
  EXPECT_EQ(Resources::Load<DataAsset>("Data/speeds").get(), address);

  std::shared_ptr<TextResource> text = Resources::Load<TextResource>("Notes/hello");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Flight ready\n");
  EXPECT_EQ(Resources::CachedCount(), 2u);

  // Only what nobody holds goes.
  text.reset();
  Resources::ReleaseUnused();
  // The speeds asset survives because it is still held by a pointer here; the text had no holder
  // left.
  EXPECT_EQ(Resources::CachedCount(), 1u);
  EXPECT_EQ(Resources::Load<TestSpeeds>("Data/speeds").get(), address);

  again.reset();
  Resources::ReleaseUnused();
  EXPECT_EQ(Resources::CachedCount(), 0u);
  std::shared_ptr<TestSpeeds> fresh = Resources::Load<TestSpeeds>("Data/speeds");
  // Read from the file again, so the edit to 999 is gone.
  EXPECT_EQ(fresh->values[0], 120);
}

TEST_F(ResourcesTest, BadOrMissingAssetsGiveEmptyAndNameTheFile) {
  struct Case {
    std::string path;
    std::string expected;
  };
  // Covers broken syntax, an unknown kind, an exception thrown inside the asset's own Load and a
  // file that isn't there. The exception must be caught by the loader and logged like the others.
  const Case cases[] = {
      {"Data/broken", "Data/broken.asset.json: line 2, column 1: syntax error"},
      {"Data/unknown",
       "Data/unknown.asset.json: field \"kind\": unknown data asset kind \"NoSuchKind\""},
      {"Data/bad_values", "Data/bad_values.asset.json: field \"\": [json.exception.type_error"},
      {"Data/missing", "[Resources] not found: Data/missing.asset.json"},
  };
  for (const Case& c : cases) {
    LogCapture capture;
    EXPECT_EQ(Resources::Load<TestSpeeds>(c.path), nullptr) << c.path;
    EXPECT_EQ(capture.Count(c.expected), 1u) << c.path;
  }
  LogCapture capture;
  EXPECT_EQ(Resources::Load<OtherAsset>("Data/speeds"), nullptr);
  EXPECT_EQ(capture.Count("Data/speeds.asset.json is not of the kind asked for"), 1u);
  // The speeds file did load as its own kind and stays cached, although the request for another
  // type gave null. None of the failed files left an entry.
  EXPECT_EQ(Resources::CachedCount(), 1u);
}

// A plain struct with no resource base class, to show that a registered loader is all a type
// needs.
struct LineCount {
  int lines = 0;
};

TEST_F(ResourcesTest, RegisteredLoadersTryTheirExtensionsInOrder) {
  int calls = 0;
  auto count_lines = [&calls](const ResourceRequest& request) {
    // Counts real loads, so a result served from the cache can be told from one read again.
    ++calls;
    std::ifstream in(request.file);
    auto result = std::make_shared<LineCount>();
    std::string line;
    while (std::getline(in, line)) {
      ++result->lines;
    }
    return result;
  };
  // Tried before .txt because it is registered first. No such file exists for this path, so the
  // loader isn't run for it, and the count of calls below stays at one.
  Resources::RegisterLoader<LineCount>(".md", count_lines);
  Resources::RegisterLoader<LineCount>(".txt", count_lines);
  std::shared_ptr<LineCount> lines = Resources::Load<LineCount>("Notes/hello");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->lines, 1);
  EXPECT_EQ(Resources::Load<LineCount>("Notes/hello"), lines);
  EXPECT_EQ(calls, 1);
  // A type loaded from the same file is a separate entry.
  EXPECT_NE(Resources::Load<TextResource>("Notes/hello"), nullptr);
  EXPECT_EQ(Resources::CachedCount(), 2u);
}

}  // namespace
}  // namespace kestrel
