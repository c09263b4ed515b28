/*
 * Filters the datagrams ENet receives inside Service, before ENet parses them. Service marks the
 * gate active on its thread, ENet calls Intercept, and Handle then returns 1 to consume the
 * datagram or 0 to let ENet go on. Nothing is stored per address: a cookie is recomputed from the
 * sender's address, the time window and key_. Attach has to run before the first Service call.
 */
#include "server/connection_gate.h"

#include <enet/protocol.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <span>

#include "platform/net/protocol/handshake.h"

namespace kestrel::rooms {
namespace {

// ENet's intercept callback carries no user pointer, so Service leaves the gate here for it. Being
// per thread, hosts serviced on different threads don't see each other's gate.
thread_local ConnectionGate* active_gate = nullptr;

// A cookie stays valid for one to two windows.
constexpr uint64_t kWindowSeconds = 30;

uint64_t Rotl(uint64_t x, int b) {
  return (x << b) | (x >> (64 - b));
}

// SipHash-2-4 over one message of up to 16 bytes.
uint64_t SipHash(const uint64_t key[2], const uint8_t* data, size_t length) {
  uint64_t v0 = 0x736f6d6570736575ULL ^ key[0];
  uint64_t v1 = 0x646f72616e646f6dULL ^ key[1];
  uint64_t v2 = 0x6c7967656e657261ULL ^ key[0];
  uint64_t v3 = 0x7465646279746573ULL ^ key[1];
  auto round = [&] {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  };
  auto absorb = [&](uint64_t m) {
    v3 ^= m;
    round();
    round();
    v0 ^= m;
  };
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t m = 0;
    for (int k = 0; k < 8; ++k) {
      m |= static_cast<uint64_t>(data[i + static_cast<size_t>(k)]) << (8 * k);
    }
    absorb(m);
  }
  // The last word holds the length in its top byte and the leftover bytes below it: a 14-byte
  // message absorbs bytes 0 to 7 in the loop, then 8 to 13 here with 14 << 56.
  uint64_t last = static_cast<uint64_t>(length & 0xFF) << 56;
  for (size_t k = 0; i + k < length; ++k) {
    last |= static_cast<uint64_t>(data[i + k]) << (8 * k);
  }
  absorb(last);
  v2 ^= 0xFF;
  for (int r = 0; r < 4; ++r) {
    round();
  }
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

ConnectionGate::ConnectionGate(const net::NetClock& clock) : clock_(clock) {
  // The key is drawn anew for each gate, so cookies don't carry over from another gate or an
  // earlier run.
  std::random_device device;
  for (uint64_t& word : key_) {
    word = (static_cast<uint64_t>(device()) << 32) ^ device();
  }
}

void ConnectionGate::Attach(ENetHost* host, Hooks hooks) {
  hooks_ = std::move(hooks);
  host->intercept = &ConnectionGate::Intercept;
}

int ConnectionGate::Service(ENetHost* host, ENetEvent* event, uint32_t timeout_ms) {
  ConnectionGate* previous = active_gate;
  active_gate = this;
  const int result = enet_host_service(host, event, timeout_ms);
  active_gate = previous;
  return result;
}

uint64_t ConnectionGate::Window() const {
  const double now = clock_.Now();
  // Whole windows: 95.4 s gives 95 / 30 = 3. Negative time is held at window 0, since converting a
  // value such as -5.0 to unsigned is undefined.
  return now > 0.0 ? static_cast<uint64_t>(now) / kWindowSeconds : 0;
}

uint32_t ConnectionGate::CookieFor(const ENetAddress& address, uint64_t window) const {
  // 4 bytes of host, 2 of port and 8 of window. With the port included, a client that changes its
  // port needs a new cookie.
  uint8_t message[14];
  std::memcpy(message, &address.host, 4);
  message[4] = static_cast<uint8_t>(address.port);
  message[5] = static_cast<uint8_t>(address.port >> 8);
  for (int k = 0; k < 8; ++k) {
    message[6 + k] = static_cast<uint8_t>(window >> (8 * k));
  }
  return static_cast<uint32_t>(SipHash(key_, message, sizeof(message)));
}

int ConnectionGate::Intercept(ENetHost* host, ENetEvent*) {
  return active_gate ? active_gate->Handle(host) : 0;
}

int ConnectionGate::Handle(ENetHost* host) {
  const std::span<const uint8_t> datagram(host->receivedData, host->receivedDataLength);
  if (net::IsCookieRequest(datagram)) {
    const std::vector<uint8_t> reply =
        net::EncodeCookieReply(CookieFor(host->receivedAddress, Window()));
    ENetBuffer buffer{.data = const_cast<uint8_t*>(reply.data()), .dataLength = reply.size()};
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
  }
  if (datagram.size() < 2) {
    return 0;
  }
  // Big-endian on the wire: 0x8FFF is the sent-time flag plus peer id 0xFFF, the id a client sends
  // under until it has been given one.
  const uint16_t header = static_cast<uint16_t>((datagram[0] << 8) | datagram[1]);
  const uint16_t peer_id =
      header &
      static_cast<uint16_t>(~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
  if (peer_id != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
    // Traffic of an existing peer: ENet drops it unless address and session match, and so only
    // matching traffic counts as a sign of life.
    if (peer_id < host->peerCount && hooks_.heard) {
      ENetPeer& peer = host->peers[peer_id];
      const uint8_t session = static_cast<uint8_t>((header & ENET_PROTOCOL_HEADER_SESSION_MASK) >>
                                                   ENET_PROTOCOL_HEADER_SESSION_SHIFT);
      if (peer.state == ENET_PEER_STATE_CONNECTED &&
          peer.address.host == host->receivedAddress.host &&
          peer.address.port == host->receivedAddress.port && session == peer.incomingSessionID) {
        hooks_.heard(peer);
      }
    }
    return 0;
  }
  const size_t header_size = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME)
                                 ? sizeof(ENetProtocolHeader)
                                 : offsetof(ENetProtocolHeader, sentTime);
  const size_t data_offset = header_size + offsetof(ENetProtocolConnect, data);
  // The size is tested before the command byte is read. A compressed datagram can't be inspected
  // here, so it counts as no connect.
  const bool is_connect =
      (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) == 0 &&
      datagram.size() >= header_size + sizeof(ENetProtocolConnect) &&
      (datagram[header_size] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
  if (!is_connect) {
    ++dropped_connects_;
    return 1;
  }
  uint32_t wire = 0;
  std::memcpy(&wire, datagram.data() + data_offset, sizeof(wire));
  const uint32_t cookie = ENET_NET_TO_HOST_32(wire);
  const uint64_t window = Window();
  // A cookie made at 89 s (window 2) still passes at 91 s (window 3) and fails from 120 s.
  if (cookie == CookieFor(host->receivedAddress, window) ||
      cookie == CookieFor(host->receivedAddress, window - 1)) {
    if (hooks_.admitting) {
      uint32_t connect_id = 0;
      // Handed on in wire byte order, unlike the cookie, which is swapped to host order.
      std::memcpy(&connect_id,
                  datagram.data() + header_size + offsetof(ENetProtocolConnect, connectID),
                  sizeof(connect_id));
      hooks_.admitting(*host, host->receivedAddress, connect_id);
    }
    return 0;
  }
  ++dropped_connects_;
  return 1;
}

}  // namespace kestrel::rooms
