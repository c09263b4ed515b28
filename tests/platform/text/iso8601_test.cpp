/*
 * Checks conversion between tick counts and one fixed ISO 8601 layout: UTC, seven decimals,
 * closing Z. Formatting clamps values outside the range, while parsing accepts that exact layout
 * or returns nothing.
 */
#include "platform/text/iso8601.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// A tick is 100 nanoseconds, counted from 0001-01-01. The Unix epoch lies 719,162 days later:
// 719,162 * 86,400 * 10,000,000 gives this number.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

TEST(Iso8601Test, FormatsKnownInstants) {
  EXPECT_EQ(FormatIso8601(0), "0001-01-01T00:00:00.0000000Z");
  EXPECT_EQ(FormatIso8601(kUnixEpochTicks), "1970-01-01T00:00:00.0000000Z");
  // 2024-02-29T13:45:07.1234567Z: a leap day.
  const std::int64_t leap_day = kUnixEpochTicks + 1709214307LL * kTicksPerSecond + 1234567;
  EXPECT_EQ(FormatIso8601(leap_day), "2024-02-29T13:45:07.1234567Z");
  EXPECT_EQ(FormatIso8601(kIsoMaxTicks), "9999-12-31T23:59:59.9999999Z");
  // Values below zero or above the maximum take the nearest limit instead of failing.
  EXPECT_EQ(FormatIso8601(-5), "0001-01-01T00:00:00.0000000Z");
  EXPECT_EQ(FormatIso8601(kIsoMaxTicks + 1), "9999-12-31T23:59:59.9999999Z");
}

TEST(Iso8601Test, RoundTrips) {
  // 951,782,400 seconds after the epoch is 2000-02-29, a leap day in a century year.
  const std::int64_t cases[] = {0,
                                kUnixEpochTicks,
                                kUnixEpochTicks + 1,
                                kUnixEpochTicks + 951'782'400 * kTicksPerSecond,
                                638'000'000'123'456'789,
                                kIsoMaxTicks};
  for (std::int64_t ticks : cases) {
    const auto parsed = ParseIso8601(FormatIso8601(ticks));
    ASSERT_TRUE(parsed.has_value()) << FormatIso8601(ticks);
    EXPECT_EQ(*parsed, ticks);
  }
}

TEST(Iso8601Test, RejectsAnythingElse) {
  // "2024-1-01" with eight decimals has the right total length of 28, so checking the length is
  // not enough; separators have to be at their places.
  const char* rejected[] = {
      "",
      "2024-02-29T13:45:07Z",
      "2024-02-29T13:45:07.123Z",
      "2024-02-29T13:45:07.1234567",
      "2024-02-29T13:45:07.1234567+00:00",
      "2024-02-29 13:45:07.1234567Z",
      "2024-02-29t13:45:07.1234567Z",
      "2023-02-29T13:45:07.1234567Z",  // not a leap year
      "2024-13-01T00:00:00.0000000Z",
      "2024-00-10T00:00:00.0000000Z",
      "2024-04-31T00:00:00.0000000Z",
      "2024-01-01T24:00:00.0000000Z",
      "2024-01-01T00:60:00.0000000Z",
      "2024-01-01T00:00:60.0000000Z",
      "0000-01-01T00:00:00.0000000Z",
      "2024-1-01T00:00:00.00000000Z",
      "+024-01-01T00:00:00.0000000Z",
      "2024-01-01T00:00:00.000000aZ",
      " 2024-01-01T00:00:00.0000000Z",
      "2024-01-01T00:00:00.0000000Z ",
  };
  for (const char* text : rejected) {
    EXPECT_FALSE(ParseIso8601(text).has_value()) << text;
  }
  // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 divides by 400 and has
  // 29.
  EXPECT_TRUE(ParseIso8601("1900-02-28T00:00:00.0000000Z").has_value());
  EXPECT_FALSE(ParseIso8601("1900-02-29T00:00:00.0000000Z").has_value());
  EXPECT_TRUE(ParseIso8601("2000-02-29T00:00:00.0000000Z").has_value());
}

}  // namespace
}  // namespace kestrel
