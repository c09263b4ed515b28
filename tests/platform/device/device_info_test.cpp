/*
 * Checks the process-wide device description: read from the machine, overridden by a test, and
 * restored by Reset. The overrides are shared state, so the fixture resets them after each test.
 */
#include "platform/device/device_info.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace kestrel {
namespace {

class DeviceInfoTest : public ::testing::Test {
 protected:
  void TearDown() override { Device::Reset(); }
};

TEST_F(DeviceInfoTest, ReadsTheMachineWithAHeadlessScreen) {
  Device::Reset();
  const DeviceInfo& info = Device::Info();
  EXPECT_GT(info.memory_mb, 64);
  EXPECT_GE(info.processor_count, 1);
  EXPECT_EQ(info.screen_width, 1920);
  EXPECT_EQ(info.screen_height, 1080);
  EXPECT_EQ(info.platform, "Linux");
  EXPECT_FALSE(info.is_mobile);
}

TEST_F(DeviceInfoTest, OverridesLastUntilReset) {
  DeviceInfo phone;
  phone.memory_mb = 3000;
  phone.platform = "Android";
  phone.is_mobile = true;
  phone.language = "Hindi";
  Device::Set(phone);
  // Changes the screen size on top of the description set above, whose memory and language stay.
  Device::SetScreenSize(2400, 1080);
  EXPECT_EQ(Device::Info().memory_mb, 3000);
  EXPECT_EQ(Device::Info().language, "Hindi");
  EXPECT_EQ(Device::Info().screen_width, 2400);
  EXPECT_TRUE(Device::Info().is_mobile);

  {
    LogCapture capture;
    Device::SetScreenSize(0, 1080);
    // A bad side rejects the whole call: 800 is a valid width, yet the width stays 2400 because
    // the height is -1.
    Device::SetScreenSize(800, -1);
    EXPECT_EQ(capture.Count("[Device] Screen size"), 2u);
  }
  EXPECT_EQ(Device::Info().screen_width, 2400);
  EXPECT_EQ(Device::Info().screen_height, 1080);

  Device::Reset();
  EXPECT_EQ(Device::Info().platform, "Linux");
  EXPECT_EQ(Device::Info().screen_width, 1920);
}

}  // namespace
}  // namespace kestrel
