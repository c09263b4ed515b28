/*
 * Checks how JSON text and files are read when they may be malformed. Parsing reports failure
 * through a result that carries either a value or an error with its line and column, so callers
 * need no exception handling. Keys given twice are not an error but are listed in the result, and
 * a separate call turns that list into warnings. The file tests work in a folder of their own
 * under the test output.
 */
#include "platform/scene/json_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named after it. Leftovers are removed first because making a
// pipe fails when the name already exists.
fs::path TestDir() {
  const fs::path dir = fs::path(KESTREL_TEST_OUTPUT) / "json_file" /
                       testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(JsonFileTest, MalformedTextIsAnErrorWithItsPlaceNeverAThrow) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The column is where the parser stopped, not where the bad value began: 1e400 starts at column
  // 7 and is reported at 11, its last digit. In the trailing text, "tr" still looks like the start
  // of true, so the error falls on the next letter at column 12. The text with a zero byte is
  // given its length of 9, as it would otherwise end there.
  const Case cases[] = {
      {"{\"a\": 1e400}", "line 1, column 11: number overflow parsing '1e400'"},
      {"[\n  -1e400\n]", "line 2, column 8: number overflow parsing '-1e400'"},
      {"{\"a\": \"\xff\"}",
       "line 1, column 8: syntax error while parsing value - invalid string: "
       "ill-formed UTF-8 byte"},
      {"{\"a\": \"\\ud800\"}", "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF"},
      {std::string(100000, '['), "nested deeper than 256 levels"},
      {std::string(3000, '{'), "line 1, column 2: syntax error while parsing object key"},
      {"{\"a\": 1,}", "line 1, column 9: syntax error while parsing object key"},
      {"{\"a\": 1} trailing", "line 1, column 12: syntax error while parsing value"},
      {"", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
      {std::string("{\"a\":\0 1}", 9), "line 1, column 6: syntax error while parsing value"},
  };
  for (const Case& c : cases) {
    JsonFileResult result = ParseJsonText(c.text);
    EXPECT_FALSE(result.Ok()) << c.text.substr(0, 40);
    // Looks for a part of the message only, so wording after the quoted piece may vary.
    EXPECT_NE(result.error.find(c.error), std::string::npos)
        << c.text.substr(0, 40) << " gave: " << result.error;
    EXPECT_TRUE(result.value.is_null());
  }
}

TEST(JsonFileTest, DeepButAllowedNestingAndLargeNumbersRead) {
  // Nested exactly to the limit, which is still accepted; the extra pair of brackets below goes
  // one level too deep.
  const std::string deep = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  JsonFileResult nested = ParseJsonText(deep);
  EXPECT_TRUE(nested.Ok()) << nested.error;
  EXPECT_FALSE(ParseJsonText("[" + deep + "]").Ok());

  JsonFileResult numbers = ParseJsonText(R"({"big": 1e300, "whole": 18446744073709551615})");
  ASSERT_TRUE(numbers.Ok()) << numbers.error;
  EXPECT_DOUBLE_EQ(numbers.value["big"].get<double>(), 1e300);
  // This is the largest unsigned 64-bit value. A double can't hold it exactly, so it has to be
  // kept as an integer.
  EXPECT_EQ(numbers.value["whole"].get<std::uint64_t>(), 18446744073709551615u);
}

TEST(JsonFileTest, KeysGivenTwiceKeepTheLastAndAreListedWithTheirPlace) {
  JsonFileResult result = ParseJsonText(R"({"a": 1, "objects": [{"n": 1},
      {"fields": {"speed": 1, "x": [], "speed": 2}}], "a": 3})");
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.value["a"], 3);
  EXPECT_EQ(result.value["objects"][1]["fields"]["speed"], 2);
  ASSERT_EQ(result.duplicate_keys.size(), 2u);
  // Repeats are listed in the order they are met. The second "speed" comes before the second
  // top-level "a", so it is first, although "a" was opened earlier.
  EXPECT_EQ(result.duplicate_keys[0], "key \"speed\" given twice in /objects/1/fields");
  EXPECT_EQ(result.duplicate_keys[1], "key \"a\" given twice in the top object");

  LogCapture capture;
  WarnDuplicateKeys(result, "[Test]", "x.json");
  EXPECT_EQ(capture.CountLevel(LogLevel::kWarning), 2u);
  EXPECT_TRUE(capture.Contains(
      "[Test] x.json: key \"speed\" given twice in /objects/1/fields; the last one is used"));

  // The same key in two separate objects is no repeat; keys are compared within one object.
  EXPECT_TRUE(ParseJsonText(R"({"a": {"k": 1}, "b": {"k": 2}})").duplicate_keys.empty());
}

TEST(JsonFileTest, OnlyRegularFilesAreRead) {
  const fs::path dir = TestDir();
  std::ofstream(dir / "good.json") << R"({"ok": true})";
  // The owner can read and write this pipe, so it is refused for its type and not for its
  // permissions.
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.json");

  EXPECT_TRUE(ReadJsonFile(dir / "good.json").Ok());
  EXPECT_EQ(ReadJsonFile(dir / "missing.json").error, "cannot open");
  // A pipe would wait for a writer forever; a folder would read as empty.
  EXPECT_EQ(ReadJsonFile(dir / "pipe.json").error, "not a regular file");
  EXPECT_EQ(ReadJsonFile(dir / "folder.json").error, "not a regular file");
}

TEST(JsonFileTest, FloatsOutsideFloatRangeAreRefused) {
  struct Case {
    nlohmann::json value;
    bool ok;
  };
  // The largest float is about 3.4e38, so 3.0e38 fits and 1e39 doesn't. A number written as a
  // string is refused too.
  const Case cases[] = {
      {1.5, true}, {-3, true}, {3.0e38, true}, {1e39, false}, {-1e300, false}, {"1", false},
  };
  for (const Case& c : cases) {
    // A marker value that shows a refused conversion leaves the output untouched.
    float out = 7.0f;
    EXPECT_EQ(JsonToFloat(c.value, out), c.ok) << c.value.dump();
    if (!c.ok) {
      EXPECT_EQ(out, 7.0f) << c.value.dump();
    }
  }
}

}  // namespace
}  // namespace kestrel
