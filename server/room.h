#pragma once
// One room of a region: its flags and properties, its members by actor number and the master
// client. Actor numbers start at 1, grow with each join and are never handed out twice in a room;
// the master is always the member with the lowest actor number.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/protocol/messages.h"

namespace kestrel::rooms {

class Room {
 public:
  Room(std::string app_key, std::string name, std::string lobby, const net::RoomOptions& options);

  const std::string& AppKey() const { return app_key_; }
  const std::string& Name() const { return name_; }
  const std::string& Lobby() const { return lobby_; }
  uint8_t MaxPlayers() const { return max_players_; }
  bool Open() const { return open_; }
  bool Visible() const { return visible_; }
  void Close() { open_ = false; }
  void Hide() { visible_ = false; }
  const net::Properties& Properties() const { return properties_; }
  net::Properties& MutableProperties() { return properties_; }
  const std::vector<std::string>& Listed() const { return listed_; }

  bool Full() const { return members_.size() >= max_players_; }
  bool Empty() const { return members_.empty(); }
  size_t Count() const { return members_.size(); }
  // Session ids by actor number, in ascending actor order.
  const std::map<int32_t, uint32_t>& Members() const { return members_; }
  bool HasActor(int32_t actor) const { return members_.count(actor) > 0; }
  int32_t Master() const { return members_.empty() ? 0 : members_.begin()->first; }

  // Adds a member and returns its new actor number.
  int32_t Add(uint32_t session_id);
  // Removes a member; true when the master changed (and the room is not empty).
  bool Remove(int32_t actor);

  // Whether every expected key is listed and holds an equal value.
  bool Matches(const net::Properties& expected) const;

 private:
  std::string app_key_;
  std::string name_;
  std::string lobby_;
  uint8_t max_players_;
  bool open_;
  bool visible_;
  net::Properties properties_;
  std::vector<std::string> listed_;
  std::map<int32_t, uint32_t> members_;
  int32_t next_actor_ = 1;
};

}  // namespace kestrel::rooms
