#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/log.h"
#include "platform/net/room_client.h"
#include "server/embedded_room_server.h"
#include "tests/server/room_test_support.h"

namespace kestrel::rooms::test {
namespace {

TEST(EmbeddedRoomServerTest, AGameCanPlayAgainstItsOwnInProcessServer) {
  LogCapture capture;
  EmbeddedRoomServer server;
  EXPECT_TRUE(server.NameServerAddress().empty());
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(server.Start()) << "starting twice is harmless";
  ASSERT_FALSE(server.NameServerAddress().empty());

  TestClient game;
  AppSettings settings;
  settings.app_id = kAppId;
  settings.app_version = kAppVersion;
  settings.name_server = server.NameServerAddress();
  ASSERT_TRUE(game.client.Connect(settings));
  game.create_on_random_failure = true;
  bool asked = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!game.client.InRoom() && std::chrono::steady_clock::now() < end) {
    game.client.Service();
    if (!asked && game.client.IsConnectedAndReady()) {
      asked = game.client.JoinRandomRoom(kLobby);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(game.client.InRoom());
  EXPECT_EQ(game.client.CurrentRegion(), "local");
  EXPECT_TRUE(game.client.LocalPlayer().is_master);

  server.Stop();
  server.Stop();
  EXPECT_FALSE(server.Running());
}

}  // namespace
}  // namespace kestrel::rooms::test
