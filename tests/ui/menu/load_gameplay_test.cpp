#include "ui/menu/load_gameplay.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrel::game {
namespace {

// A 16:9 picture on phones and tablets of every shape: cut to the screen's shape about its
// middle, never stretched; a shape that is no number leaves the whole picture.
TEST(LoadingPictureFit, CoversTheScreenByCuttingTheSidesOrTheTopAndBottom) {
  constexpr float kWide = 16.0f / 9.0f;
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float screen;
    float picture;
    UiRect expected;
  };
  const Case cases[] = {
      {kWide, kWide, {0.0f, 0.0f, 1.0f, 1.0f}},
      {4.0f / 3.0f, kWide, {0.125f, 0.0f, 0.75f, 1.0f}},
      {2.0f * kWide, kWide, {0.0f, 0.25f, 1.0f, 0.5f}},
      {0.0f, kWide, {0.0f, 0.0f, 1.0f, 1.0f}},
      {kNan, kWide, {0.0f, 0.0f, 1.0f, 1.0f}},
      {kWide, kInf, {0.0f, 0.0f, 1.0f, 1.0f}},
      {kWide, -1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen) + " on " + std::to_string(c.picture));
    const UiRect rect = LoadGameplay::CoverRect(c.screen, c.picture);
    EXPECT_NEAR(rect.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(rect.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(rect.w, c.expected.w, 1e-5f);
    EXPECT_NEAR(rect.h, c.expected.h, 1e-5f);
  }
}

}  // namespace
}  // namespace kestrel::game
