#pragma once
// The datagrams exchanged before an ENet connection exists. A client first asks for a cookie; the
// server answers with a value derived from the client's address and a secret, keeping no state;
// the client then passes the cookie as its ENet connect data and the server accepts only connects
// whose cookie matches their address. Spoofed sources never see the cookie, so they cannot make
// the server allocate peers. Request and reply have the same size, so there is no amplification.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrel::net {

inline constexpr size_t kHandshakeBytes = 12;

std::vector<uint8_t> EncodeCookieRequest();
std::vector<uint8_t> EncodeCookieReply(uint32_t cookie);
bool IsCookieRequest(std::span<const uint8_t> datagram);
std::optional<uint32_t> DecodeCookieReply(std::span<const uint8_t> datagram);

}  // namespace kestrel::net
