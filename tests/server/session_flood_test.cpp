// Sessions that complete the handshake and never join a room may not keep players out: they are
// dropped after a short grace, and a full region frees the oldest of them for a client that
// completes the handshake, while players in rooms keep their places.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/server/room_test_support.h"

namespace kestrel::rooms::test {
namespace {

// Raw peers that connect to the first region and say hello, a little apart so that their ages
// differ, and then never join a room.
std::vector<RawPeer*> IdleSessions(Loopback& net, size_t count) {
  std::vector<RawPeer*> idle;
  for (size_t i = 0; i < count; ++i) {
    RawPeer& raw = net.AddRaw();
    raw.Start(net.RegionPort(0));
    EXPECT_TRUE(net.PumpUntil([&] { return raw.connected; })) << "idle session " << i;
    raw.Send(net::Hello{kAppId, kAppVersion, "idle"});
    EXPECT_TRUE(net.PumpUntil([&] { return raw.Last<net::Welcome>() != nullptr; }));
    net.PumpFor(0.1);
    idle.push_back(&raw);
  }
  return idle;
}

TEST(SessionFloodTest, AFullRegionFreesItsOldestIdleSessionForAClientThatCompletesTheHandshake) {
  LogCapture capture;
  ServerConfig config = Loopback::DefaultConfig();
  config.limits.max_peers = 6;
  Loopback net(config);
  net.AddClient();
  net.AddClient();
  ASSERT_TRUE(net.JoinOneRoom());
  // Two players in a room and four idle sessions take all six places.
  const std::vector<RawPeer*> idle = IdleSessions(net, 4);

  TestClient& newcomer = net.AddClient();
  ASSERT_TRUE(newcomer.client.Connect(net.DirectSettings(0)));
  ASSERT_TRUE(net.PumpUntil([&] { return newcomer.client.IsConnectedAndReady(); }));
  newcomer.client.CreateRoom("second", {}, kLobby);
  ASSERT_TRUE(net.PumpUntil([&] { return newcomer.client.InRoom(); }));

  ASSERT_TRUE(net.PumpUntil([&] { return idle[0]->disconnected; }));
  EXPECT_EQ(idle[0]->disconnect_data, static_cast<uint32_t>(DisconnectCause::kJoinTimeout));
  for (size_t i = 1; i < idle.size(); ++i) {
    EXPECT_FALSE(idle[i]->disconnected) << "only the oldest idle session gave way, not " << i;
  }
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(net.clients[i]->client.InRoom()) << "players in rooms keep their places";
  }
  EXPECT_TRUE(capture.Contains("gave way"));
}

TEST(SessionFloodTest, BeyondTheCapOfSessionsOutsideRoomsTheOldestGivesWay) {
  LogCapture capture;
  ServerConfig config = Loopback::DefaultConfig();
  config.limits.max_roomless_sessions = 3;
  Loopback net(config);
  TestClient& stays = net.AddClient();
  TestClient& leaves = net.AddClient();
  ASSERT_TRUE(net.JoinOneRoom());
  std::vector<RawPeer*> idle = IdleSessions(net, 3);
  EXPECT_FALSE(idle[0]->disconnected) << "players in rooms do not count";

  idle.push_back(IdleSessions(net, 1)[0]);
  ASSERT_TRUE(net.PumpUntil([&] { return idle[0]->disconnected; }));

  // A player who leaves its room is outside one again and counts as the newest.
  ASSERT_TRUE(leaves.client.LeaveRoom());
  ASSERT_TRUE(net.PumpUntil([&] { return idle[1]->disconnected; }));
  net.PumpFor(0.1);
  EXPECT_FALSE(idle[2]->disconnected);
  EXPECT_FALSE(idle[3]->disconnected);
  EXPECT_TRUE(leaves.client.IsConnectedAndReady());
  EXPECT_TRUE(stays.client.InRoom());
}

TEST(SessionFloodTest, ASessionThatNeverJoinsIsDroppedAfterItsShortGrace) {
  LogCapture capture;
  Loopback net;
  const std::vector<RawPeer*> idle = IdleSessions(net, 1);
  TestClient& player = net.AddClient();
  ASSERT_TRUE(net.JoinOneRoom());

  net.PumpFor(13.0);
  EXPECT_FALSE(idle[0]->disconnected) << "the grace leaves time to find a room";
  net.PumpFor(2.5);
  EXPECT_TRUE(idle[0]->disconnected);
  EXPECT_EQ(idle[0]->disconnect_data, static_cast<uint32_t>(DisconnectCause::kJoinTimeout));
  EXPECT_TRUE(player.client.InRoom());
}

}  // namespace
}  // namespace kestrel::rooms::test
