#pragma once
// The plain records the room client hands to the game: connect settings, players, the current
// room, received events and send options. Values and properties are the protocol's tagged values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/protocol/messages.h"
#include "platform/net/protocol/value.h"

namespace kestrel {

using NetValue = net::Value;
using NetProperties = net::Properties;
using NetRoomOptions = net::RoomOptions;
using NetReceivers = net::ReceiverGroup;
using DisconnectCause = net::DisconnectCause;

inline const char* DisconnectCauseName(DisconnectCause cause) {
  return net::DisconnectCauseName(cause);
}

struct AppSettings {
  std::string app_id;
  std::string app_version;
  // A region code to use; empty picks the region with the lowest ping.
  std::string fixed_region;
  // "host:port" of the name server.
  std::string name_server;
  // When set, skips the name server and connects to this region address ("host:port") directly.
  std::string region_address;
  uint32_t peer_timeout_min_ms = 5000;
  uint32_t peer_timeout_max_ms = 10000;
  // Limit for each connection attempt (cookie, connect, hello).
  double connect_timeout_s = 5.0;
};

enum class ClientState {
  kDisconnected,
  kConnectingToNameServer,
  kConnectedToNameServer,
  kConnectingToRegion,
  kConnectedToMaster,
  kJoining,
  kJoined,
  kLeaving,
  kDisconnecting,
};

const char* ClientStateName(ClientState state);

struct NetPlayer {
  int32_t actor = -1;
  std::string nickname;
  NetProperties properties;
  bool is_local = false;
  bool is_master = false;

  bool HasProperty(const std::string& key) const { return properties.count(key) > 0; }
  // A null value when the key is absent.
  const NetValue& Property(const std::string& key) const;
};

struct NetRoom {
  std::string name;
  uint8_t max_players = 0;
  bool open = true;
  bool visible = true;
  NetProperties properties;
  int32_t master_actor = 0;
  std::map<int32_t, NetPlayer> players;  // by ascending actor number

  size_t PlayerCount() const { return players.size(); }
  const NetPlayer* Player(int32_t actor) const;
};

struct NetEvent {
  uint8_t code = 0;
  // Stamped by the server from the sender's session.
  int32_t sender = 0;
  NetValue payload;
};

struct RaiseEventOptions {
  NetReceivers receivers = NetReceivers::kOthers;
  std::vector<int32_t> targets;  // for kTargets
  bool reliable = true;
};

struct RegionPing {
  std::string code;
  std::string address;
  double rtt_ms = -1.0;  // -1 when the region did not answer
};

}  // namespace kestrel
