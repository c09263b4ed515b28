#include "multiplayer/room_service.h"

#include <memory>

#include "platform/core/log.h"
#include "server/embedded_room_server.h"

namespace kestrel::game {
namespace {

struct State {
  std::string configured;
  std::unique_ptr<rooms::EmbeddedRoomServer> embedded;
};

State& GetState() {
  static State state;
  return state;
}

}  // namespace

void RoomService::Configure(std::string name_server) {
  GetState().configured = std::move(name_server);
}

const std::string& RoomService::Configured() {
  return GetState().configured;
}

std::string RoomService::NameServerAddress() {
  State& state = GetState();
  if (!state.configured.empty()) {
    return state.configured;
  }
  if (!state.embedded) {
    auto server = std::make_unique<rooms::EmbeddedRoomServer>();
    if (!server->Start()) {
      Log::Error("[Rooms] the built-in room server could not start; battles need a name server");
      return {};
    }
    Log::Info("[Rooms] built-in room server on {0}", server->NameServerAddress());
    state.embedded = std::move(server);
  }
  return state.embedded->NameServerAddress();
}

bool RoomService::EmbeddedRunning() {
  return GetState().embedded != nullptr && GetState().embedded->Running();
}

void RoomService::Shutdown() {
  GetState().embedded.reset();
}

}  // namespace kestrel::game
