#pragma once
// The region role: lobbies and rooms of one region. Applies every rule a client cannot be trusted
// with: it stamps the sender of each event from the session, relays only within the sender's room
// and to current members, lets players write only their own properties and only the master write
// room properties, caps rooms, properties and listed bytes, and enforces the per-code event rules.

#include <atomic>
#include <map>
#include <string>

#include "server/room.h"
#include "server/server_host.h"

namespace kestrel::rooms {

class RegionServer : public ServerHost {
 public:
  RegionServer(std::string code, const ServerConfig& config);

  size_t RoomCount() const { return room_count_.load(std::memory_order_relaxed); }

 protected:
  void OnMessage(Session& session, net::Message& message) override;
  void OnSessionEnded(Session& session) override;
  void CheckDeadlines(Session& session, double now) override;

 private:
  void HandleHello(Session& session, net::Hello& hello);
  void HandleCreate(Session& session, net::CreateRoom& create);
  void HandleJoin(Session& session, const net::JoinRoom& join);
  void HandleJoinRandom(Session& session, const net::JoinRandomRoom& join);
  void HandlePlayerProperties(Session& session, net::SetPlayerProperties& change);
  void HandleRoomProperties(Session& session, net::SetRoomProperties& change);
  void HandleEvent(Session& session, net::RaiseEvent& event);

  void Enter(Session& session, Room& room, bool created);
  void LeaveRoom(Session& session);
  Room* RoomOf(const Session& session);
  std::vector<Session*> Members(const Room& room, const Session* except = nullptr);
  void Fail(Session& session, net::Operation operation, net::ErrorCode code,
            const std::string& message);
  // Logs the first few refusals of a session, so a hostile client cannot flood the log.
  void Refuse(Session& session, const std::string& what);

  std::string code_;
  std::vector<std::string> allowed_app_ids_;
  EventRules rules_;
  std::map<std::string, Room> rooms_;  // by application key and name
  std::atomic<size_t> room_count_{0};
  uint64_t generated_names_ = 0;
};

// Whether an application may use the service; the id is public, so this separates games and is no
// credential.
bool ApplicationAllowed(const std::vector<std::string>& allowed, const net::Hello& hello);

}  // namespace kestrel::rooms
