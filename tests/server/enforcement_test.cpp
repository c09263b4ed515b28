// Clients that try to act for others or to overload the server, and what the server does.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "tests/server/room_test_support.h"

namespace kestrel::rooms::test {
namespace {

using net::Value;

// Turns a braced list into one array value. The actor checks below read the first element, so
// callers put the actor number there.
Value Payload(std::initializer_list<Value> values) {
  return Value(net::Value::Array(values));
}

// Three clients in "Room_1" (actors 1, 2, 3; 1 is the master) and helpers for raw peers.
class EnforcementTest : public ::testing::Test {
 protected:
  // gtest builds the fixture without arguments, so the tests here run with the default config.
  explicit EnforcementTest(ServerConfig config = Loopback::DefaultConfig())
      : net_(std::move(config)) {}

  // A fatal failure here makes gtest skip the test body, so tests can count on all three clients
  // being seated.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      net_.AddClient();
    }
    ASSERT_TRUE(net_.JoinOneRoom());
  }

  // Indexes start at zero and actors at one: Client(1) is actor 2.
  TestClient& Client(size_t i) { return *net_.clients[i]; }

  // Speaks the protocol by hand, so nothing a client would check first stands between a test and
  // the server. Hello and JoinRoom go out back to back, and the JoinedRoom answer proves both were
  // accepted. The waits use EXPECT because ASSERT cannot be used in a function that returns a
  // value, so a failure here does not stop the caller.
  RawPeer& RawInRoom(const std::string& nickname = "raw") {
    RawPeer& raw = net_.AddRaw();
    raw.Start(net_.RegionPort(0));
    EXPECT_TRUE(net_.PumpUntil([&] { return raw.connected; }));
    raw.Send(net::Hello{kAppId, kAppVersion, nickname});
    raw.Send(net::JoinRoom{"Room_1"});
    EXPECT_TRUE(net_.PumpUntil([&] { return raw.Last<net::JoinedRoom>() != nullptr; }));
    return raw;
  }

  // Declared before the loopback, so it is built first and destroyed last and covers the server's
  // whole life.
  LogCapture capture_;
  Loopback net_;
};

// One event code with a payload the server must refuse from actor 2 and one it must relay.
struct ActorCase {
  uint8_t code;
  Value payload_with_other_actor;
  Value payload_with_own_actor;
  bool reliable;
};

// Actor 2 sends the refused payload first and the allowed one right after it. The observer's count
// for the code must then grow by exactly one, and the last payload must be the allowed one, which
// tells a refusal apart from an event that is merely slow.
TEST_F(EnforcementTest, EventsNamingAnotherActorAreRefused) {
  const Value pose_a = Payload({Value(int32_t{1}), 0.f, 1.f, 2.f, 0.f, 0.f, 0.f, 1.f});
  const Value pose_b = Payload({Value(int32_t{2}), 0.f, 1.f, 2.f, 0.f, 0.f, 0.f, 1.f});
  // Within a pair the later elements are equal in the 110 and 140 rows, so only the leading actor
  // number decides. The last two rows do carry a 2, but as text and as a bare integer outside an
  // array; both must be refused like a foreign number.
  const std::vector<ActorCase> cases = {
      {1, pose_a, pose_b, false},
      {100, Payload({Value(int32_t{1})}), Payload({Value(int32_t{2})}), true},
      {110, Payload({Value(int32_t{1}), Value(int32_t{3}), Value("de")}),
       Payload({Value(int32_t{2}), Value(int32_t{3}), Value("de")}), true},
      {140,
       Payload({Value(int32_t{1}), 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 30.f, Value(int32_t{3})}),
       Payload({Value(int32_t{2}), 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 30.f, Value(int32_t{3})}),
       true},
      {150, pose_a, pose_b, false},
      {100, Payload({Value("2")}), Payload({Value(int32_t{2})}), true},
      {100, Value(int32_t{2}), Payload({Value(int32_t{2})}), true},
  };
  TestClient& b = Client(1);
  TestClient& observer = Client(2);
  for (const ActorCase& c : cases) {
    // Code 100 appears in three rows and its events add up, so the count starts at 0, 1 and 2 in
    // turn and must be taken afresh.
    const size_t before = observer.EventsWithCode(c.code);
    b.client.RaiseEvent(c.code, c.payload_with_other_actor, {NetReceivers::kAll, {}, c.reliable});
    b.client.RaiseEvent(c.code, c.payload_with_own_actor, {NetReceivers::kAll, {}, c.reliable});
    ASSERT_TRUE(net_.PumpUntil([&] { return observer.EventsWithCode(c.code) > before; }))
        << int{c.code};
    // The unreliable rows promise no order, so a wrongly relayed event gets a moment to turn up
    // before the exact count.
    net_.PumpFor(0.05);
    EXPECT_EQ(observer.EventsWithCode(c.code), before + 1) << "code " << int{c.code};
    EXPECT_EQ(observer.events.back().payload, c.payload_with_own_actor);
  }
  EXPECT_TRUE(capture_.Contains("naming another actor"));
}

