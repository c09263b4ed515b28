/*
 * Checks how Log::Format fills numbered placeholders, and how LogCapture objects record lines by
 * level and by text, including while one capture is open inside another.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(LogTest, FillsPlaceholdersWithoutReadingArgumentsAsFormats) {
  struct Case {
    std::string_view format;
    std::vector<LogArg> args;
    std::string expected;
  };
  // The nick row shows that inserted text is not scanned again: an argument holding {0} comes out
  // unchanged.
  const Case cases[] = {
      {"[Orvane] joined {0} as {1}", {"room-1", 3}, "[Orvane] joined room-1 as 3"},
      {"{1} then {0}", {"a", "b"}, "b then a"},
      {"nick {0}", {"{0}{1}%s"}, "nick {0}{1}%s"},
      {"missing {2}", {"x"}, "missing {2}"},
      {"braces {{0}} {0}", {1.5f}, "braces {0} 1.5"},
      {"unterminated {0", {"x"}, "unterminated {0"},
      {"flag {0}", {true}, "flag true"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Log::Format(c.format, c.args), c.expected) << c.format;
  }
}

TEST(LogTest, CaptureSeesLevelsAndNests) {
  LogCapture outer;
  {
    LogCapture inner;
    Log::Warning("[Country] no answer from {0}", "server");
    Log::Info("plain");
    EXPECT_EQ(inner.Count("[Country]", LogLevel::kWarning), 1u);
    EXPECT_EQ(inner.CountLevel(LogLevel::kInfo), 1u);
  }
  Log::Error("after");
  // Three lines: two logged while the inner capture was alive, plus the error logged after it
  // ended.
  EXPECT_EQ(outer.Lines().size(), 3u);
  EXPECT_TRUE(outer.Contains("after"));
}

}  // namespace
}  // namespace kestrel
