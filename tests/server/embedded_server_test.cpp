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
  net::ManualClock clock;
  ServerConfig config = EmbeddedRoomServer::LoopbackConfig();
  config.clock = &clock;
  EmbeddedRoomServer server(config);
  EXPECT_TRUE(server.NameServerAddress().empty());
  ASSERT_TRUE(server.Start());
  EXPECT_TRUE(server.Start()) << "starting twice is harmless";
  ASSERT_FALSE(server.NameServerAddress().empty());

  TestClient game(clock);
  AppSettings settings;
  settings.app_id = kAppId;
  settings.app_version = kAppVersion;
  settings.name_server = server.NameServerAddress();
  ASSERT_TRUE(game.client.Connect(settings));
  game.create_on_random_failure = true;
  // The clock stands still while the server thread answers, so no deadline can pass; the real
  // time limit only ends a run that has failed.
  bool asked = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto service_until = [&](const auto& done) {
    while (!done() && std::chrono::steady_clock::now() < give_up) {
      game.client.Service();
      std::this_thread::yield();
    }
    return done();
  };
  ASSERT_TRUE(service_until([&] {
    if (!asked && game.client.IsConnectedAndReady()) {
      asked = game.client.JoinRandomRoom(kLobby);
    }
    return game.client.InRoom();
  }));
  EXPECT_EQ(game.client.CurrentRegion(), "local");
  EXPECT_TRUE(game.client.LocalPlayer().is_master);

  // Time moves on in the game's thread while the server reads it in its own: seconds of play with
  // keepalives cost nothing.
  for (int i = 0; i < 6; ++i) {
    clock.Advance(0.5);
    game.client.Service();
  }
  EXPECT_TRUE(game.client.InRoom());
  EXPECT_FALSE(game.cause.has_value());

  server.Stop();
  server.Stop();
  EXPECT_FALSE(server.Running());
}

}  // namespace
}  // namespace kestrel::rooms::test
