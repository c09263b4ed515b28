/*
 * Converts between a Message and its frame by walking the fields of the held variant alternative.
 * Encode writes the version byte, looks up the type byte by variant index and visits the message
 * with a ByteWriter; Decode turns the type byte back into an index and lets DecodeAs run the same
 * Serialize overload on a ByteReader. The order of calls inside an overload is therefore the wire
 * layout, and reordering them changes the protocol. The && chains stop at the first field that
 * fails, which surfaces as an empty vector or nullopt.
 */
#include "platform/net/protocol/messages.h"

#include <array>
#include <concepts>
#include <type_traits>
#include <utility>

#include "platform/net/protocol/byte_buffer.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/value_wire.h"

namespace kestrel::net {
namespace {

// Expands to one kType per index, so a message added to the variant enters the table by itself.
// Index 12, for example, is Welcome and yields 64.
template <size_t... I>
constexpr std::array<MessageType, sizeof...(I)> WireTypes(std::index_sequence<I...>) {
  return {std::variant_alternative_t<I, Message>::kType...};
}

// Wire type of each alternative of Message, in variant order.
constexpr auto kWireTypes = WireTypes(std::make_index_sequence<std::variant_size_v<Message>>{});

// Compares each pair once at compile time. Decode takes the first table entry that matches, so
// with a shared number the later message would be decoded as the earlier one.
constexpr bool Distinct(const std::array<MessageType, kWireTypes.size()>& types) {
  for (size_t i = 0; i < types.size(); ++i) {
    for (size_t k = i + 1; k < types.size(); ++k) {
      if (types[i] == types[k]) {
        return false;
      }
    }
  }
  return true;
}
static_assert(Distinct(kWireTypes), "two messages share a wire type");

// M is T when reading and const T when writing; one Serialize per type serves both.
template <typename M, typename T>
concept Is = std::same_as<std::remove_const_t<M>, T>;

// Checks the value in both directions: a ReceiverGroup holding 3 is refused when read and also
// makes Encode fail.
template <typename Stream, typename E>
bool Enum(Stream& s, E& e) {
  using Plain = std::remove_const_t<E>;
  // The value travels through a single uint8_t, so a wider enum would be cut by the cast below.
  static_assert(sizeof(Plain) == 1);
  uint8_t raw = static_cast<uint8_t>(e);
  if (!s.U8(raw) || !IsWireValue(static_cast<Plain>(raw))) {
    return s.Fail();
  }
  // When writing, E is const and the assignment would not compile, so this branch exists only for
  // readers.
  if constexpr (Stream::kReading) {
    e = static_cast<Plain>(raw);
  }
  return true;
}

// max_count bounds the list and max_bytes each string in it. The lambda takes auto& so that it
// binds to const strings when writing and mutable ones when reading.
template <typename Stream, typename List>
bool Names(Stream& s, List& names, size_t max_count, size_t max_bytes) {
  return SerializeList<uint8_t>(s, names, max_count,
                                [&s, max_bytes](auto& name) { return s.String(name, max_bytes); });
}

// This overload and the RegionInfo one must stay above the messages that nest them:
// argument-dependent lookup does not search the unnamed namespace, so a later declaration would
// not be found.
template <typename S, Is<PlayerInfo> M>
bool Serialize(S& s, M& m) {
  return s.I32(m.actor) && s.String(m.nickname, kMaxNameBytes) &&
         SerializeProperties(s, m.properties, kMaxPropertiesPerPlayer);
}

template <typename S, Is<RegionInfo> M>
bool Serialize(S& s, M& m) {
  return s.String(m.code, kMaxNameBytes) && s.String(m.address, kMaxNameBytes);
}

template <typename S, Is<Hello> M>
bool Serialize(S& s, M& m) {
  return s.String(m.app_id, kMaxNameBytes) && s.String(m.app_version, kMaxNameBytes) &&
         s.String(m.nickname, kMaxNameBytes);
}

template <typename S, typename M>
requires Is<M, Ping> || Is<M, Pong>
bool Serialize(S& s, M& m) {
  return s.U32(m.token);
}

template <typename S, typename M>
requires Is<M, JoinLobby> || Is<M, LobbyChanged>
bool Serialize(S& s, M& m) {
  return s.String(m.lobby, kMaxNameBytes);
}

// These messages have no fields, so their whole frame is the version and type bytes.
template <typename S, typename M>
requires Is<M, LeaveLobby> || Is<M, LeaveRoom> || Is<M, LeftRoom>
bool Serialize(S&, M&) {
  return true;
}

template <typename S, Is<CreateRoom> M>
bool Serialize(S& s, M& m) {
  auto& o = m.options;
  return s.String(m.name, kMaxNameBytes) && s.String(m.lobby, kMaxNameBytes) &&
         s.U8(o.max_players) && s.Bool(o.open) && s.Bool(o.visible) &&
         SerializeProperties(s, o.properties, kMaxPropertiesPerRoom) &&
         Names(s, o.listed, kMaxListedProperties, kMaxPropertyKeyBytes);
}

template <typename S, Is<JoinRoom> M>
bool Serialize(S& s, M& m) {
  return s.String(m.name, kMaxNameBytes);
}

template <typename S, Is<JoinRandomRoom> M>
bool Serialize(S& s, M& m) {
  return s.String(m.lobby, kMaxNameBytes) &&
         SerializeProperties(s, m.expected, kMaxListedProperties);
}

// The request and the notification share this layout; a field added for one has to exist in the
// other or get its own overload.
template <typename S, typename M>
requires Is<M, SetPlayerProperties> || Is<M, PlayerPropertiesChanged>
bool Serialize(S& s, M& m) {
  return s.I32(m.actor) && SerializeProperties(s, m.properties, kMaxPropertiesPerPlayer);
}

// All four flags travel even when has_open or has_visible is false, so the receiver must test the
// has_ field before using its partner.
template <typename S, Is<SetRoomProperties> M>
bool Serialize(S& s, M& m) {
  return SerializeProperties(s, m.properties, kMaxPropertiesPerRoom) && s.Bool(m.has_open) &&
         s.Bool(m.open) && s.Bool(m.has_visible) && s.Bool(m.visible);
}

// The target list is on the wire for every receiver group, not just kTargets, and nothing here
// ties the two together.
template <typename S, Is<RaiseEvent> M>
bool Serialize(S& s, M& m) {
  return s.U8(m.code) && Enum(s, m.receivers) &&
         SerializeList<uint8_t>(s, m.targets, kMaxTargets,
                                [&s](auto& target) { return s.I32(target); }) &&
         s.Bool(m.reliable) && SerializeValue(s, m.payload);
}

template <typename S, Is<SetNickname> M>
bool Serialize(S& s, M& m) {
  return s.String(m.nickname, kMaxNameBytes);
}

template <typename S, Is<Welcome> M>
bool Serialize(S& s, M& m) {
  return s.String(m.region, kMaxNameBytes) &&
         SerializeList<uint8_t>(s, m.regions, kMaxRegions,
                                [&s](auto& region) { return Serialize(s, region); });
}

// The operation must be a known enumerator, but the code passes as a plain 16-bit number, so a
// receiver may see one that ErrorCode does not list.
template <typename S, Is<OperationFailed> M>
bool Serialize(S& s, M& m) {
  return Enum(s, m.operation) && s.I16(m.code) && s.String(m.message, kMaxStringBytes);
}

// Nothing here checks that own_actor or master_actor appears among the players; code using the
// message has to look them up itself.
template <typename S, Is<JoinedRoom> M>
bool Serialize(S& s, M& m) {
  return s.Bool(m.created) && s.String(m.name, kMaxNameBytes) && s.U8(m.max_players) &&
         s.Bool(m.open) && s.Bool(m.visible) &&
         SerializeProperties(s, m.properties, kMaxPropertiesPerRoom) && s.I32(m.own_actor) &&
         s.I32(m.master_actor) &&
         SerializeList<uint8_t>(s, m.players, kMaxPlayersPerRoom,
                                [&s](auto& player) { return Serialize(s, player); });
}

template <typename S, Is<PlayerEntered> M>
bool Serialize(S& s, M& m) {
  return Serialize(s, m.player);
}

template <typename S, typename M>
requires Is<M, PlayerLeft> || Is<M, MasterChanged>
bool Serialize(S& s, M& m) {
  return s.I32(m.actor);
}

template <typename S, Is<RoomPropertiesChanged> M>
bool Serialize(S& s, M& m) {
  return SerializeProperties(s, m.properties, kMaxPropertiesPerRoom) && s.Bool(m.open) &&
         s.Bool(m.visible);
}

template <typename S, Is<Event> M>
bool Serialize(S& s, M& m) {
  return s.U8(m.code) && s.I32(m.sender) && SerializeValue(s, m.payload);
}

template <size_t I>
std::optional<Message> DecodeAs(size_t index, ByteReader& reader) {
  // Must be a constexpr test, because naming the alternative one past the end would not compile;
  // the else branch ends the recursion.
  if constexpr (I < std::variant_size_v<Message>) {
    if (index == I) {
      std::variant_alternative_t<I, Message> message;
      if (!Serialize(reader, message) || !reader.AtEnd()) {
        return std::nullopt;
      }
      return Message(std::move(message));
    }
    return DecodeAs<I + 1>(index, reader);
  } else {
    return std::nullopt;
  }
}

}  // namespace

// A uint8_t enum can hold any byte, so 0 or 7 falls past the switch to false. A new operation
// needs a case here, or Enum refuses it both ways.
bool IsWireValue(Operation operation) {
  switch (operation) {
    case Operation::kHello:
    case Operation::kCreateRoom:
    case Operation::kJoinRoom:
    case Operation::kJoinRandomRoom:
    case Operation::kSetProperties:
    case Operation::kRaiseEvent:
      return true;
  }
  return false;
}

bool IsWireValue(ReceiverGroup receivers) {
  switch (receivers) {
    case ReceiverGroup::kOthers:
    case ReceiverGroup::kAll:
    case ReceiverGroup::kTargets:
      return true;
  }
  return false;
}

// The text can differ from the enumerator, as kClientDisconnect gives "DisconnectByClientLogic".
// The pointers are to string literals and must not be freed.
const char* DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::kNone:
      return "None";
    case DisconnectCause::kClientDisconnect:
      return "DisconnectByClientLogic";
    case DisconnectCause::kTimeout:
      return "Timeout";
    case DisconnectCause::kJoinTimeout:
      return "JoinTimeout";
    case DisconnectCause::kInvalidApplication:
      return "InvalidApplication";
    case DisconnectCause::kRateLimited:
      return "RateLimited";
    case DisconnectCause::kProtocolError:
      return "ProtocolError";
    case DisconnectCause::kConnectFailed:
      return "ExceptionOnConnect";
    case DisconnectCause::kServerShutdown:
      return "DisconnectByServerLogic";
    case DisconnectCause::kNameServerDone:
      return "NameServerDone";
  }
  return "Unknown";
}

