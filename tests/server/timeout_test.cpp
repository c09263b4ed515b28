// Clients that stop servicing and a server that goes away: a short pause is survived, a silence
// over the limit (ten seconds of the loopback's clock) costs the session on both ends.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/server/room_test_support.h"

namespace kestrel::rooms::test {
namespace {

using net::Value;

TEST(RoomTimeoutTest, AClientPausedForThreeSecondsStaysInItsRoom) {
  LogCapture capture;
  Loopback net;
  TestClient& a = net.AddClient();
  TestClient& b = net.AddClient();
  ASSERT_TRUE(net.JoinOneRoom());

  b.paused = true;
  net.PumpFor(3.0);
  b.paused = false;
  a.client.RaiseEvent(200, Value(int32_t{1}), {NetReceivers::kTargets, {b.Actor()}, true});
  ASSERT_TRUE(net.PumpUntil([&] { return b.EventsWithCode(200) == 1; }));
  net.PumpFor(0.5);
  EXPECT_TRUE(b.client.InRoom());
  EXPECT_FALSE(b.cause.has_value());
  EXPECT_TRUE(a.left.empty());
}

TEST(RoomTimeoutTest, ASilentMasterIsDroppedWithATimeoutAndReplaced) {
  LogCapture capture;
  Loopback net;
  TestClient& master = net.AddClient();
  TestClient& b = net.AddClient();
  TestClient& c = net.AddClient();
  ASSERT_TRUE(net.JoinOneRoom());
  ASSERT_TRUE(master.client.LocalPlayer().is_master);

  master.paused = true;
  net.PumpFor(9.5);
  EXPECT_TRUE(b.masters.empty()) << "within the silence limit the master keeps its place";
  net.PumpFor(1.0);
  ASSERT_TRUE(net.PumpUntil([&] { return !b.masters.empty() && !c.masters.empty(); }));
  EXPECT_EQ(b.masters, std::vector<int32_t>{2});
  EXPECT_EQ(c.left, std::vector<int32_t>{1});
  EXPECT_TRUE(b.client.LocalPlayer().is_master);
  EXPECT_TRUE(capture.Contains("timed out"));

  // The new master's events are accepted as the master's.
  b.client.RaiseEvent(160, Value(net::Value::Array{Value(int32_t{1}), Value(int32_t{0})}),
                      {NetReceivers::kAll, {}, true});
  ASSERT_TRUE(net.PumpUntil([&] { return c.EventsWithCode(160) == 1; }));

  // The master stays silent for 15 s in all, then learns that its session is gone.
  net.PumpFor(4.5);
  master.paused = false;
  ASSERT_TRUE(net.PumpUntil([&] { return master.cause.has_value(); }));
  EXPECT_EQ(*master.cause, DisconnectCause::kTimeout);
  EXPECT_EQ(master.client.State(), ClientState::kDisconnected);
  EXPECT_EQ(master.client.CurrentRoom(), nullptr);
  EXPECT_TRUE(b.client.InRoom() && c.client.InRoom());
}

TEST(RoomTimeoutTest, AClientWhoseServerFallsSilentTimesOut) {
  LogCapture capture;
  Loopback net;
  TestClient& a = net.AddClient();
  TestClient& b = net.AddClient();
  ASSERT_TRUE(net.JoinOneRoom());

  net.server_paused = true;
  net.PumpFor(9.5);
  EXPECT_FALSE(a.cause.has_value());
  EXPECT_TRUE(a.client.InRoom());
  net.PumpFor(1.0);
  for (TestClient* client : {&a, &b}) {
    ASSERT_TRUE(client->cause.has_value());
    EXPECT_EQ(*client->cause, DisconnectCause::kTimeout);
    EXPECT_EQ(client->client.State(), ClientState::kDisconnected);
  }
}

}  // namespace
}  // namespace kestrel::rooms::test
