/*
 * Resolves a name server address from one shared state: the configured address wins, then the
 * cached built-in one, and only when both are empty is the starter called and its result kept.
 */
#include "multiplayer/room_service.h"

#include "platform/core/log.h"

namespace kestrel::game {
namespace {

struct State {
  std::string configured;
  BuiltInRoomServer start_built_in;
  std::string built_in_address;
};

// Built on the first call, so code that runs during static initialisation can use it too.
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

void RoomService::SetBuiltInServer(BuiltInRoomServer start) {
  GetState().start_built_in = std::move(start);
}

std::string RoomService::NameServerAddress() {
  State& state = GetState();
  if (!state.configured.empty()) {
    return state.configured;
  }
  if (state.built_in_address.empty()) {
    if (!state.start_built_in) {
      Log::Error("[Rooms] no name server is configured and this build has no built-in server");
      return {};
    }
    // A failed start leaves the cached address empty, so the next ask tries again.
    state.built_in_address = state.start_built_in();
    if (state.built_in_address.empty()) {
      Log::Error("[Rooms] the built-in room server could not start; battles need a name server");
      return {};
    }
    Log::Info("[Rooms] built-in room server on {0}", state.built_in_address);
  }
  return state.built_in_address;
}

void RoomService::Reset() {
  GetState().built_in_address.clear();
}

}  // namespace kestrel::game
