#pragma once
// The stateless check in front of an ENet host: answers cookie requests from a keyed hash of the
// source address and a coarse time window, and drops every ENet connect whose connect data is not
// the cookie of its source address, before ENet allocates a peer for it. It also reports every
// datagram of a connected peer (the host's proof of life) and every connect it lets through (so a
// full host can free a peer first).

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/net/protocol/net_clock.h"

namespace kestrel::rooms {

class ConnectionGate {
 public:
  struct Hooks {
    // A datagram from this connected peer, its address and session checked as ENet checks them.
    std::function<void(ENetPeer& peer)> heard;
    // A connect with a valid cookie, about to reach ENet.
    std::function<void(ENetHost& host, const ENetAddress& from, uint32_t connect_id)> admitting;
  };

  // Cookie windows follow `clock`, which must outlive the gate.
  explicit ConnectionGate(const net::NetClock& clock);

  // Installs the gate on `host`; the host's service calls must go through Service() below.
  void Attach(ENetHost* host, Hooks hooks);
  // enet_host_service with this gate active for the calling thread.
  int Service(ENetHost* host, ENetEvent* event, uint32_t timeout_ms);

  uint32_t CookieFor(const ENetAddress& address, uint64_t window) const;
  uint64_t dropped_connects() const { return dropped_connects_.load(std::memory_order_relaxed); }

 private:
  static int Intercept(ENetHost* host, ENetEvent* event);
  int Handle(ENetHost* host);
  uint64_t Window() const;

  const net::NetClock& clock_;
  Hooks hooks_;
  uint64_t key_[2];
  std::atomic<uint64_t> dropped_connects_{0};
};

}  // namespace kestrel::rooms