// Actor 2 sends all three codes while actor 1 is master and none may pass. The same sender is then
// accepted for 160 once it has become master, so the right follows the role and not the actor.
TEST_F(EnforcementTest, MasterOnlyEventsAreRefusedFromOthersAndFollowTheMasterSwitch) {
  TestClient& master = Client(0);
  TestClient& b = Client(1);
  TestClient& observer = Client(2);
  const Value map_and_time = Payload({Value(int32_t{2}), Value(int32_t{1})});
  for (uint8_t code : {uint8_t{101}, uint8_t{120}, uint8_t{160}}) {
    b.client.RaiseEvent(code, map_and_time, {NetReceivers::kAll, {}, true});
  }
  master.client.RaiseEvent(160, map_and_time, {NetReceivers::kAll, {}, true});
  ASSERT_TRUE(net_.PumpUntil([&] { return observer.EventsWithCode(160) == 1; }));
  net_.PumpFor(0.05);
  EXPECT_EQ(observer.EventsWithCode(101) + observer.EventsWithCode(120), 0u);
  // The count alone would also fit a relayed event of actor 2; the sender shows that the master's
  // came through.
  EXPECT_EQ(observer.events.back().sender, 1);

  master.client.LeaveRoom();
  // Actor 2 learns of its new role from the server, so the server has switched before the next
  // event is sent. Raising it earlier could get it refused.
  ASSERT_TRUE(net_.PumpUntil([&] { return b.client.LocalPlayer().is_master; }));
  b.client.RaiseEvent(160, map_and_time, {NetReceivers::kAll, {}, true});
  ASSERT_TRUE(net_.PumpUntil([&] { return observer.EventsWithCode(160) == 2; }));
  EXPECT_EQ(observer.events.back().sender, 2);
}

// Actor 1 aims at itself, at two actors, at everyone else and finally at actor 2 alone. The four
// are reliable and from one sender, so when the last arrives the others have been handled. A leak
// of the first would show at a, and of the second or third at both b and c.
TEST_F(EnforcementTest, HitEventsNeedExactlyOneTargetOtherThanTheSender) {
  TestClient& a = Client(0);
  TestClient& b = Client(1);
  TestClient& c = Client(2);
  const Value hit = Payload({Value(int32_t{2}), 5.f});
  a.client.RaiseEvent(2, hit, {NetReceivers::kTargets, {1}, true});
  a.client.RaiseEvent(2, hit, {NetReceivers::kTargets, {2, 3}, true});
  a.client.RaiseEvent(2, hit, {NetReceivers::kOthers, {}, true});
  a.client.RaiseEvent(2, hit, {NetReceivers::kTargets, {2}, true});
  ASSERT_TRUE(net_.PumpUntil([&] { return b.EventsWithCode(2) == 1; }));
  net_.PumpFor(0.05);
  EXPECT_EQ(a.EventsWithCode(2) + c.EventsWithCode(2), 0u);
  EXPECT_EQ(b.EventsWithCode(2), 1u);
}

