/*
 * Checks how the UTF-8 helpers count, cut, split, trim and repair text. The shared Japanese and
 * Devanagari strings use three bytes for each code point, so a helper that counted bytes instead
 * would give visibly different numbers. Broken bytes are handled alike when counting and
 * truncating: a stray byte takes up one unit, and trimming leaves it in place.
 */
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

// "日本語テキスト" (7 code points, 3 bytes each) and "नमस्ते" (6 code points, 3 bytes each).
const std::string kJapanese =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88";
const std::string kDevanagari =
    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";

TEST(Utf8Test, CountsCodePoints) {
  EXPECT_EQ(CountCodePoints(""), 0u);
  EXPECT_EQ(CountCodePoints("abc"), 3u);
  EXPECT_EQ(CountCodePoints(kJapanese), 7u);
  EXPECT_EQ(CountCodePoints(kDevanagari), 6u);
  EXPECT_EQ(CountCodePoints("\xF0\x9F\x9B\xA9x"), 2u);  // a 4-byte sequence
  // Each broken byte is one.
  EXPECT_EQ(CountCodePoints("\x80\x80"), 2u);
  EXPECT_EQ(CountCodePoints("\xE6\x97"), 2u);          // cut short
  EXPECT_EQ(CountCodePoints("\xC0\xAF"), 2u);          // overlong
  EXPECT_EQ(CountCodePoints("\xED\xA0\x80"), 3u);      // surrogate
  EXPECT_EQ(CountCodePoints("\xF4\x90\x80\x80"), 4u);  // above U+10FFFF
}

TEST(Utf8Test, TruncatesWithoutSplittingSequences) {
  struct Case {
    std::string text;
    std::size_t limit;
    // Expected size of the cut in bytes, whereas limit is in code points. In the last case the
    // limit of 2 takes one whole 3-byte character and one stray byte, so 3 + 1 = 4.
    std::size_t bytes;
  };
  const Case cases[] = {
      {"hello", 3, 3},      {"hi", 10, 2},       {kJapanese, 0, 0},
      {kJapanese, 2, 6},    {kJapanese, 7, 21},  {kJapanese, 100, 21},
      {kDevanagari, 4, 12}, {"a\xE6\x97", 2, 2}, {"\xE6\x97\xA5\xE6\x97", 2, 4},
  };
  for (const Case& c : cases) {
    const std::string_view cut = TruncateCodePoints(c.text, c.limit);
    EXPECT_EQ(cut.size(), c.bytes) << c.limit;
    EXPECT_EQ(cut, std::string_view(c.text).substr(0, c.bytes));
  }
  EXPECT_EQ(TruncateCodePoints(kJapanese, 3), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E");
  EXPECT_TRUE(IsValidUtf8(TruncateCodePoints(kDevanagari, 5)));
}

TEST(Utf8Test, SplitKeepsEmptyPieces) {
  EXPECT_EQ(SplitText("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitText("", ","), (std::vector<std::string>{""}));
  EXPECT_EQ(SplitText("a::b::", "::"), (std::vector<std::string>{"a", "b", ""}));
  // An empty delimiter splits nothing and gives the whole text back as one piece.
  EXPECT_EQ(SplitText("abc", ""), (std::vector<std::string>{"abc"}));
  // Japanese with an ideographic comma as the delimiter.
  const std::string comma = "\xE3\x80\x81";
  const auto pieces = SplitText(kJapanese + comma + kDevanagari, comma);
  EXPECT_EQ(pieces, (std::vector<std::string>{kJapanese, kDevanagari}));
}

TEST(Utf8Test, TrimsAsciiAndUnicodeSpace) {
  EXPECT_EQ(TrimText("  a b \t\r\n"), "a b");
  // Strips an ideographic space (U+3000) in front and a no-break space (U+00A0) behind.
  EXPECT_EQ(TrimText("\xE3\x80\x80" + kJapanese + "\xC2\xA0"), kJapanese);
  EXPECT_EQ(TrimText("   "), "");
  EXPECT_EQ(TrimText(""), "");
  EXPECT_EQ(TrimText(" \x80 "), "\x80");  // a broken byte is not space
}

TEST(Utf8Test, ValidityAndReplacement) {
  EXPECT_TRUE(IsValidUtf8(kJapanese + kDevanagari));
  EXPECT_FALSE(IsValidUtf8("a\xFF"));
  // The literal is split because a hex escape swallows any hex digits that follow it, and b is
  // one. The broken byte becomes U+FFFD.
  EXPECT_EQ(ReplaceInvalidUtf8("a\xFF"
                               "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(ReplaceInvalidUtf8(kJapanese), kJapanese);
}

}  // namespace
}  // namespace kestrel
