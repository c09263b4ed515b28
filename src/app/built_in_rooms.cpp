/*
 * Lends the room service a function that starts an embedded server when asked and keeps it here,
 * and withdraws it on destruction.
 */
#include "app/built_in_rooms.h"

#include "multiplayer/room_service.h"
#include "server/embedded_room_server.h"

namespace kestrel::app {

BuiltInRooms::BuiltInRooms() {
  game::RoomService::SetBuiltInServer([this]() -> std::string {
    auto server = std::make_unique<rooms::EmbeddedRoomServer>();
    if (!server->Start()) {
      return {};
    }
    server_ = std::move(server);
    return server_->NameServerAddress();
  });
}

BuiltInRooms::~BuiltInRooms() {
  // The function captures this object, so it goes before the server does.
  game::RoomService::SetBuiltInServer(nullptr);
  game::RoomService::Reset();
  server_.reset();
}

bool BuiltInRooms::Running() const {
  return server_ != nullptr && server_->Running();
}

}  // namespace kestrel::app
