#pragma once
// UTC timestamps as text in one fixed form, "yyyy-MM-ddTHH:mm:ss.fffffffZ" (always seven
// fraction digits and a trailing Z), for saved data and messages. Times are counted in 100 ns
// ticks since 0001-01-01T00:00:00Z, the same count the UTC clock hands out, covering years 1 to
// 9999. Parsing is strict: anything but exactly that form, or a date that does not exist, is
// refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

inline constexpr std::int64_t kIsoMinTicks = 0;
// 9999-12-31T23:59:59.9999999Z.
inline constexpr std::int64_t kIsoMaxTicks = 3'155'378'975'999'999'999;

// Ticks outside [kIsoMinTicks, kIsoMaxTicks] are clamped to that range.
std::string FormatIso8601(std::int64_t ticks);

std::optional<std::int64_t> ParseIso8601(std::string_view text);

}  // namespace kestrel