TEST_F(EnforcementTest, RawPeerCannotWriteOthersPropertiesNorReachRoomsItIsNotIn) {
  RawPeer& raw = RawInRoom();
  // Actors 1 to 3 are taken by the fixture's clients, so the raw peer gets 4.
  const int32_t raw_actor = raw.Last<net::JoinedRoom>()->own_actor;
  EXPECT_EQ(raw_actor, 4);
  TestClient& a = Client(0);

  // The first write names actor 1 and the second is a room write from a peer that is not the
  // master. Each must be answered with its own failure.
  raw.Send(net::SetPlayerProperties{1, {{"spawnPointId", Value(int32_t{0})}}});
  raw.Send(net::SetRoomProperties{{{"C0", Value(int32_t{5})}}, false, false, false, false});
  ASSERT_TRUE(net_.PumpUntil([&] {
    size_t failures = 0;
    for (const net::Message& m : raw.received) {
      failures += std::holds_alternative<net::OperationFailed>(m);
    }
    return failures == 2;
  }));
  net_.PumpFor(0.05);
  // The failures only show what the raw peer was told; these show that nobody else saw a change.
  EXPECT_TRUE(a.player_changes.empty());
  EXPECT_TRUE(a.room_changes.empty());
  EXPECT_FALSE(a.client.LocalPlayer().HasProperty("spawnPointId"));

  // A raw peer in another room, or in none, reaches nobody in Room_1.
  RawPeer& outsider = net_.AddRaw();
  outsider.Start(net_.RegionPort(0));
  ASSERT_TRUE(net_.PumpUntil([&] { return outsider.connected; }));
  outsider.Send(net::Hello{kAppId, kAppVersion, "outsider"});
  // Sent while the peer is in no room at all. Event 51 follows from inside another room with actor
  // numbers that also exist in Room_1, so it would expose a target lookup that ignored the room.
  outsider.Send(net::RaiseEvent{50, NetReceivers::kTargets, {1, 2, 3}, true, Value(int32_t{1})});
  outsider.Send(net::CreateRoom{"elsewhere", kLobby, {}});
  outsider.Send(net::RaiseEvent{51, NetReceivers::kTargets, {1, 2, 3}, true, Value(int32_t{1})});
  outsider.Send(net::RaiseEvent{52, NetReceivers::kAll, {}, true, Value(int32_t{1})});
  ASSERT_TRUE(net_.PumpUntil([&] { return outsider.Last<net::Event>() != nullptr; }));
  net_.PumpFor(0.05);
  // Its arrival also shows that the stray events before it did not get the peer disconnected.
  EXPECT_EQ(outsider.Last<net::Event>()->code, 52) << "its own room's All";
  for (auto& client : net_.clients) {
    EXPECT_EQ(client->EventsWithCode(50) + client->EventsWithCode(51) + client->EventsWithCode(52),
              0u);
  }
}

TEST_F(EnforcementTest, PropertyCapsAndNicknamesAreEnforced) {
  TestClient& a = Client(0);
  NetProperties first_ten;
  NetProperties next_ten;
  for (int i = 0; i < 10; ++i) {
    first_ten["a" + std::to_string(i)] = Value(int32_t{i});
    next_ten["b" + std::to_string(i)] = Value(int32_t{i});
  }
  NetProperties heavy;
  for (int i = 0; i < 5; ++i) {
    heavy["s" + std::to_string(i)] = Value(std::string(250, 'x'));
  }
  // 10 keys plus b0 to b6 make 17, which the client turns down itself, so this one causes no
  // refusal from the server.
  NetProperties seventeen = first_ten;
  seventeen.insert(next_ten.begin(), std::next(next_ten.begin(), 7));
  EXPECT_FALSE(a.client.SetLocalPlayerProperties(seventeen))
      << "the client does not send what cannot be read";
  ASSERT_TRUE(a.client.SetLocalPlayerProperties(first_ten));
  // Ten keys pass the client's own check, but with a0 to a9 already stored they would make 20,
  // which only the server can see.
  ASSERT_TRUE(a.client.SetLocalPlayerProperties(next_ten));
  ASSERT_TRUE(a.client.SetLocalPlayerProperties(heavy));
  // The two refusals belong to the second ten keys and to the five strings of 250 characters.
  ASSERT_TRUE(net_.PumpUntil([&] { return a.refusals.size() == 2; }));
  net_.PumpFor(0.05);
  ASSERT_EQ(Client(1).player_changes.size(), 1u) << "only the first ten keys fit";
  EXPECT_EQ(Client(1).client.CurrentRoom()->Player(1)->properties.size(), 10u);

  // A dirty nickname is cleaned by the server, whatever the peer sent.
  std::string dirty;  // 56 bytes, within what a hello may carry
  // The literal is split because a hex escape takes as many hex digits as follow, and c and d
  // would be read as part of it. Each round adds 7 bytes, 8 rounds make 56.
  for (int i = 0; i < 8; ++i) {
    dirty +=
        "ab\x01\n\x1b"
        "cd";
  }
  // Other actors entered during SetUp, so the new entry is recognised by growth and not by a fixed
  // count.
  const size_t entered = a.entered.size();
  RawInRoom(dirty);
  ASSERT_TRUE(net_.PumpUntil([&] { return a.entered.size() == entered + 1; }));
  const std::string& seen = a.client.CurrentRoom()->Player(a.entered.back())->nickname;
  // Without control characters 8 rounds leave 32 characters; the 24 expected here are six rounds
  // of four, so the name is shortened as well.
  EXPECT_EQ(seen, "abcdabcdabcdabcdabcdabcd");
}

