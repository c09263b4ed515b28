#include "support/offscreen_gl.h"

#include <gtest/gtest.h>

#include "render_test_support.h"

namespace kestrel {
namespace {

using testing::IsGlDriverFile;
using testing::OffscreenRenderTest;

TEST(OffscreenGlTest, TellsGlDriversFromOtherLibraries) {
  const struct {
    const char* path;
    bool driver;
  } kCases[] = {
      {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", true},
      {"/usr/lib/aarch64-linux-gnu/dri/kms_swrast_dri.so", true},
      {"/usr/lib64/dri/iris_dri.so", true},
      {"/usr/lib/x86_64-linux-gnu/libgallium-24.2.8-1.so", true},
      {"swrast_dri.so", true},
      {"/usr/lib/x86_64-linux-gnu/libGLESv2.so.2", false},
      {"/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0", false},
      // The suffix alone, or in a folder's name, is not a driver.
      {"/usr/lib/_dri.so", false},
      {"/opt/x_dri.so/libGL.so.1", false},
      {"", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsGlDriverFile(c.path), c.driver) << c.path;
  }
}

class OffscreenGlPinTest : public OffscreenRenderTest {};

// With a device open, the driver EGL loaded is among the loaded libraries and gets pinned; were
// it not found, the leak checker would report the driver's one-time allocation at exit.
TEST_F(OffscreenGlPinTest, FindsTheDriverTheDeviceRunsOn) {
  EXPECT_GT(testing::PinLoadedGlDrivers(), 0);
}

}  // namespace
}  // namespace kestrel
