/*
 * Keeps the membership and matching rules of one room, where the ordered member map alone decides
 * who is master.
 */
#include "server/room.h"

#include <algorithm>

namespace kestrel::rooms {

Room::Room(std::string app_key, std::string name, std::string lobby,
           const net::RoomOptions& options)
    : app_key_(std::move(app_key)),
      name_(std::move(name)),
      lobby_(std::move(lobby)),
      max_players_(options.max_players),
      open_(options.open),
      visible_(options.visible),
      properties_(options.properties),
      listed_(options.listed) {
  // Null stands for removal in a property change, so it must not be stored as a value.
  std::erase_if(properties_, [](const auto& entry) { return entry.second.IsNull(); });
}

int32_t Room::Add(uint32_t session_id) {
  const int32_t actor = next_actor_++;
  members_[actor] = session_id;
  return actor;
}

bool Room::Remove(int32_t actor) {
  // Read before the erase, since Master looks at the current members.
  const int32_t master = Master();
  members_.erase(actor);
  return !members_.empty() && actor == master;
}

bool Room::Matches(const net::Properties& expected) const {
  for (const auto& [key, value] : expected) {
    // A key that is not listed never matches, even if its value is equal.
    if (std::find(listed_.begin(), listed_.end(), key) == listed_.end()) {
      return false;
    }
    const auto it = properties_.find(key);
    if (it == properties_.end() || !(it->second == value)) {
      return false;
    }
  }
  return true;
}

}  // namespace kestrel::rooms