// One upper bound is enough because the causes run from 0 to 9 without gaps; 12 becomes
// kServerShutdown. A cause added after kNameServerDone must become the new bound.
DisconnectCause DisconnectCauseFromWire(uint32_t data) {
  return data <= static_cast<uint32_t>(DisconnectCause::kNameServerDone)
             ? static_cast<DisconnectCause>(data)
             : DisconnectCause::kServerShutdown;
}

std::vector<uint8_t> Encode(const Message& message) {
  ByteWriter writer;
  const bool ok = writer.U8(kProtocolVersion) &&
                  writer.U8(static_cast<uint8_t>(kWireTypes[message.index()])) &&
                  std::visit([&writer](const auto& m) { return Serialize(writer, m); }, message);
  // The total is tested only once all fields are written. An empty result cannot be mistaken for a
  // frame, since a real one has at least two bytes.
  if (!ok || writer.Size() > kMaxServerMessageBytes) {
    return {};
  }
  return writer.Take();
}

std::optional<Message> Decode(std::span<const uint8_t> frame) {
  // The length test comes first so that frame[0] and frame[1] exist when read.
  if (frame.size() < 2 || frame.size() > kMaxServerMessageBytes || frame[0] != kProtocolVersion) {
    return std::nullopt;
  }
  // Type numbers have a gap, so they are searched for, not used as indexes: 64 is found at index
  // 12, while 13 matches nothing and is refused.
  for (size_t index = 0; index < kWireTypes.size(); ++index) {
    if (static_cast<uint8_t>(kWireTypes[index]) == frame[1]) {
      ByteReader reader(frame.subspan(2));
      return DecodeAs<0>(index, reader);
    }
  }
  return std::nullopt;
}

}  // namespace kestrel::net