TEST_F(EnforcementTest, OversizedMalformedAndFloodingPeersAreCut) {
  TestClient& a = Client(0);
  RawPeer& big = RawInRoom("big");
  // Within the message limit but over the event payload limit.
  net::Value::Array chunks(3, Value(net::Value::Bytes(500, 2)));
  // 3 chunks of 500 bytes make 1500. Only the event is refused, not the peer: event 62 from the
  // same peer still gets through.
  big.Send(net::RaiseEvent{61, NetReceivers::kAll, {}, true, Value(chunks)});
  big.Send(net::RaiseEvent{62, NetReceivers::kAll, {}, true, Value(int32_t{1})});
  ASSERT_TRUE(net_.PumpUntil([&] { return a.EventsWithCode(62) == 1; }));
  // Over the message limit, and over the transport's: ENet refuses the fragments.
  RawPeer& huge = RawInRoom("huge");
  // One byte over the limit, with a valid version in front so that the frame is not turned away
  // for its version.
  std::vector<uint8_t> oversized(net::kMaxMessageBytes + 1, 0);
  oversized[0] = net::kProtocolVersion;
  big.SendFrame(oversized);
  huge.Send(net::RaiseEvent{60, NetReceivers::kAll, {}, true, Value(net::Value::Bytes(40000, 1))});
  net_.PumpFor(0.3);
  EXPECT_EQ(a.EventsWithCode(60) + a.EventsWithCode(61), 0u);
  EXPECT_TRUE(capture_.Contains("oversized event"));

  RawPeer& garbled = RawInRoom("garbled");
  garbled.SendFrame({net::kProtocolVersion, 0x4A, 0x01});
  RawPeer& flood = RawInRoom("flood");
  // Nothing is pumped between the sends, so the server meets them as one burst.
  for (int i = 0; i < 1000; ++i) {
    flood.Send(net::RaiseEvent{70, NetReceivers::kOthers, {}, false, Value(int32_t{i})});
  }
  ASSERT_TRUE(net_.PumpUntil(
      [&] { return big.disconnected && garbled.disconnected && flood.disconnected; }));
  EXPECT_EQ(big.disconnect_data, static_cast<uint32_t>(DisconnectCause::kProtocolError));
  EXPECT_EQ(garbled.disconnect_data, static_cast<uint32_t>(DisconnectCause::kProtocolError));
  EXPECT_EQ(flood.disconnect_data, static_cast<uint32_t>(DisconnectCause::kRateLimited));
  // At least 200 of the 1000 must be missing, so fewer than 800 may arrive.
  EXPECT_LT(a.EventsWithCode(70), 1000u - 200u)
      << "the messages over the rate were dropped, not relayed";
}

TEST(EnforcementLimitsTest, ConnectsWithoutCookieOrOverTheAddressCapGetNoSession) {
  LogCapture capture;
  ServerConfig config = Loopback::DefaultConfig();
  config.limits.peers_per_address = 2;
  config.limits.hello_timeout_s = 0.3;
  Loopback net(config);
  const uint16_t port = net.RegionPort(0);

  RawPeer& forged = net.AddRaw();
  // The second argument withholds the cookie, and the server must then neither answer nor keep a
  // session.
  forged.Start(port, false);
  net.PumpFor(0.5);
  EXPECT_FALSE(forged.connected);
  EXPECT_EQ(net.server.SessionCount(), 0u) << "nothing is kept for a connect without its cookie";
  EXPECT_GT(net.server.DroppedConnects(), 0u);

  RawPeer& first = net.AddRaw();
  RawPeer& second = net.AddRaw();
  RawPeer& third = net.AddRaw();
  for (RawPeer* raw : {&first, &second, &third}) {
    raw->Start(port);
  }
  ASSERT_TRUE(net.PumpUntil([&] { return first.connected && second.connected; }));
  // Shorter than the hello timeout of 0.3 s, so the first two still hold their places while the
  // third is turned away. A longer wait could free a place and let it in.
  net.PumpFor(0.2);
  EXPECT_FALSE(third.connected) << "a third peer from one address is over the cap";

  // Peers that never say hello are dropped with the join timeout cause.
  ASSERT_TRUE(net.PumpUntil([&] { return first.disconnected && second.disconnected; }));
  EXPECT_EQ(first.disconnect_data, static_cast<uint32_t>(DisconnectCause::kJoinTimeout));
}

// This client does say hello, unlike the raw peers above, and then stays idle outside a room. The
// limit is cut to 0.3 s to keep the test short.
TEST(EnforcementLimitsTest, ClientsThatJoinNoRoomInTimeAreDropped) {
  LogCapture capture;
  ServerConfig config = Loopback::DefaultConfig();
  config.limits.join_timeout_s = 0.3;
  Loopback net(config);
  TestClient& idle = net.AddClient();
  ASSERT_TRUE(net.ConnectAll());
  ASSERT_TRUE(net.PumpUntil([&] { return idle.cause.has_value(); }));
  EXPECT_EQ(*idle.cause, DisconnectCause::kJoinTimeout);
  EXPECT_EQ(idle.client.State(), ClientState::kDisconnected);
}

}  // namespace
}  // namespace kestrel::rooms::test
