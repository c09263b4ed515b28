/*
 * Pins down number formatting: standard and custom format strings, composite texts with
 * placeholders, shortest round-trip text and padding. The tables pair a value and a format with
 * the exact output, and many rows sit on rounding boundaries where the stored binary value decides
 * the result.
 */
#include "platform/text/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace kestrel {
namespace {

// The views point at string literals, which live as long as the program.
struct FormatCase {
  FormatArg value;
  std::string_view format;
  std::string_view expected;
};

TEST(NumberFormatTest, StandardFormats) {
  // Rounding works on the exact stored value, with halves going away from zero. 0.125 is stored
  // exactly and gives 0.13, while 2.675 is stored slightly below and gives 2.67. The smallest long
  // long has no positive counterpart in its type, so simply negating it would overflow.
  const FormatCase cases[] = {
      {0, "", "0"},
      {-123, "", "-123"},
      {1234567, "", "1234567"},
      {5, "D2", "05"},
      {-5, "D2", "-05"},
      {123, "D2", "123"},
      {42, "D6", "000042"},
      {42, "d", "42"},
      {7, "F2", "7.00"},
      {2.5, "F2", "2.50"},
      {12.5, "F0", "13"},
      {-12.5, "F0", "-13"},
      {2.675, "F2", "2.67"},
      {1.005, "F2", "1.00"},   // stored below 1.005
      {0.125, "F2", "0.13"},   // exact half, away from zero
      {9.995f, "F2", "9.99"},  // the float is below 9.995
      {99.96, "F1", "100.0"},
      {3.14159, "F", "3.14"},
      {1.5, "F6", "1.500000"},
      {-0.001, "F2", "0.00"},  // no minus on a zero result
      {1234567, "N0", "1,234,567"},
      {-1234.5, "N0", "-1,235"},
      {999.5, "N0", "1,000"},
      {1234.5678, "N2", "1,234.57"},
      {12, "N0", "12"},
      {2.5, "D", "3"},
      {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
      {-std::numeric_limits<float>::infinity(), "0.0", "-Infinity"},
      {std::numeric_limits<long long>::min(), "N0", "-9,223,372,036,854,775,808"},
      {18446744073709551615ull, "", "18446744073709551615"},
      {"text", "F2", "text"},
      {true, "", "True"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << "format " << c.format;
  }
}

TEST(NumberFormatTest, CustomFormats) {
  // A 0 prints a digit even when it is not needed, a # does not, so zero under "#,###" gives empty
  // text. Quotes and a backslash make the next characters literal: "x\\0 0" is x, a literal 0, a
  // space and then the digit 5.
  const FormatCase cases[] = {
      {5, "0", "5"},
      {12.5, "0", "13"},
      {0.4, "0", "0"},
      {-0.4, "0", "0"},
      {7, "00", "07"},
      {123, "00", "123"},
      {7, "000", "007"},
      {-7, "000", "-007"},
      {1.25, "0.0", "1.3"},
      {1.24, "0.0", "1.2"},
      {0.05, "0.0", "0.1"},  // 0.05 is stored just above 0.05
      {3, "0.0", "3.0"},
      {2.675, "0.00", "2.67"},
      {1234, "#,###", "1,234"},
      {1234567.8, "#,###", "1,234,568"},
      {123, "#,###", "123"},
      {0, "#,###", ""},
      {0, "#,##0", "0"},
      {-1234, "#,###", "-1,234"},
      {1.5, "0.##", "1.5"},
      {2, "0.##", "2"},
      {12.345, ".00", "12.35"},  // 12.345 is stored just above
      {5, "0'%'", "5%"},
      {5, "x\\0 0", "x0 5"},
      {87, "Score: 000", "Score: 087"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << "format " << c.format;
  }
}

TEST(NumberFormatTest, CompositeFormat) {
  EXPECT_EQ(FormatComposite("{0:00}:{1:00}", 3, 7), "03:07");
  EXPECT_EQ(FormatComposite("{1}-{0}-{1}", "a", 2), "2-a-2");
  EXPECT_EQ(FormatComposite("{0:F2} km", 1.005f), "1.00 km");  // 1.005f is below 1.005
  // The number after the comma is a minimum width: positive pads on the left, negative on the
  // right.
  EXPECT_EQ(FormatComposite("[{0,5}] [{0,-5}]", 42), "[   42] [42   ]");
  // Doubled braces stand for one literal brace, so this reads as {, the argument, }.
  EXPECT_EQ(FormatComposite("{{{0}}}", 1), "{1}");
  // An index without an argument, a name instead of a number and an unclosed brace are copied
  // through unchanged.
  EXPECT_EQ(FormatComposite("{2} {x} {0", 1), "{2} {x} {0");
  EXPECT_EQ(FormatComposite("no items"), "no items");
  // The float must not be widened to double before formatting, or its extra digits would show.
  EXPECT_EQ(FormatComposite("{0}", 0.1f), "0.1");
}

TEST(NumberFormatTest, ShortestTextRoundTrips) {
  struct Case {
    double value;
    std::string_view expected;
  };
  // Negative zero loses its sign. Large and small magnitudes switch to an exponent: 1e15 does,
  // while the 15-digit 123456789012345 is still written out.
  const Case doubles[] = {
      {0.0, "0"},       {-0.0, "0"},          {1.5, "1.5"},
      {-2.25, "-2.25"}, {100000.0, "100000"}, {0.0001, "0.0001"},
      {1e-6, "1E-06"},  {1e15, "1E+15"},      {123456789012345.0, "123456789012345"},
      {0.1, "0.1"},
  };
  for (const Case& c : doubles) {
    EXPECT_EQ(ShortestText(c.value), c.expected);
  }
  EXPECT_EQ(ShortestText(0.1f), "0.1");
  EXPECT_EQ(ShortestText(16777216.0f), "16777216");
  EXPECT_EQ(ShortestText(1.1754944e-38f), "1.1754944E-38");
  // Includes the largest finite float and the smallest subnormal, the ends where digits are most
  // easily lost.
  for (float f : {0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, 123.456f}) {
    const std::string text = ShortestText(f);
    float back = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // Exact equality is intended: the text has to lead back to the same float.
    EXPECT_EQ(back, f) << text;
  }
}

TEST(NumberFormatTest, PadLeftCountsCodePoints) {
  EXPECT_EQ(PadLeft("7", 3, '0'), "007");
  EXPECT_EQ(PadLeft("1234", 3, '0'), "1234");
  // These three bytes are one UTF-8 code point, so width 3 needs two spaces; counting bytes would
  // add none.
  EXPECT_EQ(PadLeft("\xE6\x97\xA5", 3), "  \xE6\x97\xA5");
}

}  // namespace
}  // namespace kestrel
