#pragma once
// One ENet host of the room server with the parts every role shares: the connection gate, the
// peer and size caps, per-session message and byte rates, the hello deadline, decoding of every
// frame, silence detection, and sending. A role (name server, region) derives and handles the
// decoded messages. All time is read from the clock of the host's config. Not thread-safe: one
// thread services a host.

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/protocol/messages.h"
#include "server/connection_gate.h"
#include "server/server_config.h"
#include "server/token_bucket.h"

namespace kestrel::rooms {

struct Session {
  uint32_t id = 0;
  ENetPeer* peer = nullptr;
  double connected_at = 0.0;
  // Last datagram of the peer, whatever it carried; ENet's own pings keep it fresh.
  double last_heard = 0.0;
  // Start of the current stretch outside any room; region sessions must join within a limit.
  double roomless_since = 0.0;
  bool hello_done = false;
  bool closing = false;
  std::string app_key;  // application id and version: sessions of other apps never meet
  std::string nickname;
  std::string lobby;
  std::string room_key;  // empty outside a room
  int32_t actor = 0;
  net::Properties properties;
  TokenBucket messages;
  TokenBucket bytes;
  size_t rate_drops = 0;
  size_t refusals = 0;  // only the first few are logged
  std::map<uint8_t, TokenBucket> event_rates;
};

class ServerHost {
 public:
  ServerHost(std::string tag, const ServerConfig& config);
  virtual ~ServerHost();
  ServerHost(const ServerHost&) = delete;
  ServerHost& operator=(const ServerHost&) = delete;

  // Binds host:port (port 0 picks a free one). False, with a log line, when binding fails.
  bool Start(const std::string& bind_host, uint16_t port);
  uint16_t Port() const { return port_; }
  ENetSocket Socket() const;
  // Handles waiting network events, at most a fixed budget per call, and the session deadlines;
  // returns the events handled.
  int Poll();
  static constexpr int kMaxEventsPerPoll = 4096;
  // Counters may be read from another thread while the host runs.
  size_t SessionCount() const { return session_count_.load(std::memory_order_relaxed); }
  uint64_t DroppedConnects() const { return gate_.dropped_connects(); }

  double Now() const { return clock_.Now(); }

 protected:
  virtual void OnMessage(Session& session, net::Message& message) = 0;
  // The session is gone or closing; leave rooms here. Called exactly once per session.
  virtual void OnSessionEnded(Session& session) = 0;
  virtual void CheckDeadlines(Session& session, double now) = 0;

  void Send(Session& session, const net::Message& message, bool reliable = true);
  // One encoded packet shared by every receiver.
  void SendToAll(const std::vector<Session*>& receivers, const net::Message& message,
                 bool reliable);
  void Close(Session& session, net::DisconnectCause cause);
  // A session enters a room, or is outside any room from now on (the start of its grace).
  void MarkInRoom(Session& session);
  void MarkRoomless(Session& session);
  Session* FindSession(uint32_t id);
  const ServerLimits& Limits() const { return limits_; }
  const std::string& Tag() const { return tag_; }

 private:
  void HandleConnect(ENetPeer* peer);
  void HandleReceive(ENetPeer* peer, ENetPacket* packet);
  void HandleDisconnect(ENetPeer* peer, bool timed_out);
  void EndSession(Session& session);
  // Ends the session and frees its peer at once, telling the peer `cause`.
  void Drop(Session& session, net::DisconnectCause cause);
  void Forget(uint32_t id);
  void CheckSessions(double now);
  // A connect with a valid cookie is about to reach ENet: on a full host, the oldest session
  // outside a room gives way, unless ENet would refuse the connect anyway.
  void MakeRoomFor(ENetHost& host, const ENetAddress& from, uint32_t connect_id);
  // Drops the session outside a room longest, other than `keep`; false when there is none.
  bool GiveWay(const Session* keep);

  std::string tag_;
  ServerLimits limits_;
  const net::NetClock& clock_;
  ConnectionGate gate_;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  uint32_t next_session_id_ = 1;
  std::map<uint32_t, Session> sessions_;
  // Sessions outside any room, oldest first: (roomless_since, id).
  std::set<std::pair<double, uint32_t>> roomless_;
  std::atomic<size_t> session_count_{0};
  double last_deadline_check_ = 0.0;
};

}  // namespace kestrel::rooms
