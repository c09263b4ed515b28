#pragma once
// The stateless check in front of an ENet host: answers cookie requests from a keyed hash of the
// source address and a coarse time window, and drops every ENet connect whose connect data is not
// the cookie of its source address, before ENet allocates a peer for it.

#include <enet/enet.h>

#include <atomic>
#include <cstdint>

namespace kestrel::rooms {

class ConnectionGate {
 public:
  ConnectionGate();

  // Installs the gate on `host`; the host's service calls must go through Service() below.
  void Attach(ENetHost* host);
  // enet_host_service with this gate active for the calling thread.
  int Service(ENetHost* host, ENetEvent* event, uint32_t timeout_ms);

  uint32_t CookieFor(const ENetAddress& address, uint64_t window) const;
  uint64_t dropped_connects() const { return dropped_connects_.load(std::memory_order_relaxed); }

 private:
  static int Intercept(ENetHost* host, ENetEvent* event);
  int Handle(ENetHost* host);
  uint64_t Window() const;

  uint64_t key_[2];
  std::atomic<uint64_t> dropped_connects_{0};
};

}  // namespace kestrel::rooms
