#include "platform/net/protocol/handshake.h"

#include <algorithm>
#include <array>

#include "platform/net/protocol/limits.h"

namespace kestrel::net {
namespace {

// ENet headers start with a peer id whose top bits are flags; 0xFF 0xFF would mean a compressed
// packet, and neither side turns compression on, so these datagrams are never ENet traffic.
constexpr std::array<uint8_t, 7> kRequestMagic = {0xFF, 0xFF, 'K', 'S', 'T', 'Q', kProtocolVersion};
constexpr std::array<uint8_t, 7> kReplyMagic = {0xFF, 0xFF, 'K', 'S', 'T', 'C', kProtocolVersion};

}  // namespace

std::vector<uint8_t> EncodeCookieRequest() {
  std::vector<uint8_t> bytes(kRequestMagic.begin(), kRequestMagic.end());
  bytes.resize(kHandshakeBytes, 0);
  return bytes;
}

std::vector<uint8_t> EncodeCookieReply(uint32_t cookie) {
  std::vector<uint8_t> bytes(kReplyMagic.begin(), kReplyMagic.end());
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<uint8_t>(cookie >> shift));
  }
  bytes.resize(kHandshakeBytes, 0);
  return bytes;
}

bool IsCookieRequest(std::span<const uint8_t> datagram) {
  return datagram.size() == kHandshakeBytes &&
         std::equal(kRequestMagic.begin(), kRequestMagic.end(), datagram.begin());
}

std::optional<uint32_t> DecodeCookieReply(std::span<const uint8_t> datagram) {
  if (datagram.size() != kHandshakeBytes ||
      !std::equal(kReplyMagic.begin(), kReplyMagic.end(), datagram.begin())) {
    return std::nullopt;
  }
  uint32_t cookie = 0;
  for (int i = 0; i < 4; ++i) {
    cookie |= static_cast<uint32_t>(datagram[kReplyMagic.size() + static_cast<size_t>(i)])
              << (8 * i);
  }
  return cookie;
}

}  // namespace kestrel::net
