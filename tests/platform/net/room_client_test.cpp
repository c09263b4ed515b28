// The client's behaviour that needs no server: refused calls, local disconnects and failed
// connects. Time is a manual clock, so a connect timeout passes when the test says so.

#include "platform/net/room_client.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace kestrel {
namespace {

// Fills in the settings that these tests need. The timeout is in seconds and compares with the
// clock handed to the client.
AppSettings Settings(const std::string& name_server, double connect_timeout_s = 5.0) {
  AppSettings settings;
  settings.app_id = "a";
  settings.app_version = "1";
  settings.name_server = name_server;
  settings.connect_timeout_s = connect_timeout_s;
  return settings;
}

// Records the causes in order of arrival, so a test can see both which cause was reported and how
// often. The client is given a raw pointer to it, so the recorder must be removed before it is
// destroyed.
struct Recorder : RoomCallbacks {
  std::vector<DisconnectCause> causes;
  int connected = 0;
  void OnDisconnected(DisconnectCause cause) override { causes.push_back(cause); }
  void OnConnected() override { ++connected; }
};

TEST(RoomClientTest, RefusesUnusableAddressesAndOperationsOutsideTheirState) {
  LogCapture capture;
  RoomClient client;
  AppSettings settings = Settings("no-port");
  EXPECT_FALSE(client.Connect(settings));
  // The port is numeric but above 65535, the highest port there is.
  settings.name_server = "127.0.0.1:99999";
  EXPECT_FALSE(client.Connect(settings));
  EXPECT_EQ(client.State(), ClientState::kDisconnected);
  EXPECT_FALSE(client.JoinRandomRoom("myLobby"));
  EXPECT_FALSE(client.RaiseEvent(1, NetValue(int32_t{1}), {}));
  EXPECT_FALSE(client.SetLocalPlayerProperties({}));
  EXPECT_FALSE(client.LeaveRoom());
  EXPECT_EQ(client.CurrentRoom(), nullptr);
  // Outside a room the local player still exists, with actor -1 as its mark, whereas CurrentRoom
  // is null and must be checked before use.
  EXPECT_EQ(client.LocalPlayer().actor, -1);
  EXPECT_TRUE(client.LocalPlayer().is_local);
  EXPECT_FALSE(client.DispatchIncoming());
}

TEST(RoomClientTest, AServerThatNeverAnswersEndsInAConnectFailure) {
  LogCapture capture;
  net::ManualClock clock;
  RoomClient client(clock);
  Recorder recorder;
  client.AddCallbackTarget(&recorder);
  // A port nobody listens on: cookie requests go unanswered.
  const AppSettings settings = Settings("127.0.0.1:9", 0.3);
  ASSERT_TRUE(client.Connect(settings));
  EXPECT_EQ(client.State(), ClientState::kConnectingToNameServer);
  // A second Connect is refused while the first is still in progress.
  EXPECT_FALSE(client.Connect(settings));
  // 29 steps of 0.01 s reach 0.29 s, just below the timeout of 0.3 s. The later step of 0.02 s
  // makes 0.31 s, which passes it without depending on rounding at the exact limit.
  for (int i = 0; i < 29; ++i) {
    clock.Advance(0.01);
    client.Service();
  }
  EXPECT_TRUE(recorder.causes.empty()) << "still within the connect timeout";
  EXPECT_EQ(client.State(), ClientState::kConnectingToNameServer);
  clock.Advance(0.02);
  // Moving the clock changes nothing by itself; the timeout is noticed and reported during
  // Service.
  client.Service();
  ASSERT_EQ(recorder.causes.size(), 1u);
  EXPECT_EQ(recorder.causes[0], DisconnectCause::kConnectFailed);
  EXPECT_EQ(recorder.connected, 0);
  EXPECT_EQ(client.State(), ClientState::kDisconnected);
  // The recorder is declared after the client and so destroyed before it; removal keeps the client
  // from holding a dangling pointer.
  client.RemoveCallbackTarget(&recorder);
}

TEST(RoomClientTest, DisconnectIsLocalAtOnceAndReportedInTheNextDispatch) {
  LogCapture capture;
  RoomClient client;
  Recorder first;
  Recorder second;
  client.AddCallbackTarget(&first);
  // Adding the same target again must not register it twice, or one disconnect would be reported
  // to it twice.
  client.AddCallbackTarget(&first);
  const AppSettings settings = Settings("127.0.0.1:9");
  ASSERT_TRUE(client.Connect(settings));
  client.Disconnect();
  EXPECT_EQ(client.State(), ClientState::kDisconnected);
  // Disconnect only changes the state; the callback waits for Service, so it does not run inside
  // the caller's own call.
  EXPECT_TRUE(first.causes.empty());
  client.Disconnect();
  // This target joins after the disconnect and leaves before the dispatch, so the pending report
  // must not reach it.
  client.AddCallbackTarget(&second);
  client.RemoveCallbackTarget(&second);
  client.Service();
  EXPECT_EQ(first.causes, std::vector<DisconnectCause>{DisconnectCause::kClientDisconnect})
      << "once, not twice";
  EXPECT_TRUE(second.causes.empty());
  EXPECT_STREQ(net::DisconnectCauseName(DisconnectCause::kTimeout), "Timeout");
  client.RemoveCallbackTarget(&first);
}

TEST(RoomClientTest, NicknamesAreCleanedBeforeTheyLeave) {
  RoomClient client;
  std::string typed(500, 'n');
  // The newline lies within the first 24 characters, so the order of steps shows: cleaning before
  // cutting leaves 24 letters, cutting first would leave 23.
  typed[3] = '\n';
  client.SetNickName(typed);
  EXPECT_EQ(client.NickName(), std::string(24, 'n'));
}

}  // namespace
}  // namespace kestrel
