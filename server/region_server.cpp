/*
 * Turns client messages into changes of rooms and into messages for their members. OnMessage
 * answers pings, demands a hello before other requests and passes each request to its handler,
 * which checks everything before it changes anything. A session points to its room through its
 * room key and actor number, while the room holds session ids by actor; Enter and LeaveRoom keep
 * both sides in step and must be the only way in or out. A failed request is answered through
 * Fail, while Refuse only writes to the log, so some handlers call both.
 */
#include "server/region_server.h"

#include <algorithm>
#include <set>

#include "platform/core/log.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/nickname.h"
#include "platform/net/protocol/value_wire.h"

namespace kestrel::rooms {
namespace {

constexpr size_t kLoggedRefusals = 10;

// The application key already joins id and version, so the same room name can exist once for each
// id and version pair.
std::string RoomKey(const std::string& app_key, const std::string& name) {
  return app_key + '\x1f' + name;
}

// Sums key lengths and encoded value sizes; this is the measure behind the byte caps in Merge.
size_t PropertyBytes(const net::Properties& properties) {
  size_t bytes = 0;
  for (const auto& [key, value] : properties) {
    bytes += key.size() + net::EncodedSize(value);
  }
  return bytes;
}

// Applies a change (null removes) to a copy; empty when the result breaks a cap.
std::optional<net::Properties> Merge(const net::Properties& current, const net::Properties& change,
                                     size_t max_count, size_t max_bytes) {
  net::Properties merged = current;
  for (const auto& [key, value] : change) {
    if (value.IsNull()) {
      merged.erase(key);
    } else {
      merged[key] = value;
    }
  }
  // The caps are tested on the final result, not after each entry, so a change that removes one
  // key and adds another still fits a set that is already at its maximum count.
  if (merged.size() > max_count || PropertyBytes(merged) > max_bytes) {
    return std::nullopt;
  }
  return merged;
}

// The key bytes of a listed name count even when no such property exists yet, and a name listed
// twice counts twice.
bool ListedWithinCaps(const net::Properties& properties, const std::vector<std::string>& listed) {
  if (listed.size() > net::kMaxListedProperties) {
    return false;
  }
  size_t bytes = 0;
  for (const std::string& key : listed) {
    bytes += key.size();
    const auto it = properties.find(key);
    if (it != properties.end()) {
      bytes += net::EncodedSize(it->second);
    }
  }
  return bytes <= net::kMaxListedBytes;
}

}  // namespace

// An empty allow list admits any application id, but id and version must both be present. The
// version is not compared with anything here; it only separates rooms through the application key.
bool ApplicationAllowed(const std::vector<std::string>& allowed, const net::Hello& hello) {
  if (hello.app_id.empty() || hello.app_version.empty()) {
    return false;
  }
  return allowed.empty() ||
         std::find(allowed.begin(), allowed.end(), hello.app_id) != allowed.end();
}

RegionServer::RegionServer(std::string code, const ServerConfig& config)
    : ServerHost("region " + code, config),
      code_(std::move(code)),
      allowed_app_ids_(config.allowed_app_ids),
      rules_(config.event_rules) {}

void RegionServer::OnMessage(Session& session, net::Message& message) {
  // Pings are answered before the hello check, so they work on a session that has not introduced
  // itself yet.
  if (auto* ping = std::get_if<net::Ping>(&message)) {
    Send(session, net::Pong{ping->token});
    return;
  }
  if (auto* hello = std::get_if<net::Hello>(&message)) {
    HandleHello(session, *hello);
    return;
  }
  if (!session.hello_done) {
    Refuse(session, "a request before hello");
    Close(session, net::DisconnectCause::kProtocolError);
    return;
  }
  if (std::holds_alternative<net::JoinLobby>(message)) {
    // A lobby is just a name kept in the session; HandleCreate uses it when a request names no
    // lobby.
    session.lobby = std::get<net::JoinLobby>(message).lobby;
    Send(session, net::LobbyChanged{session.lobby});
  } else if (std::holds_alternative<net::LeaveLobby>(message)) {
    session.lobby.clear();
    Send(session, net::LobbyChanged{});
  } else if (auto* create = std::get_if<net::CreateRoom>(&message)) {
    HandleCreate(session, *create);
  } else if (auto* join = std::get_if<net::JoinRoom>(&message)) {
    HandleJoin(session, *join);
  } else if (auto* random = std::get_if<net::JoinRandomRoom>(&message)) {
    HandleJoinRandom(session, *random);
  } else if (std::holds_alternative<net::LeaveRoom>(message)) {
    // A leave request outside a room gets no answer. Inside one, LeaveRoom informs the remaining
    // members first, and then the sender gets its confirmation.
    if (RoomOf(session)) {
      LeaveRoom(session);
      Send(session, net::LeftRoom{});
    }
  } else if (auto* player = std::get_if<net::SetPlayerProperties>(&message)) {
    HandlePlayerProperties(session, *player);
  } else if (auto* room = std::get_if<net::SetRoomProperties>(&message)) {
    HandleRoomProperties(session, *room);
  } else if (auto* event = std::get_if<net::RaiseEvent>(&message)) {
    HandleEvent(session, *event);
  } else if (auto* nickname = std::get_if<net::SetNickname>(&message)) {
    session.nickname = net::SanitizeNickname(nickname->nickname);
  } else {
    Refuse(session, "a server message");
    Close(session, net::DisconnectCause::kProtocolError);
  }
}

void RegionServer::HandleHello(Session& session, net::Hello& hello) {
  // A repeated hello is ignored, so the application key stays fixed for the life of the session
  // and cannot drift away from the room it is in.
  if (session.hello_done) {
    return;
  }
  if (!ApplicationAllowed(allowed_app_ids_, hello)) {
    Log::Info("[Rooms] {0}: session {1} refused: unknown application or version", Tag(),
              session.id);
    Close(session, net::DisconnectCause::kInvalidApplication);
    return;
  }
  session.hello_done = true;
  // From here on the session counts as being outside a room, and CheckDeadlines starts to apply
  // because it looks at hello_done.
  MarkRoomless(session);
  session.app_key = hello.app_id + '\x1f' + hello.app_version;
  session.nickname = net::SanitizeNickname(hello.nickname);
  Send(session, net::Welcome{code_, {}});
}

void RegionServer::HandleCreate(Session& session, net::CreateRoom& create) {
  const net::RoomOptions& options = create.options;
  if (RoomOf(session)) {
    Fail(session, net::Operation::kCreateRoom, net::ErrorCode::kInvalidOperation,
         "already in a room");
    return;
  }
  const bool options_ok =
      options.max_players >= 1 && options.max_players <= net::kMaxPlayersPerRoom &&
      Merge({}, options.properties, net::kMaxPropertiesPerRoom, net::kMaxPropertyBytesPerRoom) &&
      ListedWithinCaps(options.properties, options.listed);
  if (!options_ok) {
    Refuse(session, "room options over the caps");
    Fail(session, net::Operation::kCreateRoom, net::ErrorCode::kInvalidArguments,
         "room options over the caps");
    return;
  }
  if (create.name.empty()) {
    // The counter is shared by all applications of the region and never goes back: with code "eu"
    // the third unnamed room is called "eu-3". The name still passes the existence check below, as
    // a client may have picked the same one.
    create.name = code_ + "-" + std::to_string(++generated_names_);
  }
  const std::string key = RoomKey(session.app_key, create.name);
  if (rooms_.count(key)) {
    Fail(session, net::Operation::kCreateRoom, net::ErrorCode::kGameIdAlreadyExists,
         "a room of that name exists");
    return;
  }
  const std::string lobby = create.lobby.empty() ? session.lobby : create.lobby;
  // The map never moves its elements, so references and pointers to a room stay valid while others
  // are added or erased, until that room itself is erased.
  auto [it, inserted] = rooms_.try_emplace(key, session.app_key, create.name, lobby, options);
  // Copies the size into an atomic so that RoomCount can be read without touching the map. It has
  // to follow each insertion or erasure.
  room_count_ = rooms_.size();
  Enter(session, it->second, true);
}

// Visibility is not checked, so a hidden room can still be joined by its name. A room that is both
// closed and full is reported as closed.
void RegionServer::HandleJoin(Session& session, const net::JoinRoom& join) {
  if (RoomOf(session)) {
    Fail(session, net::Operation::kJoinRoom, net::ErrorCode::kInvalidOperation,
         "already in a room");
    return;
  }
  const auto it = rooms_.find(RoomKey(session.app_key, join.name));
  if (it == rooms_.end()) {
    Fail(session, net::Operation::kJoinRoom, net::ErrorCode::kGameDoesNotExist, "no such room");
  } else if (!it->second.Open()) {
    Fail(session, net::Operation::kJoinRoom, net::ErrorCode::kGameClosed, "room closed");
  } else if (it->second.Full()) {
    Fail(session, net::Operation::kJoinRoom, net::ErrorCode::kGameFull, "room full");
  } else {
    Enter(session, it->second, false);
  }
}

void RegionServer::HandleJoinRandom(Session& session, const net::JoinRandomRoom& join) {
  if (RoomOf(session)) {
    Fail(session, net::Operation::kJoinRandomRoom, net::ErrorCode::kInvalidOperation,
         "already in a room");
    return;
  }
  // The fullest matching room first, so players meet instead of spreading over rooms.
  Room* best = nullptr;
  // Scans all rooms of the region, including those of other applications, which the first test
  // skips. The lobby is taken from the request and must match exactly.
  for (auto& [key, room] : rooms_) {
    if (room.AppKey() != session.app_key || room.Lobby() != join.lobby || !room.Open() ||
        !room.Visible() || room.Full() || !room.Matches(join.expected)) {
      continue;
    }
    // The strict comparison keeps the earlier room on a tie: with counts 2, 3 and 3 in key order,
    // the second room wins.
    if (!best || room.Count() > best->Count()) {
      best = &room;
    }
  }
  if (!best) {
    Fail(session, net::Operation::kJoinRandomRoom, net::ErrorCode::kNoRandomMatchFound,
         "no match found");
    return;
  }
  Enter(session, *best, false);
}

void RegionServer::Enter(Session& session, Room& room, bool created) {
  // Collected before the session is added, so the newcomer is not told of its own arrival.
  std::vector<Session*> others = Members(room);
  session.actor = room.Add(session.id);
  MarkInRoom(session);
  session.room_key = RoomKey(room.AppKey(), room.Name());
  // Properties belong to one stay in a room. Clearing them before the player list is built means
  // that the newcomer appears without any, which matches the empty set sent in PlayerEntered.
  session.properties.clear();
  net::JoinedRoom joined{.created = created,
                         .name = room.Name(),
                         .max_players = room.MaxPlayers(),
                         .open = room.Open(),
                         .visible = room.Visible(),
                         .properties = room.Properties(),
                         .own_actor = session.actor,
                         .master_actor = room.Master(),
                         .players = {}};
  // Add has already run, so this list contains the newcomer as well as the earlier members.
  for (const auto& [actor, id] : room.Members()) {
    if (const Session* member = FindSession(id)) {
      joined.players.push_back({actor, member->nickname, member->properties});
    }
  }
  Send(session, joined);
  SendToAll(others, net::PlayerEntered{{session.actor, session.nickname, {}}}, true);
}

// Serves both a leave request and the end of a session, and does nothing outside a room.
void RegionServer::LeaveRoom(Session& session) {
  Room* room = RoomOf(session);
  if (!room) {
    return;
  }
  // Saved because the session's actor number is reset below, while PlayerLeft still has to name
  // it.
  const int32_t actor = session.actor;
  const bool master_changed = room->Remove(actor);
  session.room_key.clear();
  session.actor = 0;
  session.properties.clear();
  MarkRoomless(session);
  if (room->Empty()) {
    // The key is built before the erase destroys the room, and the room pointer must not be used
    // afterwards, hence the immediate return.
    rooms_.erase(RoomKey(room->AppKey(), room->Name()));
    room_count_ = rooms_.size();
    return;
  }
  // Read after Remove, so the leaver gets neither message. If actors 2, 5 and 7 are present and 2
  // leaves, 5 and 7 first hear that 2 left and then that 5 is master.
  const std::vector<Session*> members = Members(*room);
  SendToAll(members, net::PlayerLeft{actor}, true);
  if (master_changed) {
    SendToAll(members, net::MasterChanged{room->Master()}, true);
  }
}

void RegionServer::HandlePlayerProperties(Session& session, net::SetPlayerProperties& change) {
  Room* room = RoomOf(session);
  if (!room) {
    Fail(session, net::Operation::kSetProperties, net::ErrorCode::kInvalidOperation,
         "not in a room");
    return;
  }
  if (change.actor != session.actor) {
    Refuse(session, "a write to another player's properties");
    Fail(session, net::Operation::kSetProperties, net::ErrorCode::kNotAllowed,
         "only your own properties");
    return;
  }
  // Merge works on a copy, so a change over the caps leaves the current properties as they were.
  std::optional<net::Properties> merged =
      Merge(session.properties, change.properties, net::kMaxPropertiesPerPlayer,
            net::kMaxPropertyBytesPerPlayer);
  if (!merged) {
    Refuse(session, "player properties over the caps");
    Fail(session, net::Operation::kSetProperties, net::ErrorCode::kInvalidArguments,
         "properties over the caps");
    return;
  }
  session.properties = std::move(*merged);
  // Sends the change rather than the merged set, so a null entry tells receivers to remove that
  // key. The sender gets it too.
  SendToAll(Members(*room), net::PlayerPropertiesChanged{session.actor, change.properties}, true);
}

void RegionServer::HandleRoomProperties(Session& session, net::SetRoomProperties& change) {
  Room* room = RoomOf(session);
  if (!room) {
    Fail(session, net::Operation::kSetProperties, net::ErrorCode::kInvalidOperation,
         "not in a room");
    return;
  }
  // Both flags go one way, from true to false, and not even the master may turn them back. Asking
  // to open a room that is still open is no reopening and has no effect.
  const bool reopens = (change.has_open && change.open && !room->Open()) ||
                       (change.has_visible && change.visible && !room->Visible());
  if (reopens || (!change.properties.empty() && session.actor != room->Master())) {
    Refuse(session, reopens ? "reopening a room" : "room properties from a non-master");
    Fail(session, net::Operation::kSetProperties, net::ErrorCode::kNotAllowed, "not allowed");
    return;
  }
  std::optional<net::Properties> merged =
      Merge(room->Properties(), change.properties, net::kMaxPropertiesPerRoom,
            net::kMaxPropertyBytesPerRoom);
  // The listed caps are checked again because a new value for a listed key can grow past them
  // while the room's total still fits.
  if (!merged || !ListedWithinCaps(*merged, room->Listed())) {
    Refuse(session, "room properties over the caps");
    Fail(session, net::Operation::kSetProperties, net::ErrorCode::kInvalidArguments,
         "properties over the caps");
    return;
  }
  room->MutableProperties() = std::move(*merged);
  if (change.has_open && !change.open) {
    room->Close();
  }
  if (change.has_visible && !change.visible) {
    room->Hide();
  }
  // The properties are the change alone, but the two flags are the state after it, whether or not
  // the request touched them.
  SendToAll(Members(*room),
            net::RoomPropertiesChanged{change.properties, room->Open(), room->Visible()}, true);
}

void RegionServer::HandleEvent(Session& session, net::RaiseEvent& event) {
  Room* room = RoomOf(session);
  if (!room) {
    Refuse(session, "an event outside a room");
    return;
  }
  if (net::EncodedSize(event.payload) > net::kMaxEventPayloadBytes) {
    Refuse(session, "an oversized event");
    return;
  }
  if (const EventRule* rule = rules_.Find(event.code)) {
    if (rule->actor_index >= 0) {
      const net::Value& actor = event.payload.At(static_cast<size_t>(rule->actor_index));
      // The type is tested before the value is read, so an element that is not an integer is
      // refused like a wrong actor number.
      if (!actor.IsInt() || actor.AsInt() != session.actor) {
        Refuse(session, "event " + std::to_string(event.code) + " naming another actor");
        return;
      }
    }
    if (rule->master_only && session.actor != room->Master()) {
      Refuse(session, "event " + std::to_string(event.code) + " from a non-master");
      return;
    }
    // The raw list is counted, so naming one member twice is refused although the set below would
    // fold both into one.
    if (rule->single_other_target &&
        (event.receivers != net::ReceiverGroup::kTargets || event.targets.size() != 1 ||
         event.targets[0] == session.actor)) {
      Refuse(session, "event " + std::to_string(event.code) + " without its one target");
      return;
    }
    // The rate is checked last, so events refused by the rules above use up none of the sender's
    // allowance.
    if (rule->max_per_second > 0) {
      // Each session gets a limiter for a code on its first such event. For later events
      // try_emplace finds the existing one and leaves its state alone.
      auto [it, inserted] = session.event_rates.try_emplace(event.code, rule->max_per_second,
                                                            rule->max_per_second, Now());
      if (!it->second.Take(1.0, Now())) {
        Refuse(session, "event " + std::to_string(event.code) + " over its rate");
        return;
      }
    }
  }
  std::vector<Session*> receivers;
  switch (event.receivers) {
    case net::ReceiverGroup::kOthers:
      receivers = Members(*room, &session);
      break;
    case net::ReceiverGroup::kAll:
      receivers = Members(*room);
      break;
    case net::ReceiverGroup::kTargets: {
      // The set removes duplicates, and numbers of no current member are dropped without an
      // answer: targets 4, 4 and 9 with 9 gone reach actor 4 once.
      const std::set<int32_t> targets(event.targets.begin(), event.targets.end());
      for (int32_t target : targets) {
        const auto it = room->Members().find(target);
        if (it != room->Members().end()) {
          receivers.push_back(FindSession(it->second));
        }
      }
      break;
    }
  }
  // The payload is moved away here, so checks that read it must stay above. The actor number comes
  // from the session.
  SendToAll(receivers, net::Event{event.code, session.actor, std::move(event.payload)},
            event.reliable);
}

void RegionServer::OnSessionEnded(Session& session) {
  LeaveRoom(session);
}

void RegionServer::CheckDeadlines(Session& session, double now) {
  // An empty room key means outside any room, so a session that left its room can run into this
  // limit as well.
  if (session.hello_done && session.room_key.empty() &&
      now - session.roomless_since > Limits().join_timeout_s) {
    Log::Info("[Rooms] {0}: session {1} joined no room in time", Tag(), session.id);
    Close(session, net::DisconnectCause::kJoinTimeout);
  }
}

// The pointer holds only until the room is erased, which LeaveRoom does when the last member goes.
Room* RegionServer::RoomOf(const Session& session) {
  if (session.room_key.empty()) {
    return nullptr;
  }
  const auto it = rooms_.find(session.room_key);
  return it == rooms_.end() ? nullptr : &it->second;
}

// Returns sessions in ascending actor order and skips ids for which no session is found.
std::vector<Session*> RegionServer::Members(const Room& room, const Session* except) {
  std::vector<Session*> members;
  for (const auto& [actor, id] : room.Members()) {
    Session* member = FindSession(id);
    if (member && member != except) {
      members.push_back(member);
    }
  }
  return members;
}

void RegionServer::Fail(Session& session, net::Operation operation, net::ErrorCode code,
                        const std::string& message) {
  Send(session, net::OperationFailed{operation, static_cast<int16_t>(code), message});
}

void RegionServer::Refuse(Session& session, const std::string& what) {
  // The counter belongs to the session and keeps rising, so the first ten refusals are logged and
  // the eleventh is silent.
  if (session.refusals++ < kLoggedRefusals) {
    Log::Warning("[Rooms] {0}: refused {1} from session {2} (actor {3})", Tag(), what, session.id,
                 session.actor);
  }
}

}  // namespace kestrel::rooms
