/*
 * Converts between tick counts and fixed-width timestamps by splitting ticks into whole days and a
 * rest within the day. The calendar part goes through std::chrono, counted from the first day of
 * year 1, and the time of day is plain division. FormatIso8601 clamps its input, while
 * ParseIso8601 checks the layout, then the digits, then the ranges, before it does any arithmetic.
 */
#include "platform/text/iso8601.h"

#include <algorithm>
#include <chrono>

namespace kestrel {

namespace {

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;

// Days from 0001-01-01 to the given date, which must be valid.
std::int64_t DaysSinceYearOne(int year, unsigned month, unsigned day) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  const sys_days origin{std::chrono::year{1} / January / 1};
  return (date - origin).count();
}

// The width is a minimum: 7 at width 2 gives "07", and a longer number is not cut. Values must not
// be negative, or the zeros would land before the minus sign.
void AppendNumber(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    out.append(static_cast<size_t>(width) - digits.size(), '0');
  }
  out += digits;
}

// Reads exactly `width` ASCII digits at text[at].
std::optional<int> ReadDigits(std::string_view text, size_t at, int width) {
  // Does no bounds check of its own, so the caller must know that at + width lies within the text.
  int value = 0;
  for (int i = 0; i < width; ++i) {
    const char c = text[at + static_cast<size_t>(i)];
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string FormatIso8601(std::int64_t ticks) {
  using namespace std::chrono;
  // Clamping first keeps the division and remainder below non-negative and the year within four
  // digits.
  ticks = std::clamp(ticks, kIsoMinTicks, kIsoMaxTicks);
  const std::int64_t days = ticks / kTicksPerDay;
  std::int64_t rest = ticks % kTicksPerDay;
  const sys_days origin{std::chrono::year{1} / January / 1};
  const year_month_day date{origin + std::chrono::days{days}};

  std::string out;
  out.reserve(28);
  AppendNumber(out, static_cast<int>(date.year()), 4);
  out += '-';
  AppendNumber(out, static_cast<unsigned>(date.month()), 2);
  out += '-';
  AppendNumber(out, static_cast<unsigned>(date.day()), 2);
  out += 'T';
  AppendNumber(out, rest / (kTicksPerSecond * 3600), 2);
  rest %= kTicksPerSecond * 3600;
  out += ':';
  AppendNumber(out, rest / (kTicksPerSecond * 60), 2);
  rest %= kTicksPerSecond * 60;
  out += ':';
  AppendNumber(out, rest / kTicksPerSecond, 2);
  out += '.';
  // A second holds 10^7 ticks, so the leftover ticks are already the seven fraction digits: 1 tick
  // prints as 0000001.
  AppendNumber(out, rest % kTicksPerSecond, 7);
  out += 'Z';
  return out;
}

std::optional<std::int64_t> ParseIso8601(std::string_view text) {
  // 0123456789012345678901234567
  // yyyy-MM-ddTHH:mm:ss.fffffffZ
  if (text.size() != 28 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || text[27] != 'Z') {
    return std::nullopt;
  }
  const auto year = ReadDigits(text, 0, 4);
  const auto month = ReadDigits(text, 5, 2);
  const auto day = ReadDigits(text, 8, 2);
  const auto hour = ReadDigits(text, 11, 2);
  const auto minute = ReadDigits(text, 14, 2);
  const auto second = ReadDigits(text, 17, 2);
  const auto fraction = ReadDigits(text, 20, 7);
  if (!year || !month || !day || !hour || !minute || !second || !fraction) {
    return std::nullopt;
  }
  // Year 0 needs its own check because chrono accepts it, yet it would give negative ticks. A
  // seconds value of 60 is refused, so leap seconds cannot be expressed.
  if (*year < 1 || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // Catches month 0 or 13 and days the month lacks, such as 29 February 2023.
  if (!date.ok()) {
    return std::nullopt;
  }
  const std::int64_t days =
      DaysSinceYearOne(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // Widening the hour makes the whole product 64-bit; a day's ticks do not fit in 32 bits.
  // 0001-01-02T00:00:01.0000000Z gives 864'000'000'000 + 10'000'000.
  return days * kTicksPerDay +
         ((static_cast<std::int64_t>(*hour) * 60 + *minute) * 60 + *second) * kTicksPerSecond +
         *fraction;
}

}  // namespace kestrel
