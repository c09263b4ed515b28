#pragma once
// Settings of a room server process: which roles it runs on which ports and the limits every
// session is held to. Defaults are those of a public deployment; tests and benchmarks loosen or
// tighten single fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/protocol/messages.h"
#include "platform/net/protocol/net_clock.h"
#include "server/event_rules.h"

namespace kestrel::rooms {

struct ServerLimits {
  size_t max_peers = 4000;
  // ENet peers from one IP address; loopback tests with many clients raise it.
  size_t peers_per_address = 16;
  // A session that has not said hello by then is dropped.
  double hello_timeout_s = 5.0;
  // A region session that is in no room for this long (after hello or after leaving) is dropped:
  // finding or creating a room takes a client well under a second.
  double join_timeout_s = 15.0;
  // Sessions outside any room (before hello, at the name server, between rooms) a host holds at
  // most; beyond that, and whenever a connect with a valid cookie finds every peer taken, the
  // session outside a room longest gives way. Sessions in rooms never do, so a flood of sessions
  // that never join cannot keep players out.
  size_t max_roomless_sessions = 1000;
  // Name server sessions only fetch the region list.
  double name_server_session_s = 30.0;
  // Silence detection: a peer heard from not at all for peer_timeout_max_ms (on the server's
  // clock) is dropped; ENet's own retransmission timeouts use both figures as well.
  uint32_t peer_timeout_min_ms = 5000;
  uint32_t peer_timeout_max_ms = 10000;
  // A master client sends its own and seven bots' transforms at 10 Hz plus rounds and missiles.
  double messages_per_second = 200.0;
  double message_burst = 400.0;
  double bytes_per_second = 32.0 * 1024;
  double byte_burst = 64.0 * 1024;
  // Messages dropped for rate before the session is closed.
  size_t rate_drops_before_kick = 200;
};

struct RegionSpec {
  std::string code;
  uint16_t port = 0;  // 0 picks a free port
};

struct ServerConfig {
  std::string bind_host = "127.0.0.1";
  // The host the name server hands out in region addresses.
  std::string public_host = "127.0.0.1";
  bool run_name_server = true;
  uint16_t name_server_port = 0;
  std::vector<RegionSpec> regions;
  // Regions served by other processes, listed by this name server as they are.
  std::vector<net::RegionInfo> remote_regions;
  // Empty accepts any non-empty application id.
  std::vector<std::string> allowed_app_ids;
  ServerLimits limits;
  EventRules event_rules = EventRules::Battle();
  // Every deadline and rate is measured on this clock; null is the steady clock. Must outlive the
  // server.
  const net::NetClock* clock = nullptr;

  const net::NetClock& Clock() const { return clock ? *clock : net::SteadyClock::Instance(); }
};

}  // namespace kestrel::rooms
