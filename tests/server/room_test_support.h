#pragma once
// Loopback fixtures for the room service tests: a server group on free ports, clients that record
// their callbacks, a raw peer that speaks the wire protocol directly to try what the client API
// never sends, and a pump that services everything in one thread. Server, clients and raw peers
// share one manual clock: each pump is a millisecond, and PumpFor moves time on quickly, so
// timeouts are crossed without waiting while every datagram still goes through real sockets.

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/protocol/handshake.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/messages.h"
#include "platform/net/protocol/net_clock.h"
#include "platform/net/room_client.h"
#include "server/room_server_group.h"

namespace kestrel::rooms::test {

inline constexpr char kAppId[] = "kestrel-test";
inline constexpr char kAppVersion[] = "1.0";
inline constexpr char kLobby[] = "myLobby";

// Records what the client reports.
class TestClient : public RoomCallbacks {
 public:
  explicit TestClient(const net::NetClock& clock) : client(clock) {
    client.AddCallbackTarget(this);
  }
  ~TestClient() override { client.RemoveCallbackTarget(this); }

  void OnConnected() override { calls.push_back("Connected"); }
  void OnConnectedToMaster() override { calls.push_back("ConnectedToMaster"); }
  void OnDisconnected(DisconnectCause c) override {
    calls.push_back("Disconnected");
    cause = c;
  }
  void OnRegionListReceived(const std::string& list) override { regions = list; }
  void OnCreatedRoom() override { calls.push_back("CreatedRoom"); }
  void OnJoinedRoom() override { calls.push_back("JoinedRoom"); }
  void OnCreateRoomFailed(int16_t code, const std::string&) override { failures.push_back(code); }
  void OnJoinRoomFailed(int16_t code, const std::string&) override { failures.push_back(code); }
  void OnJoinRandomFailed(int16_t code, const std::string&) override {
    failures.push_back(code);
    if (create_on_random_failure) {
      client.CreateRoom("", net::RoomOptions{}, kLobby);
    }
  }
  void OnLeftRoom() override { calls.push_back("LeftRoom"); }
  void OnPlayerEnteredRoom(const NetPlayer& p) override { entered.push_back(p.actor); }
  void OnPlayerLeftRoom(const NetPlayer& p) override { left.push_back(p.actor); }
  void OnRoomPropertiesUpdate(const NetProperties& changed) override {
    room_changes.push_back(changed);
  }
  void OnPlayerPropertiesUpdate(const NetPlayer& p, const NetProperties& changed) override {
    player_changes.push_back({p.actor, changed});
  }
  void OnMasterClientSwitched(const NetPlayer& p) override { masters.push_back(p.actor); }
  void OnOperationRefused(int16_t code, const std::string&) override { refusals.push_back(code); }
  void OnEvent(const NetEvent& e) override { events.push_back(e); }

  int32_t Actor() const { return client.LocalPlayer().actor; }
  size_t EventsWithCode(uint8_t code) const {
    size_t n = 0;
    for (const NetEvent& e : events) {
      n += e.code == code;
    }
    return n;
  }

  RoomClient client;
  bool paused = false;
  bool create_on_random_failure = false;
  std::vector<std::string> calls;
  std::optional<DisconnectCause> cause;
  std::string regions;
  std::vector<int16_t> failures;
  std::vector<int16_t> refusals;
  std::vector<int32_t> entered;
  std::vector<int32_t> left;
  std::vector<int32_t> masters;
  std::vector<NetProperties> room_changes;
  std::vector<std::pair<int32_t, NetProperties>> player_changes;
  std::vector<NetEvent> events;
};

// A peer that speaks the protocol by hand: the cookie handshake, then any frame at all.
class RawPeer {
 public:
  explicit RawPeer(const net::NetClock& clock);
  ~RawPeer();
  // Connects to 127.0.0.1:port; with_cookie false sends a plain ENet connect.
  void Start(uint16_t port, bool with_cookie = true);
  void SendFrame(const std::vector<uint8_t>& frame, bool reliable = true);
  void Send(const net::Message& message, bool reliable = true) {
    SendFrame(net::Encode(message), reliable);
  }
  // Services the host once; records connect, messages and disconnect. Pings the server each
  // second of the clock, as the client does, so only the protocol decides how long it stays.
  void Pump();

  bool connected = false;
  bool disconnected = false;
  uint32_t disconnect_data = 0;
  std::vector<net::Message> received;

  template <typename T>
  const T* Last() const {
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (const T* m = std::get_if<T>(&*it)) {
        return m;
      }
    }
    return nullptr;
  }

 private:
  const net::NetClock& clock_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  ENetAddress address_{};
  bool want_cookie_ = false;
  double next_request_ = 0;
  double last_ping_ = 0;
};

// Drops, duplicates and reorders UDP datagrams between one client and one server port.
class FaultyRelay {
 public:
  FaultyRelay(uint16_t server_port, double loss, double duplicate, double reorder, uint32_t seed);
  ~FaultyRelay();
  uint16_t Port() const { return port_; }
  void Pump();
  size_t dropped = 0;
  size_t duplicated = 0;
  size_t reordered = 0;

 private:
  struct Held {
    bool to_server;
    std::vector<uint8_t> bytes;
    int release_after;
  };
  void Forward(bool to_server, const std::vector<uint8_t>& bytes);
  void Deliver(bool to_server, const std::vector<uint8_t>& bytes);

  int downstream_ = -1;
  int upstream_ = -1;
  uint16_t port_ = 0;
  uint16_t server_port_ = 0;
  bool have_client_ = false;
  std::vector<uint8_t> client_address_;
  double loss_, duplicate_, reorder_;
  uint64_t rng_;
  std::vector<Held> held_;
};

class Loopback {
 public:
  static ServerConfig DefaultConfig();
  explicit Loopback(ServerConfig config = DefaultConfig());

  AppSettings Settings(const std::string& fixed_region = "") const;
  AppSettings DirectSettings(size_t region_index) const;
  uint16_t RegionPort(size_t index) const;

  TestClient& AddClient();
  RawPeer& AddRaw();
  FaultyRelay& AddRelay(uint16_t port, uint32_t seed);

  // Moves the clock on by a millisecond and services server, relays and every unpaused client
  // once.
  void Pump();
  // Pumps until pred holds or seconds of the clock pass; answers pred's last value.
  bool PumpUntil(const std::function<bool()>& pred, double seconds = 5.0);
  // Moves the clock on by `seconds` in steps of at most 50 ms, servicing everything after each.
  void PumpFor(double seconds);
  // Connects through the name server to the first region (or the given one).
  bool ConnectAll(const std::string& region = "eu");
  // Connects and puts every client into one room created by the first.
  bool JoinOneRoom(const std::string& name = "Room_1", uint8_t max_players = 8);

  net::ManualClock clock;
  RoomServerGroup server;
  // While set, the server is not serviced, as if its machine had gone away.
  bool server_paused = false;
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<std::unique_ptr<RawPeer>> raws;
  std::vector<std::unique_ptr<FaultyRelay>> relays;

 private:
  void ServiceAll();
};

}  // namespace kestrel::rooms::test
