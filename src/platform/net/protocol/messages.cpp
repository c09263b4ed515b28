#include "platform/net/protocol/messages.h"

#include <array>

#include "platform/net/protocol/byte_buffer.h"
#include "platform/net/protocol/limits.h"

namespace kestrel::net {
namespace {

// Wire type of each alternative of Message, in variant order.
constexpr std::array<MessageType, std::variant_size_v<Message>> kWireTypes = {
    MessageType::kHello,
    MessageType::kPing,
    MessageType::kJoinLobby,
    MessageType::kLeaveLobby,
    MessageType::kCreateRoom,
    MessageType::kJoinRoom,
    MessageType::kJoinRandomRoom,
    MessageType::kLeaveRoom,
    MessageType::kSetPlayerProperties,
    MessageType::kSetRoomProperties,
    MessageType::kRaiseEvent,
    MessageType::kSetNickname,
    MessageType::kWelcome,
    MessageType::kPong,
    MessageType::kLobbyChanged,
    MessageType::kOperationFailed,
    MessageType::kJoinedRoom,
    MessageType::kLeftRoom,
    MessageType::kPlayerEntered,
    MessageType::kPlayerLeft,
    MessageType::kMasterChanged,
    MessageType::kRoomPropertiesChanged,
    MessageType::kPlayerPropertiesChanged,
    MessageType::kEvent,
};

void Put(ByteWriter& w, const PlayerInfo& p) {
  w.I32(p.actor);
  w.String(p.nickname);
  w.WriteProperties(p.properties);
}
bool Get(ByteReader& r, PlayerInfo& p) {
  return r.I32(p.actor) && r.String(p.nickname, kMaxNameBytes) &&
         r.ReadProperties(p.properties, kMaxPropertiesPerPlayer);
}

void Put(ByteWriter& w, const Hello& m) {
  w.String(m.app_id);
  w.String(m.app_version);
  w.String(m.nickname);
}
bool Get(ByteReader& r, Hello& m) {
  return r.String(m.app_id, kMaxNameBytes) && r.String(m.app_version, kMaxNameBytes) &&
         r.String(m.nickname, kMaxNameBytes);
}

void Put(ByteWriter& w, const Ping& m) {
  w.U32(m.token);
}
bool Get(ByteReader& r, Ping& m) {
  return r.U32(m.token);
}

void Put(ByteWriter& w, const JoinLobby& m) {
  w.String(m.lobby);
}
bool Get(ByteReader& r, JoinLobby& m) {
  return r.String(m.lobby, kMaxNameBytes);
}

void Put(ByteWriter&, const LeaveLobby&) {}
bool Get(ByteReader&, LeaveLobby&) {
  return true;
}

void Put(ByteWriter& w, const CreateRoom& m) {
  w.String(m.name);
  w.String(m.lobby);
  w.U8(m.options.max_players);
  w.Bool(m.options.open);
  w.Bool(m.options.visible);
  w.WriteProperties(m.options.properties);
  w.U8(static_cast<uint8_t>(m.options.listed.size()));
  for (const std::string& key : m.options.listed) {
    w.String(key);
  }
}
bool Get(ByteReader& r, CreateRoom& m) {
  uint8_t listed = 0;
  if (!r.String(m.name, kMaxNameBytes) || !r.String(m.lobby, kMaxNameBytes) ||
      !r.U8(m.options.max_players) || !r.Bool(m.options.open) || !r.Bool(m.options.visible) ||
      !r.ReadProperties(m.options.properties, kMaxPropertiesPerRoom) || !r.U8(listed) ||
      listed > kMaxListedProperties) {
    return r.Fail();
  }
  m.options.listed.resize(listed);
  for (std::string& key : m.options.listed) {
    if (!r.String(key, kMaxPropertyKeyBytes)) {
      return false;
    }
  }
  return true;
}

void Put(ByteWriter& w, const JoinRoom& m) {
  w.String(m.name);
}
bool Get(ByteReader& r, JoinRoom& m) {
  return r.String(m.name, kMaxNameBytes);
}

void Put(ByteWriter& w, const JoinRandomRoom& m) {
  w.String(m.lobby);
  w.WriteProperties(m.expected);
}
bool Get(ByteReader& r, JoinRandomRoom& m) {
  return r.String(m.lobby, kMaxNameBytes) && r.ReadProperties(m.expected, kMaxListedProperties);
}

void Put(ByteWriter&, const LeaveRoom&) {}
bool Get(ByteReader&, LeaveRoom&) {
  return true;
}

void Put(ByteWriter& w, const SetPlayerProperties& m) {
  w.I32(m.actor);
  w.WriteProperties(m.properties);
}
bool Get(ByteReader& r, SetPlayerProperties& m) {
  return r.I32(m.actor) && r.ReadProperties(m.properties, kMaxPropertiesPerPlayer);
}

void Put(ByteWriter& w, const SetRoomProperties& m) {
  w.WriteProperties(m.properties);
  w.Bool(m.has_open);
  w.Bool(m.open);
  w.Bool(m.has_visible);
  w.Bool(m.visible);
}
bool Get(ByteReader& r, SetRoomProperties& m) {
  return r.ReadProperties(m.properties, kMaxPropertiesPerRoom) && r.Bool(m.has_open) &&
         r.Bool(m.open) && r.Bool(m.has_visible) && r.Bool(m.visible);
}

void Put(ByteWriter& w, const RaiseEvent& m) {
  w.U8(m.code);
  w.U8(static_cast<uint8_t>(m.receivers));
  w.U8(static_cast<uint8_t>(m.targets.size()));
  for (int32_t target : m.targets) {
    w.I32(target);
  }
  w.Bool(m.reliable);
  w.WriteValue(m.payload);
}
bool Get(ByteReader& r, RaiseEvent& m) {
  uint8_t receivers = 0;
  uint8_t count = 0;
  if (!r.U8(m.code) || !r.U8(receivers) || receivers > 2 || !r.U8(count) || count > kMaxTargets) {
    return r.Fail();
  }
  m.receivers = static_cast<ReceiverGroup>(receivers);
  m.targets.resize(count);
  for (int32_t& target : m.targets) {
    if (!r.I32(target)) {
      return false;
    }
  }
  return r.Bool(m.reliable) && r.ReadValue(m.payload);
}

void Put(ByteWriter& w, const SetNickname& m) {
  w.String(m.nickname);
}
bool Get(ByteReader& r, SetNickname& m) {
  return r.String(m.nickname, kMaxNameBytes);
}

void Put(ByteWriter& w, const Welcome& m) {
  w.String(m.region);
  w.U8(static_cast<uint8_t>(m.regions.size()));
  for (const RegionInfo& region : m.regions) {
    w.String(region.code);
    w.String(region.address);
  }
}
bool Get(ByteReader& r, Welcome& m) {
  uint8_t count = 0;
  if (!r.String(m.region, kMaxNameBytes) || !r.U8(count) || count > kMaxRegions) {
    return r.Fail();
  }
  m.regions.resize(count);
  for (RegionInfo& region : m.regions) {
    if (!r.String(region.code, kMaxNameBytes) || !r.String(region.address, kMaxNameBytes)) {
      return false;
    }
  }
  return true;
}

void Put(ByteWriter& w, const Pong& m) {
  w.U32(m.token);
}
bool Get(ByteReader& r, Pong& m) {
  return r.U32(m.token);
}

void Put(ByteWriter& w, const LobbyChanged& m) {
  w.String(m.lobby);
}
bool Get(ByteReader& r, LobbyChanged& m) {
  return r.String(m.lobby, kMaxNameBytes);
}

void Put(ByteWriter& w, const OperationFailed& m) {
  w.U8(static_cast<uint8_t>(m.operation));
  w.U16(static_cast<uint16_t>(m.code));
  w.String(m.message);
}
bool Get(ByteReader& r, OperationFailed& m) {
  uint8_t operation = 0;
  uint16_t code = 0;
  if (!r.U8(operation) || operation < 1 || operation > 6 || !r.U16(code) ||
      !r.String(m.message, kMaxStringBytes)) {
    return r.Fail();
  }
  m.operation = static_cast<Operation>(operation);
  m.code = static_cast<int16_t>(code);
  return true;
}

void Put(ByteWriter& w, const JoinedRoom& m) {
  w.Bool(m.created);
  w.String(m.name);
  w.U8(m.max_players);
  w.Bool(m.open);
  w.Bool(m.visible);
  w.WriteProperties(m.properties);
  w.I32(m.own_actor);
  w.I32(m.master_actor);
  w.U8(static_cast<uint8_t>(m.players.size()));
  for (const PlayerInfo& player : m.players) {
    Put(w, player);
  }
}
bool Get(ByteReader& r, JoinedRoom& m) {
  uint8_t count = 0;
  if (!r.Bool(m.created) || !r.String(m.name, kMaxNameBytes) || !r.U8(m.max_players) ||
      !r.Bool(m.open) || !r.Bool(m.visible) ||
      !r.ReadProperties(m.properties, kMaxPropertiesPerRoom) || !r.I32(m.own_actor) ||
      !r.I32(m.master_actor) || !r.U8(count) || count > kMaxPlayersPerRoom) {
    return r.Fail();
  }
  m.players.resize(count);
  for (PlayerInfo& player : m.players) {
    if (!Get(r, player)) {
      return false;
    }
  }
  return true;
}

void Put(ByteWriter&, const LeftRoom&) {}
bool Get(ByteReader&, LeftRoom&) {
  return true;
}

void Put(ByteWriter& w, const PlayerEntered& m) {
  Put(w, m.player);
}
bool Get(ByteReader& r, PlayerEntered& m) {
  return Get(r, m.player);
}

void Put(ByteWriter& w, const PlayerLeft& m) {
  w.I32(m.actor);
}
bool Get(ByteReader& r, PlayerLeft& m) {
  return r.I32(m.actor);
}

void Put(ByteWriter& w, const MasterChanged& m) {
  w.I32(m.actor);
}
bool Get(ByteReader& r, MasterChanged& m) {
  return r.I32(m.actor);
}

void Put(ByteWriter& w, const RoomPropertiesChanged& m) {
  w.WriteProperties(m.properties);
  w.Bool(m.open);
  w.Bool(m.visible);
}
bool Get(ByteReader& r, RoomPropertiesChanged& m) {
  return r.ReadProperties(m.properties, kMaxPropertiesPerRoom) && r.Bool(m.open) &&
         r.Bool(m.visible);
}

void Put(ByteWriter& w, const PlayerPropertiesChanged& m) {
  w.I32(m.actor);
  w.WriteProperties(m.properties);
}
bool Get(ByteReader& r, PlayerPropertiesChanged& m) {
  return r.I32(m.actor) && r.ReadProperties(m.properties, kMaxPropertiesPerPlayer);
}

void Put(ByteWriter& w, const Event& m) {
  w.U8(m.code);
  w.I32(m.sender);
  w.WriteValue(m.payload);
}
bool Get(ByteReader& r, Event& m) {
  return r.U8(m.code) && r.I32(m.sender) && r.ReadValue(m.payload);
}

template <size_t I>
std::optional<Message> DecodeAs(size_t index, ByteReader& reader) {
  if constexpr (I < std::variant_size_v<Message>) {
    if (index == I) {
      std::variant_alternative_t<I, Message> message;
      if (!Get(reader, message) || !reader.AtEnd()) {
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

DisconnectCause DisconnectCauseFromWire(uint32_t data) {
  return data <= static_cast<uint32_t>(DisconnectCause::kNameServerDone)
             ? static_cast<DisconnectCause>(data)
             : DisconnectCause::kServerShutdown;
}

std::vector<uint8_t> Encode(const Message& message) {
  ByteWriter writer;
  writer.U8(kProtocolVersion);
  writer.U8(static_cast<uint8_t>(kWireTypes[message.index()]));
  std::visit([&writer](const auto& m) { Put(writer, m); }, message);
  return writer.Take();
}

std::optional<Message> Decode(std::span<const uint8_t> frame) {
  if (frame.size() < 2 || frame.size() > kMaxServerMessageBytes || frame[0] != kProtocolVersion) {
    return std::nullopt;
  }
  for (size_t index = 0; index < kWireTypes.size(); ++index) {
    if (static_cast<uint8_t>(kWireTypes[index]) == frame[1]) {
      ByteReader reader(frame.subspan(2));
      return DecodeAs<0>(index, reader);
    }
  }
  return std::nullopt;
}

}  // namespace kestrel::net
