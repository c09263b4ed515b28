#include "multiplayer/room_service.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace kestrel::game {
namespace {

class RoomServiceTest : public testing::Test {
 protected:
  void TearDown() override {
    RoomService::Shutdown();
    RoomService::Configure("");
  }
};

TEST_F(RoomServiceTest, AConfiguredNameServerIsUsedAsGivenAndNothingStarts) {
  RoomService::Configure("rooms.example:5055");
  EXPECT_EQ(RoomService::NameServerAddress(), "rooms.example:5055");
  EXPECT_FALSE(RoomService::EmbeddedRunning());
}

TEST_F(RoomServiceTest, WithoutOneTheBuiltInServerStartsOnceOnLoopback) {
  LogCapture capture;
  const std::string first = RoomService::NameServerAddress();
  ASSERT_EQ(first.rfind("127.0.0.1:", 0), 0u) << first;
  EXPECT_NE(first, "127.0.0.1:0");
  EXPECT_TRUE(RoomService::EmbeddedRunning());
  EXPECT_EQ(RoomService::NameServerAddress(), first);
  EXPECT_EQ(capture.Count("built-in room server on"), 1u);
  RoomService::Shutdown();
  EXPECT_FALSE(RoomService::EmbeddedRunning());
}

}  // namespace
}  // namespace kestrel::game
