/*
 * Runs a RoomServerGroup on a thread of its own between Start and Stop. The joinable thread
 * doubles as the running flag, so repeated calls to either do nothing, and the destructor stops
 * whatever still runs.
 */
#include "server/embedded_room_server.h"

#include "platform/core/log.h"

namespace kestrel::rooms {

ServerConfig EmbeddedRoomServer::LoopbackConfig() {
  ServerConfig config;
  config.bind_host = "127.0.0.1";
  config.public_host = "127.0.0.1";
  config.run_name_server = true;
  config.regions = {{"local", 0}};
  return config;
}

EmbeddedRoomServer::EmbeddedRoomServer(ServerConfig config) : config_(std::move(config)) {}

EmbeddedRoomServer::~EmbeddedRoomServer() {
  Stop();
}

bool EmbeddedRoomServer::Start() {
  if (Running()) {
    return true;
  }
  group_ = std::make_unique<RoomServerGroup>(config_);
  if (!group_->Start()) {
    Log::Error("[Rooms] the embedded room server could not start");
    group_.reset();
    return false;
  }
  name_server_port_ = group_->NameServerPort();
  // An earlier Stop leaves the flag true, and Run would be handed it already set.
  stop_ = false;
  thread_ = std::thread([this] { group_->Run(stop_); });
  return true;
}

void EmbeddedRoomServer::Stop() {
  if (!Running()) {
    return;
  }
  stop_ = true;
  thread_.join();
  // Only after the join, since the thread is inside group_->Run until then.
  group_.reset();
}

std::string EmbeddedRoomServer::NameServerAddress() const {
  return name_server_port_ ? config_.public_host + ":" + std::to_string(name_server_port_)
                           : std::string();
}

}  // namespace kestrel::rooms
