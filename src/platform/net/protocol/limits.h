#pragma once
// The sizes both sides agree on. Every decoder checks against these before it allocates, so a
// hostile peer cannot make either side hold more than a few kilobytes per message.

#include <cstddef>
#include <cstdint>

namespace kestrel::net {

// Bumped whenever a message layout changes; peers with another version are refused.
inline constexpr uint8_t kProtocolVersion = 1;

// What a client may send in one message; the server closes sessions that send more.
inline constexpr size_t kMaxMessageBytes = 4096;
// What the server may send: a room snapshot carries every member's properties.
inline constexpr size_t kMaxServerMessageBytes = 32 * 1024;
inline constexpr size_t kMaxStringBytes = 256;
inline constexpr size_t kMaxBytesLength = 1024;
inline constexpr size_t kMaxArrayLength = 64;
inline constexpr size_t kMaxValueDepth = 4;
inline constexpr size_t kMaxEventPayloadBytes = 1024;
inline constexpr size_t kMaxPropertyKeyBytes = 32;
inline constexpr size_t kMaxPropertiesPerPlayer = 16;
inline constexpr size_t kMaxPropertiesPerRoom = 32;
inline constexpr size_t kMaxPropertyBytesPerPlayer = 1024;
inline constexpr size_t kMaxPropertyBytesPerRoom = 2048;
inline constexpr size_t kMaxListedProperties = 8;
inline constexpr size_t kMaxListedBytes = 256;
inline constexpr size_t kMaxNameBytes = 64;
inline constexpr size_t kMaxNicknameChars = 24;
inline constexpr size_t kMaxRegions = 16;
inline constexpr size_t kMaxTargets = 16;
inline constexpr size_t kMaxPlayersPerRoom = 16;

// ENet channels: reliable traffic (operations, reliable events) on one, unreliable on the other.
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kUnreliableChannel = 1;
inline constexpr size_t kChannelCount = 2;

}  // namespace kestrel::net
