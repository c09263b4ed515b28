/*
 * Plays whole sessions between clients and a server over loopback and checks what each client ends
 * up seeing, from connecting and matchmaking to properties, events and callbacks. A test starts
 * requests, pumps the harness until the callbacks recorded in its TestClients show the answer, and
 * then compares their room state. Where something must not happen, a short extra pump gives it
 * time to show before the counts are read. Requests depend on earlier answers, so the waits
 * between them are part of each scenario. The last tests build their own servers because they need
 * another config or more than one server group.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/core/log.h"
#include "tests/server/room_test_support.h"

namespace kestrel::rooms::test {
namespace {

using net::ErrorCode;
using net::Value;

class RoomServiceTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so rooms and actor numbers start afresh. The log
  // capture comes first so that it outlives the server.
  LogCapture capture_;
  Loopback net_;
};

// One client leaves the choice of region to the measured pings and the other asks for "us". Both
// must end up ready, with the region list received through the name server.
TEST_F(RoomServiceTest, ConnectsThroughTheNameServerToTheBestOrTheFixedRegion) {
  TestClient& best = net_.AddClient();
  TestClient& fixed = net_.AddClient();
  ASSERT_TRUE(best.client.Connect(net_.Settings()));
  ASSERT_TRUE(fixed.client.Connect(net_.Settings("us")));
  EXPECT_FALSE(best.client.Connect(net_.Settings())) << "a second connect is refused";
  ASSERT_TRUE(net_.PumpUntil(
      [&] { return best.client.IsConnectedAndReady() && fixed.client.IsConnectedAndReady(); }));

  EXPECT_EQ(best.regions, "eu,us");
  EXPECT_EQ(best.client.RegionList(), "eu,us");
  // The exact list also rules out repeated or extra callbacks on the way.
  EXPECT_EQ(best.calls, (std::vector<std::string>{"Connected", "ConnectedToMaster"}));
  ASSERT_EQ(best.client.RegionPings().size(), 2u);
  for (const RegionPing& ping : best.client.RegionPings()) {
    EXPECT_GE(ping.rtt_ms, 0.0) << ping.code;
  }
  // Both regions answer over loopback, so either may come out faster and the test accepts both.
  EXPECT_TRUE(best.client.CurrentRegion() == "eu" || best.client.CurrentRegion() == "us");
  EXPECT_EQ(fixed.client.CurrentRegion(), "us");
  EXPECT_FALSE(capture_.Contains(kAppId)) << "the application id is never logged";

  // Disconnect is local at once; the callback comes with the next dispatch.
  best.client.Disconnect();
  EXPECT_EQ(best.client.State(), ClientState::kDisconnected);
  EXPECT_FALSE(best.cause.has_value());
  best.client.Service();
  EXPECT_EQ(best.cause, DisconnectCause::kClientDisconnect);
  EXPECT_TRUE(best.client.Connect(net_.Settings()))
      << "connect is accepted again once disconnected";
}

// 21 clients ask for a random room at the same time, and those that find none create one. Many
// requests therefore race for the same seats. With 8 seats to a room at least 3 rooms are needed,
// but the number is left open because it depends on the order in which requests are handled.
TEST_F(RoomServiceTest, JoinRandomOrCreateUnderConcurrencyKeepsRoomsWithinLimitsAndActorsUnique) {
  constexpr size_t kClients = 21;
  for (size_t i = 0; i < kClients; ++i) {
    TestClient& client = net_.AddClient();
    client.create_on_random_failure = true;
    client.client.SetNickName("p" + std::to_string(i));
  }
  ASSERT_TRUE(net_.ConnectAll());
  // All requests are made before the next pump, so that they really compete.
  for (auto& client : net_.clients) {
    ASSERT_TRUE(client->client.JoinRandomRoom(kLobby));
  }
  ASSERT_TRUE(net_.PumpUntil([&] {
    for (auto& client : net_.clients) {
      if (!client->client.InRoom()) {
        return false;
      }
    }
    return true;
  }));
  // A client can be seated before it has heard of the others, so the player lists get time to
  // settle.
  net_.PumpFor(0.3);

  std::map<std::string, std::set<int32_t>> actors_by_room;
  for (auto& client : net_.clients) {
    const NetRoom* room = client->client.CurrentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_LE(room->PlayerCount(), room->max_players) << room->name;
    // The insert reports false if the number is already in that room's set, which is how a
    // repeated actor shows.
    EXPECT_TRUE(actors_by_room[room->name].insert(client->Actor()).second)
        << "actor " << client->Actor() << " twice in " << room->name;
  }
  size_t seated = 0;
  for (const auto& [name, actors] : actors_by_room) {
    EXPECT_LE(actors.size(), 8u) << name;
    seated += actors.size();
  }
  // Together with the uniqueness check this proves that every client holds a seat of its own.
  EXPECT_EQ(seated, kClients);
  // The server must have no room that no client is in, such as one left over from a race.
  EXPECT_EQ(actors_by_room.size(), net_.server.RoomCount());
}

// Actor 1 leaves and comes back while 2 and 3 stay. The role must pass to 2 and remain there, and
// the returning client must count as a new actor.
TEST_F(RoomServiceTest, ActorsGrowAndAreNeverReusedAndTheMasterIsTheLowestActor) {
  for (int i = 0; i < 3; ++i) {
    net_.AddClient();
  }
  ASSERT_TRUE(net_.JoinOneRoom());
  TestClient& a = *net_.clients[0];
  TestClient& b = *net_.clients[1];
  TestClient& c = *net_.clients[2];
  EXPECT_EQ(a.calls.back(), "JoinedRoom");
  EXPECT_EQ((std::vector<int32_t>{a.Actor(), b.Actor(), c.Actor()}),
            (std::vector<int32_t>{1, 2, 3}));
  EXPECT_TRUE(a.client.LocalPlayer().is_master);
  EXPECT_EQ(b.client.CurrentRoom()->master_actor, 1);

  // The master leaves: the next lowest takes over at once.
  ASSERT_TRUE(a.client.LeaveRoom());
  // Waits for both sides of the change: the others have seen the new master, and the leaver is
  // back outside and ready, without which its next join could not be accepted.
  ASSERT_TRUE(net_.PumpUntil([&] {
    return !b.masters.empty() && !c.masters.empty() && a.client.IsConnectedAndReady() &&
           !a.client.InRoom() && a.calls.back() == "ConnectedToMaster";
  }));
  EXPECT_EQ(b.masters, std::vector<int32_t>{2});
  EXPECT_EQ(c.masters, std::vector<int32_t>{2});
  EXPECT_EQ(c.left, std::vector<int32_t>{1});
  EXPECT_TRUE(b.client.LocalPlayer().is_master);

  // Rejoining gets a new number, never an old one.
  ASSERT_TRUE(a.client.JoinRoom("Room_1"));
  // The second entry in b's list is the returning client; the first was c.
  ASSERT_TRUE(net_.PumpUntil([&] { return a.client.InRoom() && b.entered.size() == 2; }));
  EXPECT_EQ(a.Actor(), 4);
  // The room now holds 2, 3 and 4, so the lowest is still 2 and the role does not go back.
  EXPECT_FALSE(a.client.LocalPlayer().is_master);
  EXPECT_EQ(b.entered.back(), 4);
}

// Two rounds of two failures each, every one with its own error code, and afterwards the client is
// still connected.
TEST_F(RoomServiceTest, JoinFailuresNameTheirCause) {
  TestClient& a = net_.AddClient();
  TestClient& b = net_.AddClient();
  TestClient& c = net_.AddClient();
  ASSERT_TRUE(net_.ConnectAll());
  // The creator takes the single seat, so the room is full from the start.
  net::RoomOptions one_seat;
  one_seat.max_players = 1;
  a.client.CreateRoom("solo", one_seat, kLobby);
  ASSERT_TRUE(net_.PumpUntil([&] { return a.client.InRoom(); }));

  b.client.JoinRoom("solo");
  c.client.JoinRoom("nowhere");
  ASSERT_TRUE(net_.PumpUntil([&] { return !b.failures.empty() && !c.failures.empty(); }));
  EXPECT_EQ(b.failures.back(), static_cast<int16_t>(ErrorCode::kGameFull));
  EXPECT_EQ(c.failures.back(), static_cast<int16_t>(ErrorCode::kGameDoesNotExist));

  // The room "solo" still exists, so its name is taken. It is also the only room and full, so a
  // random join finds nothing.
  b.client.CreateRoom("solo", one_seat, kLobby);
  c.client.JoinRandomRoom(kLobby);
  ASSERT_TRUE(net_.PumpUntil([&] { return b.failures.size() == 2 && c.failures.size() == 2; }));
  EXPECT_EQ(b.failures.back(), static_cast<int16_t>(ErrorCode::kGameIdAlreadyExists));
  EXPECT_EQ(c.failures.back(), static_cast<int16_t>(ErrorCode::kNoRandomMatchFound));
  EXPECT_TRUE(b.client.IsConnectedAndReady());
}

// Goes through the filters of a random join one after another and then through closing a room,
// with one host and one seeker.
TEST_F(RoomServiceTest, RandomJoinsMatchListedPropertiesAndSkipClosedOrHiddenRooms) {
  TestClient& host = net_.AddClient();
  TestClient& seeker = net_.AddClient();
  ASSERT_TRUE(net_.ConnectAll());
  net::RoomOptions options;
  options.properties = {{"C0", Value(int32_t{2})}, {"C3", Value("")}};
  options.listed = {"C0", "C3"};
  host.client.CreateRoom("listed", options, kLobby);
  ASSERT_TRUE(net_.PumpUntil([&] { return host.client.InRoom(); }));

  struct Case {
    std::string lobby;
    net::Properties expected;
    bool joins;
  };
  // The order matters: the matching row comes last because it leaves the seeker inside the room.
  // The rows before it fail on a different value, on another lobby and on a key the room does not
  // list.
  const std::vector<Case> cases = {
      {kLobby, {{"C0", Value(int32_t{3})}}, false},
      {"otherLobby", {}, false},
      {kLobby, {{"unlisted", Value(int32_t{2})}}, false},
      {kLobby, {{"C0", Value(int32_t{2})}}, true},
  };
  for (const Case& c : cases) {
    // Failures pile up over the rows, so each row waits for one more than it started with.
    const size_t failures = seeker.failures.size();
    seeker.client.JoinRandomRoom(c.lobby, c.expected);
    ASSERT_TRUE(net_.PumpUntil(
        [&] { return seeker.client.InRoom() || seeker.failures.size() > failures; }));
    EXPECT_EQ(seeker.client.InRoom(), c.joins)
        << c.lobby << " " << net::PropertiesToText(c.expected);
  }

  // Anyone may close and hide; nobody may reopen.
  seeker.client.SetRoomOpen(false);
  // Waits until the host has seen the room close; only then does its attempt to reopen it test
  // anything.
  ASSERT_TRUE(net_.PumpUntil([&] { return !host.client.CurrentRoom()->open; }));
  // The host created the room and is refused all the same, so the ban does not depend on the role.
  host.client.SetRoomOpen(true);
  seeker.client.LeaveRoom();
  // The seeker has to be out and ready again before it can try another random join.
  ASSERT_TRUE(net_.PumpUntil([&] {
    return !host.refusals.empty() && seeker.client.IsConnectedAndReady() && !seeker.client.InRoom();
  }));
  EXPECT_FALSE(host.client.CurrentRoom()->open);
  seeker.client.JoinRandomRoom(kLobby);
  seeker.client.Service();
  // Three failures come from the table and the fourth from this join. The seat given up is free
  // and the lobby is right, so it is the closed room that is passed over.
  ASSERT_TRUE(net_.PumpUntil([&] { return seeker.failures.size() == 4; }));
  EXPECT_EQ(seeker.failures.back(), static_cast<int16_t>(ErrorCode::kNoRandomMatchFound));
}

TEST_F(RoomServiceTest, PropertyChangesReachEveryMemberAndOnlyTheOwnerOrMasterWrites) {
  for (int i = 0; i < 3; ++i) {
    net_.AddClient();
  }
  ASSERT_TRUE(net_.JoinOneRoom());
  TestClient& master = *net_.clients[0];
  TestClient& b = *net_.clients[1];
  TestClient& c = *net_.clients[2];

  ASSERT_TRUE(b.client.SetLocalPlayerProperties({{"spawnPointId", Value(int32_t{4})}}));
  // The writer is included: it hears of its own change by the same callback as everybody else.
  ASSERT_TRUE(net_.PumpUntil([&] {
    return !master.player_changes.empty() && !b.player_changes.empty() && !c.player_changes.empty();
  }));
  for (TestClient* client : {&master, &b, &c}) {
    EXPECT_EQ(client->player_changes.back().first, b.Actor());
    // The fallback of -1 would stand out from the 4 that was written.
    EXPECT_EQ(client->client.CurrentRoom()->Player(b.Actor())->Property("spawnPointId").AsInt(-1),
              4);
  }

  // Removing a key with a null value.
  b.client.SetLocalPlayerProperties({{"spawnPointId", Value()}});
  ASSERT_TRUE(net_.PumpUntil([&] { return c.player_changes.size() == 2; }));
  EXPECT_FALSE(c.client.CurrentRoom()->Player(b.Actor())->HasProperty("spawnPointId"));

  master.client.SetRoomProperties({{"C1", Value(int32_t{7})}});
  ASSERT_TRUE(net_.PumpUntil(
      [&] { return b.room_changes.size() == 1 && master.room_changes.size() == 1; }));
  EXPECT_EQ(c.client.CurrentRoom()->properties.at("C1").AsInt(), 7);

  // A non-master's room write is refused and reaches nobody.
  c.client.SetRoomProperties({{"C1", Value(int32_t{9})}});
  ASSERT_TRUE(net_.PumpUntil([&] { return !c.refusals.empty(); }));
  // The refusal tells only c what happened, so the others get time to receive a change that should
  // not exist.
  net_.PumpFor(0.1);
  // The one change counted is the master's own write of 7.
  EXPECT_EQ(b.room_changes.size(), 1u);
  EXPECT_EQ(master.client.CurrentRoom()->properties.at("C1").AsInt(), 7);
  EXPECT_EQ(c.refusals.back(), static_cast<int16_t>(ErrorCode::kNotAllowed));
}

// One way of addressing an event. Targets are actor numbers and expect_at holds client indexes,
// which are one lower: target 3 is the client at index 2.
struct TargetCase {
  const char* name;
  NetReceivers receivers;
  std::vector<int32_t> targets;  // actors 1..3; 99 is nobody
  bool reliable;
  std::vector<int> expect_at;  // indexes of clients that receive, sender is 0
};

// Client 0 sends one event for each way of addressing, and every client must hold exactly one copy
// or none. The sender is checked at the receivers because the call that raises the event does not
// name it.
TEST_F(RoomServiceTest, EventsReachExactlyTheirReceiversWithTheServerStampedSender) {
  for (int i = 0; i < 3; ++i) {
    net_.AddClient();
  }
  ASSERT_TRUE(net_.JoinOneRoom());
  const std::vector<TargetCase> cases = {
      {"others reliable", NetReceivers::kOthers, {}, true, {1, 2}},
      {"others unreliable", NetReceivers::kOthers, {}, false, {1, 2}},
      {"all reliable", NetReceivers::kAll, {}, true, {0, 1, 2}},
      {"all unreliable", NetReceivers::kAll, {}, false, {0, 1, 2}},
      {"one target", NetReceivers::kTargets, {3}, true, {2}},
      {"targets with a stranger and a repeat", NetReceivers::kTargets, {2, 99, 2}, false, {1}},
      {"only strangers", NetReceivers::kTargets, {42, 99}, true, {}},
  };
  uint8_t code = 10;
  for (const TargetCase& c : cases) {
    // A fresh code for each row, 11 to 17, so that every count starts at zero and late events of
    // an earlier row cannot be mistaken for this one.
    ++code;
    RaiseEventOptions options{c.receivers, c.targets, c.reliable};
    ASSERT_TRUE(net_.clients[0]->client.RaiseEvent(
        code, Value(net::Value::Array{Value(int32_t{77}), Value(1.5f)}), options));
    // The result is not checked here because the loop below fails with the row's name and the
    // client. With nobody expected the condition holds at once, and only the pump after it gives a
    // stray event its chance.
    net_.PumpUntil([&] {
      for (int i : c.expect_at) {
        if (net_.clients[static_cast<size_t>(i)]->EventsWithCode(code) == 0) {
          return false;
        }
      }
      return true;
    });
    // Time for anything that should not come to come.
    net_.PumpFor(0.05);
    for (int i = 0; i < 3; ++i) {
      const TestClient& client = *net_.clients[static_cast<size_t>(i)];
      const bool expected =
          std::find(c.expect_at.begin(), c.expect_at.end(), i) != c.expect_at.end();
      // The count must be one, not at least one: in the row with targets 2, 99 and 2 a second copy
      // for the repeated actor would fail here.
      ASSERT_EQ(client.EventsWithCode(code), expected ? 1u : 0u) << c.name << " at client " << i;
      if (expected) {
        EXPECT_EQ(client.events.back().sender, 1) << c.name;
        EXPECT_EQ(client.events.back().payload.At(1).AsFloat(), 1.5f);
      }
    }
  }
}

// Two clients send 60 events each in turn, under different codes. Code 130 is limited and only 10
// of its events get through, while all 60 of 131 must arrive in order, so the limit on one
// sender's code must not hold up the other's.
TEST_F(RoomServiceTest, ReliableEventsArriveInOrderPerSender) {
  for (int i = 0; i < 3; ++i) {
    net_.AddClient();
  }
  ASSERT_TRUE(net_.JoinOneRoom());
  constexpr int kCount = 60;
  for (int i = 0; i < kCount; ++i) {
    net_.clients[0]->client.RaiseEvent(
        130, Value(net::Value::Array{Value(int32_t{0}), Value(int32_t{i})}),
        {NetReceivers::kAll, {}, true});
    net_.clients[1]->client.RaiseEvent(131, Value(net::Value::Array{Value(int32_t{i})}),
                                       {NetReceivers::kAll, {}, true});
    // Pumping after every tenth round spreads the sends over six batches.
    if (i % 10 == 9) {
      net_.Pump();
    }
  }
  TestClient& observer = *net_.clients[2];
  // Equality on both counts, so an eleventh event 130 seen before the last 131 would fail the
  // wait.
  ASSERT_TRUE(net_.PumpUntil([&] {
    return observer.EventsWithCode(131) == kCount && observer.EventsWithCode(130) == 10;
  }));
  std::vector<int> from_b;
  for (const NetEvent& e : observer.events) {
    if (e.code == 131) {
      from_b.push_back(e.payload.At(0).AsInt());
    }
  }
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(from_b[static_cast<size_t>(i)], i);
  }
  EXPECT_TRUE(capture_.Contains("event 130 over its rate")) << "130 is capped per second";
}

// Three recorders change the list of callback targets while OnJoinedRoom is being dispatched. Who
// then hears the next event, the entry of b, shows when each change took effect.
TEST_F(RoomServiceTest, CallbackTargetsChangedDuringDispatchTakeEffectAfterIt) {
  // Notes what it is told and can add another target or remove itself from inside a callback. Both
  // are done twice to show that repeating them changes nothing.
  struct Recorder : RoomCallbacks {
    RoomClient* client = nullptr;
    Recorder* to_add = nullptr;
    bool remove_self = false;
    std::vector<std::string> seen;
    void OnJoinedRoom() override {
      seen.push_back("joined");
      if (to_add) {
        client->AddCallbackTarget(to_add);
        client->AddCallbackTarget(to_add);
      }
      if (remove_self) {
        client->RemoveCallbackTarget(this);
        client->RemoveCallbackTarget(this);
      }
    }
    void OnPlayerEnteredRoom(const NetPlayer&) override { seen.push_back("entered"); }
  };
  TestClient& a = net_.AddClient();
  TestClient& b = net_.AddClient();
  Recorder adder, added, leaver;
  adder.client = leaver.client = &a.client;
  adder.to_add = &added;
  leaver.remove_self = true;
  a.client.AddCallbackTarget(&adder);
  a.client.AddCallbackTarget(&leaver);
  // Registered a second time on purpose; it must still be called only once.
  a.client.AddCallbackTarget(&leaver);
  ASSERT_TRUE(net_.ConnectAll());
  a.client.CreateRoom("cb", {}, kLobby);
  ASSERT_TRUE(net_.PumpUntil([&] { return a.client.InRoom(); }));
  // The join of b causes the dispatch that follows the changes made in OnJoinedRoom.
  b.client.JoinRoom("cb");
  ASSERT_TRUE(net_.PumpUntil([&] { return !a.entered.empty(); }));

  EXPECT_EQ(adder.seen, (std::vector<std::string>{"joined", "entered"}));
  EXPECT_EQ(added.seen, std::vector<std::string>{"entered"})
      << "added inside a callback: from the next dispatch";
  EXPECT_EQ(leaver.seen, std::vector<std::string>{"joined"})
      << "registered twice, called once, removed for good";
  // The recorders are locals and the client belongs to the fixture, which outlives them, so their
  // pointers have to be taken out here. The leaver has already removed itself.
  a.client.RemoveCallbackTarget(&adder);
  a.client.RemoveCallbackTarget(&added);
}

// Both clients use the same application and region and differ only in version, so the version
// alone must keep the room out of reach.
TEST_F(RoomServiceTest, ApplicationsAndVersionsNeverMeet) {
  TestClient& a = net_.AddClient();
  TestClient& b = net_.AddClient();
  ASSERT_TRUE(a.client.Connect(net_.Settings("eu")));
  AppSettings other = net_.Settings("eu");
  other.app_version = "2.0";
  ASSERT_TRUE(b.client.Connect(other));
  ASSERT_TRUE(net_.PumpUntil(
      [&] { return a.client.IsConnectedAndReady() && b.client.IsConnectedAndReady(); }));
  a.client.CreateRoom("shared-name", {}, kLobby);
  ASSERT_TRUE(net_.PumpUntil([&] { return a.client.InRoom(); }));
  // The name is the right one, yet the answer is that no such room exists, so b cannot tell that
  // the name is in use elsewhere.
  b.client.JoinRoom("shared-name");
  ASSERT_TRUE(net_.PumpUntil([&] { return !b.failures.empty(); }));
  EXPECT_EQ(b.failures.back(), static_cast<int16_t>(ErrorCode::kGameDoesNotExist));
}

// Needs a list of allowed applications in the config and so builds its own loopback in place of
// the fixture.
TEST(RoomServiceAppTest, UnknownApplicationIsRefusedWithItsCause) {
  LogCapture capture;
  ServerConfig config = Loopback::DefaultConfig();
  config.allowed_app_ids = {kAppId};
  Loopback net(config);
  TestClient& stranger = net.AddClient();
  AppSettings settings = net.Settings();
  settings.app_id = "someone-else";
  ASSERT_TRUE(stranger.client.Connect(settings));
  ASSERT_TRUE(net.PumpUntil([&] { return stranger.cause.has_value(); }));
  EXPECT_EQ(*stranger.cause, DisconnectCause::kInvalidApplication);
  // The refused id must stay out of the log too, not only the accepted one.
  EXPECT_FALSE(capture.Contains("someone-else"));
}

}  // namespace
}  // namespace kestrel::rooms::test

namespace kestrel::rooms::test {
namespace {

// Two server groups stand for two processes: one runs only the region "asia", the other only a
// name server that lists it. The client knows just the name server and must still reach the
// region.
TEST(RoomServiceRolesTest, ANameServerProcessListsRegionsRunByAnotherProcess) {
  LogCapture capture;
  ServerConfig region_config = Loopback::DefaultConfig();
  // With the name server off its port is reported as 0.
  region_config.run_name_server = false;
  region_config.regions = {{"asia", 0}};
  RoomServerGroup region_only(region_config);
  ASSERT_TRUE(region_only.Start());
  EXPECT_EQ(region_only.NameServerPort(), 0);

  ServerConfig name_config = Loopback::DefaultConfig();
  name_config.regions.clear();
  // Read after the region group has started, so that the list describes servers that are already
  // running.
  name_config.remote_regions = region_only.Regions();
  Loopback names(name_config);
  TestClient& client = names.AddClient();
  ASSERT_TRUE(client.client.Connect(names.Settings()));
  ASSERT_TRUE(names.PumpUntil([&] {
    // The loopback pumps its own group only. The region group is served from inside the condition,
    // and without this call the client would never get an answer from the region.
    region_only.Service(0);
    return client.client.IsConnectedAndReady();
  }));
  EXPECT_EQ(client.regions, "asia");
  EXPECT_EQ(client.client.CurrentRegion(), "asia");
}

}  // namespace
}  // namespace kestrel::rooms::test

namespace kestrel::rooms::test {
namespace {

// Seven members store 3 strings of 250 characters each, 5250 characters in all, before the eighth
// joins. The newcomer must receive all of it as part of entering the room.
TEST(RoomSnapshotTest, ANewcomerGetsAFullRoomWhoseMembersHoldLargeProperties) {
  LogCapture capture;
  Loopback net;
  for (int i = 0; i < 8; ++i) {
    net.AddClient();
  }
  ASSERT_TRUE(net.ConnectAll());
  TestClient& first = *net.clients[0];
  first.client.CreateRoom("heavy", {}, kLobby);
  ASSERT_TRUE(net.PumpUntil([&] { return first.client.InRoom(); }));
  NetProperties heavy;
  for (int i = 0; i < 3; ++i) {
    heavy["s" + std::to_string(i)] = net::Value(std::string(250, 'x'));
  }
  // Stops one short of the end: the last client joins only after the others have stored their
  // properties.
  for (size_t i = 0; i + 1 < net.clients.size(); ++i) {
    TestClient& client = *net.clients[i];
    // The first client created the room and is already in it.
    if (!client.client.InRoom()) {
      client.client.JoinRoom("heavy");
      ASSERT_TRUE(net.PumpUntil([&] { return client.client.InRoom(); })) << i;
    }
    ASSERT_TRUE(client.client.SetLocalPlayerProperties(heavy));
    // Waits for the writer's own change to come back, which shows that the server has accepted it
    // before the next client joins.
    ASSERT_TRUE(net.PumpUntil([&] { return !client.player_changes.empty(); }));
  }
  TestClient& last = *net.clients.back();
  last.client.JoinRoom("heavy");
  ASSERT_TRUE(net.PumpUntil([&] { return last.client.InRoom(); }));
  ASSERT_EQ(last.client.CurrentRoom()->PlayerCount(), 8u);
  // The members joined one at a time, so actor 7 is the seventh client and the last to write; its
  // properties would be the first to go missing from a snapshot cut short.
  EXPECT_EQ(last.client.CurrentRoom()->Player(7)->properties, heavy);
}

}  // namespace
}  // namespace kestrel::rooms::test
