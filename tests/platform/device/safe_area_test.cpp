/*
 * Checks that text with four comma-separated numbers parses into insets or is rejected whole, and
 * that an override replaces the current insets until nullopt clears it.
 */
#include "platform/device/safe_area.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrel {
namespace {

TEST(SafeArea, InsetsReadAsFourNonNegativeNumbers) {
  struct Case {
    const char* text;
    std::optional<SafeAreaInsets> insets;
  };
  // Rejected rows cover field count, an empty field, a negative or non-finite number, float
  // overflow (1e40) and trailing text.
  const Case cases[] = {
      {"0,0,0,0", SafeAreaInsets{}},
      {"88,0,44,21", SafeAreaInsets{88.0f, 0.0f, 44.0f, 21.0f}},
      {"12.5,1,2,3", SafeAreaInsets{12.5f, 1.0f, 2.0f, 3.0f}},
      {"", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1,2,3,4,5", std::nullopt},
      {"1,,3,4", std::nullopt},
      {"-1,0,0,0", std::nullopt},
      {"nan,0,0,0", std::nullopt},
      {"inf,0,0,0", std::nullopt},
      {"1e40,0,0,0", std::nullopt},
      {"1px,0,0,0", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseSafeAreaInsets(c.text), c.insets) << c.text;
  }
}

TEST(SafeArea, AnOverrideWinsUntilCleared) {
  // Saved first so the last check compares with the host's own insets instead of assuming zero.
  const SafeAreaInsets before = CurrentSafeAreaInsets();
  SetSafeAreaInsetsOverride(SafeAreaInsets{100.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(CurrentSafeAreaInsets().left, 100.0f);
  SetSafeAreaInsetsOverride(std::nullopt);
  EXPECT_EQ(CurrentSafeAreaInsets(), before);
}

}  // namespace
}  // namespace kestrel
