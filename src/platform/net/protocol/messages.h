#pragma once
// Every message between a room client and the name server or a region server, used by both
// sides. A frame is [protocol version][message type][fields]. Every number that travels (message
// types, operations, receiver groups, error codes, disconnect causes) is written out here once and
// never renumbered; new ones take new numbers. Each message has one function that both writes and
// reads its fields (messages.cpp), checking every length against limits.h in both directions; the
// decoder refuses trailing bytes and never throws, so a frame either decodes whole or is refused
// as a unit.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/protocol/value.h"

namespace kestrel::net {

// Why a session ended; sent by the server as the ENet disconnect data, so both sides share names.
enum class DisconnectCause : uint32_t {
  kNone = 0,
  kClientDisconnect = 1,
  kTimeout = 2,
  kJoinTimeout = 3,
  kInvalidApplication = 4,
  kRateLimited = 5,
  kProtocolError = 6,
  kConnectFailed = 7,
  kServerShutdown = 8,
  kNameServerDone = 9,
};

const char* DisconnectCauseName(DisconnectCause cause);
DisconnectCause DisconnectCauseFromWire(uint32_t data);

enum class MessageType : uint8_t {
  kHello = 1,
  kPing = 2,
  kJoinLobby = 3,
  kLeaveLobby = 4,
  kCreateRoom = 5,
  kJoinRoom = 6,
  kJoinRandomRoom = 7,
  kLeaveRoom = 8,
  kSetPlayerProperties = 9,
  kSetRoomProperties = 10,
  kRaiseEvent = 11,
  kSetNickname = 12,
  kWelcome = 64,
  kPong = 65,
  kLobbyChanged = 66,
  kOperationFailed = 67,
  kJoinedRoom = 68,
  kLeftRoom = 69,
  kPlayerEntered = 70,
  kPlayerLeft = 71,
  kMasterChanged = 72,
  kRoomPropertiesChanged = 73,
  kPlayerPropertiesChanged = 74,
  kEvent = 75,
};

// Which operation an OperationFailed answers.
enum class Operation : uint8_t {
  kHello = 1,
  kCreateRoom = 2,
  kJoinRoom = 3,
  kJoinRandomRoom = 4,
  kSetProperties = 5,
  kRaiseEvent = 6,
};

// Return codes of failed operations, in the 16-bit range the game's callbacks take.
enum class ErrorCode : int16_t {
  kInvalidOperation = -2,
  kInternalError = -1,
  kGameFull = 32765,
  kGameClosed = 32764,
  kGameDoesNotExist = 32758,
  kGameIdAlreadyExists = 32766,
  kNoRandomMatchFound = 32760,
  kNotAllowed = 32761,
  kInvalidArguments = 32762,
};

enum class ReceiverGroup : uint8_t { kOthers = 0, kAll = 1, kTargets = 2 };

// Whether a number read off the wire names one of the enumerators.
bool IsWireValue(Operation operation);
bool IsWireValue(ReceiverGroup receivers);

struct RegionInfo {
  std::string code;
  std::string address;  // "host:port"
  bool operator==(const RegionInfo&) const = default;
};

struct PlayerInfo {
  int32_t actor = 0;
  std::string nickname;
  Properties properties;
  bool operator==(const PlayerInfo&) const = default;
};

struct RoomOptions {
  uint8_t max_players = 8;
  bool open = true;
  bool visible = true;
  Properties properties;
  std::vector<std::string> listed;  // property keys a random join can match on
  bool operator==(const RoomOptions&) const = default;
};

struct Hello {
  static constexpr MessageType kType = MessageType::kHello;
  std::string app_id;
  std::string app_version;
  std::string nickname;
  bool operator==(const Hello&) const = default;
};
struct Ping {
  static constexpr MessageType kType = MessageType::kPing;
  uint32_t token = 0;
  bool operator==(const Ping&) const = default;
};
struct JoinLobby {
  static constexpr MessageType kType = MessageType::kJoinLobby;
  std::string lobby;
  bool operator==(const JoinLobby&) const = default;
};
struct LeaveLobby {
  static constexpr MessageType kType = MessageType::kLeaveLobby;
  bool operator==(const LeaveLobby&) const = default;
};
struct CreateRoom {
  static constexpr MessageType kType = MessageType::kCreateRoom;
  std::string name;
  std::string lobby;
  RoomOptions options;
  bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
  static constexpr MessageType kType = MessageType::kJoinRoom;
  std::string name;
  bool operator==(const JoinRoom&) const = default;
};
struct JoinRandomRoom {
  static constexpr MessageType kType = MessageType::kJoinRandomRoom;
  std::string lobby;
  Properties expected;  // listed properties the room must hold with equal values
  bool operator==(const JoinRandomRoom&) const = default;
};
struct LeaveRoom {
  static constexpr MessageType kType = MessageType::kLeaveRoom;
  bool operator==(const LeaveRoom&) const = default;
};
struct SetPlayerProperties {
  static constexpr MessageType kType = MessageType::kSetPlayerProperties;
  int32_t actor = 0;
  Properties properties;
  bool operator==(const SetPlayerProperties&) const = default;
};
// Room flags change only when the matching has_ field is set.
struct SetRoomProperties {
  static constexpr MessageType kType = MessageType::kSetRoomProperties;
  Properties properties;
  bool has_open = false;
  bool open = false;
  bool has_visible = false;
  bool visible = false;
  bool operator==(const SetRoomProperties&) const = default;
};
struct RaiseEvent {
  static constexpr MessageType kType = MessageType::kRaiseEvent;
  uint8_t code = 0;
  ReceiverGroup receivers = ReceiverGroup::kOthers;
  std::vector<int32_t> targets;
  bool reliable = true;
  Value payload;
  bool operator==(const RaiseEvent&) const = default;
};
struct SetNickname {
  static constexpr MessageType kType = MessageType::kSetNickname;
  std::string nickname;
  bool operator==(const SetNickname&) const = default;
};

struct Welcome {
  static constexpr MessageType kType = MessageType::kWelcome;
  std::string region;               // empty on the name server
  std::vector<RegionInfo> regions;  // only from the name server
  bool operator==(const Welcome&) const = default;
};
struct Pong {
  static constexpr MessageType kType = MessageType::kPong;
  uint32_t token = 0;
  bool operator==(const Pong&) const = default;
};
struct LobbyChanged {
  static constexpr MessageType kType = MessageType::kLobbyChanged;
  std::string lobby;  // empty: left the lobby
  bool operator==(const LobbyChanged&) const = default;
};
struct OperationFailed {
  static constexpr MessageType kType = MessageType::kOperationFailed;
  Operation operation = Operation::kHello;
  int16_t code = 0;
  std::string message;
  bool operator==(const OperationFailed&) const = default;
};
struct JoinedRoom {
  static constexpr MessageType kType = MessageType::kJoinedRoom;
  bool created = false;
  std::string name;
  uint8_t max_players = 0;
  bool open = true;
  bool visible = true;
  Properties properties;
  int32_t own_actor = 0;
  int32_t master_actor = 0;
  std::vector<PlayerInfo> players;
  bool operator==(const JoinedRoom&) const = default;
};
struct LeftRoom {
  static constexpr MessageType kType = MessageType::kLeftRoom;
  bool operator==(const LeftRoom&) const = default;
};
struct PlayerEntered {
  static constexpr MessageType kType = MessageType::kPlayerEntered;
  PlayerInfo player;
  bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
  static constexpr MessageType kType = MessageType::kPlayerLeft;
  int32_t actor = 0;
  bool operator==(const PlayerLeft&) const = default;
};
struct MasterChanged {
  static constexpr MessageType kType = MessageType::kMasterChanged;
  int32_t actor = 0;
  bool operator==(const MasterChanged&) const = default;
};
struct RoomPropertiesChanged {
  static constexpr MessageType kType = MessageType::kRoomPropertiesChanged;
  Properties properties;
  bool open = true;
  bool visible = true;
  bool operator==(const RoomPropertiesChanged&) const = default;
};
struct PlayerPropertiesChanged {
  static constexpr MessageType kType = MessageType::kPlayerPropertiesChanged;
  int32_t actor = 0;
  Properties properties;
  bool operator==(const PlayerPropertiesChanged&) const = default;
};
struct Event {
  static constexpr MessageType kType = MessageType::kEvent;
  uint8_t code = 0;
  int32_t sender = 0;
  Value payload;
  bool operator==(const Event&) const = default;
};

using Message =
    std::variant<Hello, Ping, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandomRoom,
                 LeaveRoom, SetPlayerProperties, SetRoomProperties, RaiseEvent, SetNickname,
                 Welcome, Pong, LobbyChanged, OperationFailed, JoinedRoom, LeftRoom, PlayerEntered,
                 PlayerLeft, MasterChanged, RoomPropertiesChanged, PlayerPropertiesChanged, Event>;

// Empty when the message breaks a limit the decoder enforces, so that no peer is ever sent a frame
// it must refuse.
std::vector<uint8_t> Encode(const Message& message);
// Empty when the frame is malformed, of another protocol version, over kMaxServerMessageBytes or
// has trailing bytes. Client frames are held to kMaxMessageBytes by the transport.
std::optional<Message> Decode(std::span<const uint8_t> frame);

}  // namespace kestrel::net
