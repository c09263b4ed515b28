// Both clients reach the region through a relay that loses, duplicates and reorders a quarter of
// all datagrams each way; reliable events must still arrive once each and in order.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/server/room_test_support.h"

namespace kestrel::rooms::test {
namespace {

using net::Value;

TEST(RoomRelayTest, ReliableEventsArriveOnceAndInOrderThroughALossyRelay) {
  LogCapture capture;
  Loopback net;
  TestClient& sender = net.AddClient();
  TestClient& receiver = net.AddClient();
  // Each client has its own relay, so an event crosses two faulty paths: from the sender to the
  // server and from the server to the receiver.
  FaultyRelay& sender_relay = net.AddRelay(net.RegionPort(0), 7);
  FaultyRelay& receiver_relay = net.AddRelay(net.RegionPort(0), 11);
  AppSettings settings = net.Settings();
  // Lost datagrams must be sent again, so connecting gets extra time here, as do the waits below.
  settings.connect_timeout_s = 15.0;
  settings.region_address = "127.0.0.1:" + std::to_string(sender_relay.Port());
  ASSERT_TRUE(sender.client.Connect(settings));
  settings.region_address = "127.0.0.1:" + std::to_string(receiver_relay.Port());
  ASSERT_TRUE(receiver.client.Connect(settings));
  ASSERT_TRUE(net.PumpUntil(
      [&] { return sender.client.IsConnectedAndReady() && receiver.client.IsConnectedAndReady(); },
      20.0));
  sender.client.CreateRoom("lossy", {}, kLobby);
  ASSERT_TRUE(net.PumpUntil([&] { return sender.client.InRoom(); }, 10.0));
  receiver.client.JoinRoom("lossy");
  ASSERT_TRUE(
      net.PumpUntil([&] { return receiver.client.InRoom() && !sender.entered.empty(); }, 10.0));

  constexpr int kCount = 150;
  for (int i = 0; i < kCount; ++i) {
    ASSERT_TRUE(
        sender.client.RaiseEvent(200, Value(int32_t{i}), {NetReceivers::kOthers, {}, true}));
    if (i % 5 == 0) {
      // Unreliable traffic in between, which may be lost.
      sender.client.RaiseEvent(201, Value(int32_t{i}), {NetReceivers::kOthers, {}, false});
    }
    if (i % 10 == 9) {
      net.PumpFor(0.02);
    }
  }
  // Waits for at least the full count, so that a duplicate fails the exact size check below and
  // not this wait.
  ASSERT_TRUE(net.PumpUntil([&] { return receiver.EventsWithCode(200) >= kCount; }, 30.0))
      << receiver.EventsWithCode(200) << " arrived";
  // Leaves time for late duplicates to arrive before the events are counted.
  net.PumpFor(0.5);

  std::vector<int32_t> order;
  for (const NetEvent& e : receiver.events) {
    if (e.code == 200) {
      // The fallback of -1 matches none of the expected values 0 to 149.
      order.push_back(e.payload.AsInt(-1));
      EXPECT_EQ(e.sender, sender.Actor());
    }
  }
  ASSERT_EQ(order.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(order[static_cast<size_t>(i)], i);
  }
  // Only 30 of these are sent and some may be lost, so there is an upper bound and no exact count.
  EXPECT_LE(receiver.EventsWithCode(201), static_cast<size_t>(kCount));
  // Proves that the relays did interfere; with a clean path the checks above would show little.
  for (const FaultyRelay* relay : {&sender_relay, &receiver_relay}) {
    EXPECT_GT(relay->dropped, 0u);
    EXPECT_GT(relay->duplicated, 0u);
    EXPECT_GT(relay->reordered, 0u);
  }
}

}  // namespace
}  // namespace kestrel::rooms::test
