/*
 * Checks that the built-in room server starts when its address is first asked for and that the
 * address goes away with it.
 */
#include "app/built_in_rooms.h"

#include <gtest/gtest.h>

#include "multiplayer/room_service.h"

namespace kestrel::app {
namespace {

TEST(BuiltInRoomsTest, StartsOnLoopbackOnTheFirstAskAndStopsWithTheProgram) {
  game::RoomService::Configure("");
  {
    BuiltInRooms rooms;
    EXPECT_FALSE(rooms.Running());
    const std::string address = game::RoomService::NameServerAddress();
    ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;
    // Port 0 would mean that no real port had been bound.
    EXPECT_NE(address, "127.0.0.1:0");
    EXPECT_TRUE(rooms.Running());
    EXPECT_EQ(game::RoomService::NameServerAddress(), address);
  }
  EXPECT_EQ(game::RoomService::NameServerAddress(), "");
}

}  // namespace
}  // namespace kestrel::app
