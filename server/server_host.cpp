/*
 * Runs one ENet host and keeps a Session for its connected peers, handing decoded messages to the
 * derived role. Poll drives it: the gate yields events, the handlers find the Session through the
 * id kept in the peer, and CheckSessions then applies the deadlines. Sessions live in sessions_,
 * and those outside a room are also in roomless_, ordered so that the longest waiting one gives
 * way first. Except at destruction, a session ends through EndSession, which tells the role once,
 * and its record goes in Forget, either at once or when ENet reports the disconnect.
 */
#include "server/server_host.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/core/log.h"
#include "platform/net/protocol/limits.h"

namespace kestrel::rooms {
namespace {

constexpr size_t kMaxWaitingBytes = 64 * 1024;
// In seconds. Walking the whole session map on each poll would be wasteful, so a deadline may be
// noticed about this much late.
constexpr double kDeadlineCheckInterval = 0.1;

// The data pointer holds the id itself, not an address. A peer with null data gives 0, which is
// below the first id handed out, so FindSession finds nothing for it.
uint32_t SessionIdOf(const ENetPeer* peer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
}

}  // namespace

ServerHost::ServerHost(std::string tag, const ServerConfig& config)
    : tag_(std::move(tag)), limits_(config.limits), clock_(config.Clock()), gate_(clock_) {
  // ENet is initialised per process, while one process may run several hosts.
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
}

ServerHost::~ServerHost() {
  if (host_) {
    // EndSession is not used here: the derived role is already destroyed at this point, so its
    // OnSessionEnded can no longer be called.
    for (auto& [id, session] : sessions_) {
      enet_peer_disconnect_now(session.peer,
                               static_cast<uint32_t>(net::DisconnectCause::kServerShutdown));
    }
    enet_host_destroy(host_);
  }
}

bool ServerHost::Start(const std::string& bind_host, uint16_t port) {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, bind_host.c_str()) != 0) {
    Log::Error("[Rooms] {0}: bad bind address {1}", tag_, bind_host);
    return false;
  }
  address.port = port;
  // ENet refuses to create a host with more peers than this constant, so a larger configured
  // figure is cut instead of failing.
  const size_t peers = std::min<size_t>(limits_.max_peers, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  host_ = enet_host_create(&address, peers, net::kChannelCount, 0, 0);
  if (!host_) {
    Log::Error("[Rooms] {0}: cannot bind {1}:{2}", tag_, bind_host, port);
    return false;
  }
  // ENet applies one limit to both directions: room snapshots need the larger one, and client
  // messages over kMaxMessageBytes close the session in HandleReceive.
  host_->maximumPacketSize = net::kMaxServerMessageBytes;
  host_->maximumWaitingData = kMaxWaitingBytes;
  host_->duplicatePeers = limits_.peers_per_address;
  gate_.Attach(host_,
               {.heard =
                    [this](ENetPeer& peer) {
                      if (Session* session = FindSession(SessionIdOf(&peer))) {
                        session->last_heard = Now();
                      }
                    },
                .admitting = [this](ENetHost& host, const ENetAddress& from,
                                    uint32_t connect_id) { MakeRoomFor(host, from, connect_id); }});
  // With port 0 the system chooses the port, so the real one is read back from the socket.
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  Log::Info("[Rooms] {0} listening on {1}:{2}", tag_, bind_host, port_);
  return true;
}

ENetSocket ServerHost::Socket() const {
  return host_ ? host_->socket : ENET_SOCKET_NULL;
}

