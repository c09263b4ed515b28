/*
 * Supplies the safe-area insets from an override if one is set, and otherwise from an environment
 * variable whose parsed result is cached. Text that does not parse logs a warning and gives zero
 * insets.
 */
#include "platform/device/safe_area.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"

namespace kestrel {
namespace {

std::optional<SafeAreaInsets>& Override() {
  static std::optional<SafeAreaInsets> insets;
  return insets;
}

SafeAreaInsets FromEnvironment() {
  const char* text = std::getenv("KESTREL_SAFE_AREA");
  if (text == nullptr || *text == '\0') {
    return {};
  }
  if (const std::optional<SafeAreaInsets> parsed = ParseSafeAreaInsets(text)) {
    return *parsed;
  }
  Log::Warning(
      "[Device] KESTREL_SAFE_AREA=\"{0}\" is not \"left,top,right,bottom\" in pixels; "
      "no insets",
      std::string(text).substr(0, 80));
  return {};
}

}  // namespace

std::optional<SafeAreaInsets> ParseSafeAreaInsets(std::string_view text) {
  float values[4] = {};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The last field takes all the remaining text, so a fifth number is caught below:
    // "0,44,0,34,5" leaves "34,5", where strtof stops at the comma.
    const size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string part(text.substr(start, comma - start));
    char* end = nullptr;
    const float value = std::strtof(part.c_str(), &end);
    // An empty part needs its own test, since strtof then stops at the start, which is also the
    // end. strtof accepts "inf" and "nan", hence the finite test.
    if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(value) ||
        value < 0.0f) {
      return std::nullopt;
    }
    values[i] = value;
    start = comma + 1;
  }
  return SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

SafeAreaInsets CurrentSafeAreaInsets() {
  if (Override()) {
    return *Override();
  }
  static const SafeAreaInsets environment = FromEnvironment();
  return environment;
}

void SetSafeAreaInsetsOverride(std::optional<SafeAreaInsets> insets) {
  Override() = insets;
}

}  // namespace kestrel
