/*
 * Checks where the room service gets its name server address: a configured one wins, otherwise the
 * built-in starter is called and its answer kept until Reset. The starters here are lambdas that
 * return fixed strings, and some count their calls. Failures show as an empty address plus a
 * logged error.
 */
#include "multiplayer/room_service.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace kestrel::game {
namespace {

class RoomServiceTest : public testing::Test {
 protected:
  // The service's state is static and outlasts a test, and a starter may hold references to that
  // test's locals, so it is dropped here.
  void TearDown() override {
    RoomService::SetBuiltInServer(nullptr);
    RoomService::Reset();
    RoomService::Configure("");
  }
};

TEST_F(RoomServiceTest, AConfiguredNameServerIsUsedAsGivenAndNothingStarts) {
  int starts = 0;
  RoomService::SetBuiltInServer([&] {
    ++starts;
    return std::string("127.0.0.1:1");
  });
  RoomService::Configure("rooms.example:5055");
  EXPECT_EQ(RoomService::NameServerAddress(), "rooms.example:5055");
  EXPECT_EQ(starts, 0);
}

TEST_F(RoomServiceTest, WithoutOneTheBuiltInServerStartsOnceAndAgainAfterAReset) {
  LogCapture capture;
  int starts = 0;
  RoomService::SetBuiltInServer([&] {
    ++starts;
    return std::string("127.0.0.1:4242");
  });
  EXPECT_EQ(RoomService::NameServerAddress(), "127.0.0.1:4242");
  EXPECT_EQ(RoomService::NameServerAddress(), "127.0.0.1:4242");
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(capture.Count("built-in room server on"), 1u);
  RoomService::Reset();
  EXPECT_EQ(RoomService::NameServerAddress(), "127.0.0.1:4242");
  EXPECT_EQ(starts, 2);
}

TEST_F(RoomServiceTest, NoServerOrOneThatFailsGivesAnEmptyAddressWithAnError) {
  LogCapture capture;
  EXPECT_EQ(RoomService::NameServerAddress(), "");
  EXPECT_EQ(capture.Count("no built-in server"), 1u);
  // The empty result above must not stick: the next lookup has to ask this starter.
  RoomService::SetBuiltInServer([] { return std::string(); });
  EXPECT_EQ(RoomService::NameServerAddress(), "");
  EXPECT_EQ(capture.Count("could not start"), 1u);
}

}  // namespace
}  // namespace kestrel::game