int ServerHost::Poll() {
  if (!host_) {
    return 0;
  }
  int handled = 0;
  ENetEvent event{};
  // Bounded, so that deadlines and the other roles of the process get their turn under load.
  while (handled < kMaxEventsPerPoll && gate_.Service(host_, &event, 0) > 0) {
    ++handled;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        HandleConnect(event.peer);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        HandleReceive(event.peer, event.packet);
        // ENet gives the received packet to the caller, so it is freed here whatever HandleReceive
        // decided.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        // ENet reports its own timeouts with data 0. The flag decides nothing but a log line.
        HandleDisconnect(event.peer, event.data == 0);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  // Deadlines come after the events, so a hello handled above counts before its session is judged.
  const double now = Now();
  if (now - last_deadline_check_ >= kDeadlineCheckInterval) {
    last_deadline_check_ = now;
    CheckSessions(now);
  }
  return handled;
}

void ServerHost::CheckSessions(double now) {
  const double silence_limit = limits_.peer_timeout_max_ms / 1000.0;
  std::vector<uint32_t> silent;
  for (auto& [id, session] : sessions_) {
    if (session.closing) {
      continue;
    }
    // Silence is tested first because a silent peer needs Drop; Close would wait for a peer that
    // no longer answers. Drop erases from sessions_, which would break this loop, so the ids are
    // collected and dropped after it.
    if (now - session.last_heard > silence_limit) {
      silent.push_back(id);
      continue;
    }
    if (!session.hello_done && now - session.connected_at > limits_.hello_timeout_s) {
      Log::Info("[Rooms] {0}: session {1} sent no hello in time", tag_, session.id);
      Close(session, net::DisconnectCause::kJoinTimeout);
      continue;
    }
    CheckDeadlines(session, now);
  }
  for (uint32_t id : silent) {
    Log::Info("[Rooms] {0}: session {1} timed out", tag_, id);
    Drop(*FindSession(id), net::DisconnectCause::kTimeout);
  }
}

void ServerHost::Drop(Session& session, net::DisconnectCause cause) {
  // Copied because Forget destroys the session while the id is still needed.
  const uint32_t id = session.id;
  EndSession(session);
  session.peer->data = nullptr;
  // This call raises no disconnect event later, which is why the record has to be forgotten right
  // here.
  enet_peer_disconnect_now(session.peer, static_cast<uint32_t>(cause));
  Forget(id);
}

void ServerHost::Forget(uint32_t id) {
  const auto it = sessions_.find(id);
  if (it == sessions_.end()) {
    return;
  }
  // The key is built from the record, so this must precede its erasure. For a session in a room
  // the key is absent and nothing happens.
  roomless_.erase({it->second.roomless_since, id});
  sessions_.erase(it);
  session_count_ = sessions_.size();
}

void ServerHost::MarkInRoom(Session& session) {
  roomless_.erase({session.roomless_since, session.id});
}

void ServerHost::MarkRoomless(Session& session) {
  // The old entry is removed before roomless_since changes; afterwards its key could not be
  // rebuilt and a stale entry would stay.
  roomless_.erase({session.roomless_since, session.id});
  session.roomless_since = Now();
  roomless_.insert({session.roomless_since, session.id});
  // A session on its way out does not push others out.
  while (!session.closing &&
         roomless_.size() > std::max<size_t>(1, limits_.max_roomless_sessions)) {
    // With a limit of 1000, the 1001st entry makes the oldest other session go. The new one is
    // passed as the one to keep.
    if (!GiveWay(&session)) {
      break;
    }
  }
}

bool ServerHost::GiveWay(const Session* keep) {
  for (const auto& [since, id] : roomless_) {
    Session* oldest = FindSession(id);
    if (oldest && oldest != keep) {
      Log::Info("[Rooms] {0}: session {1} outside any room gave way to a new client", tag_, id);
      Drop(*oldest, net::DisconnectCause::kJoinTimeout);
      // Returning at once matters, since Drop has erased the entry the loop stands on.
      return true;
    }
  }
  return false;
}

void ServerHost::MakeRoomFor(ENetHost& host, const ENetAddress& from, uint32_t connect_id) {
  // The same tests ENet applies when it takes a connect.
  size_t from_address = 0;
  for (size_t i = 0; i < host.peerCount; ++i) {
    const ENetPeer& peer = host.peers[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
      return;  // a free peer
    }
    if (peer.state != ENET_PEER_STATE_CONNECTING && peer.address.host == from.host) {
      if (peer.address.port == from.port && peer.connectID == connect_id) {
        return;  // a repeat of a connect ENet has taken already
      }
      ++from_address;
    }
  }
  // When the address already holds its full share, ENet will refuse the connect, so nobody is
  // dropped for it.
  if (from_address < host.duplicatePeers) {
    GiveWay(nullptr);
  }
}

void ServerHost::HandleConnect(ENetPeer* peer) {
  const uint32_t id = next_session_id_++;
  peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  enet_peer_timeout(peer, 0, limits_.peer_timeout_min_ms, limits_.peer_timeout_max_ms);
  const double now = Now();
  Session& session = sessions_[id];
  session_count_ = sessions_.size();
  session.id = id;
  session.peer = peer;
  session.connected_at = now;
  session.last_heard = now;
  session.messages = TokenBucket(limits_.messages_per_second, limits_.message_burst, now);
  session.bytes = TokenBucket(limits_.bytes_per_second, limits_.byte_burst, now);
  // Must come after id is set, because the id is part of the key in roomless_.
  MarkRoomless(session);
}

void ServerHost::HandleReceive(ENetPeer* peer, ENetPacket* packet) {
  Session* session = FindSession(SessionIdOf(peer));
  if (!session || session->closing) {
    return;
  }
  const double now = Now();
  // The message token is taken first, so a message refused for its bytes has still used one.
  if (!session->messages.Take(1.0, now) ||
      !session->bytes.Take(static_cast<double>(packet->dataLength), now)) {
    if (session->rate_drops++ == 0) {
      Log::Warning("[Rooms] {0}: session {1} over its message rate, dropping", tag_, session->id);
    }
    // With the default of 200, the 201st dropped message closes the session.
    if (session->rate_drops > limits_.rate_drops_before_kick) {
      Log::Warning("[Rooms] {0}: session {1} closed for flooding", tag_, session->id);
      Close(*session, net::DisconnectCause::kRateLimited);
    }
    return;
  }
  std::optional<net::Message> message;
  if (packet->dataLength <= net::kMaxMessageBytes) {
    message = net::Decode(std::span<const uint8_t>(packet->data, packet->dataLength));
  }
  if (!message) {
    Log::Warning("[Rooms] {0}: session {1} sent a malformed message ({2} bytes)", tag_, session->id,
                 packet->dataLength);
    Close(*session, net::DisconnectCause::kProtocolError);
    return;
  }
  OnMessage(*session, *message);
}

void ServerHost::HandleDisconnect(ENetPeer* peer, bool timed_out) {
  const uint32_t id = SessionIdOf(peer);
  Session* session = FindSession(id);
  if (!session) {
    return;
  }
  if (timed_out && !session->closing) {
    Log::Info("[Rooms] {0}: session {1} timed out", tag_, id);
  }
  EndSession(*session);
  Forget(id);
}

void ServerHost::EndSession(Session& session) {
  if (!session.closing) {
    // Set before the callback, so that a Close or Send from within it finds the session already
    // ended.
    session.closing = true;
    OnSessionEnded(session);
  }
}

void ServerHost::Send(Session& session, const net::Message& message, bool reliable) {
  SendToAll({&session}, message, reliable);
}

void ServerHost::SendToAll(const std::vector<Session*>& receivers, const net::Message& message,
                           bool reliable) {
  const std::vector<uint8_t> bytes = net::Encode(message);
  if (bytes.empty()) {
    Log::Error("[Rooms] {0}: a message of type {1} breaks the protocol's limits, not sent", tag_,
               message.index());
    return;
  }
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) {
    return;
  }
  const uint8_t channel = reliable ? net::kReliableChannel : net::kUnreliableChannel;
  for (Session* receiver : receivers) {
    if (receiver && !receiver->closing) {
      enet_peer_send(receiver->peer, channel, packet);
    }
  }
  // ENet counts a reference for each peer that queued the packet. At zero nobody took it, and it
  // must be freed here.
  if (packet->referenceCount == 0) {
    enet_packet_destroy(packet);
  }
}

void ServerHost::Close(Session& session, net::DisconnectCause cause) {
  EndSession(session);
  // Packets already queued go out before the disconnect. The record stays until ENet reports the
  // end, so the caller's reference is still valid afterwards.
  enet_peer_disconnect_later(session.peer, static_cast<uint32_t>(cause));
}

Session* ServerHost::FindSession(uint32_t id) {
  const auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : &it->second;
}

}  // namespace kestrel::rooms
