#pragma once
// A room server inside the game's own process: the name server and one region on loopback, on
// free ports, serviced by a background thread. Lets a battle with bots run on one machine with no
// server set up; the game points its client at NameServerAddress().

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/room_server_group.h"

namespace kestrel::rooms {

class EmbeddedRoomServer {
 public:
  // Loopback only, one region "local", ports picked by the system.
  static ServerConfig LoopbackConfig();

  explicit EmbeddedRoomServer(ServerConfig config = LoopbackConfig());
  ~EmbeddedRoomServer();
  EmbeddedRoomServer(const EmbeddedRoomServer&) = delete;
  EmbeddedRoomServer& operator=(const EmbeddedRoomServer&) = delete;

  // Binds every role and starts the thread; false (with a log line) when binding fails.
  bool Start();
  // Stops and joins the thread; safe to call twice.
  void Stop();
  bool Running() const { return thread_.joinable(); }
  // "127.0.0.1:port", empty before Start.
  std::string NameServerAddress() const;

 private:
  ServerConfig config_;
  std::unique_ptr<RoomServerGroup> group_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  uint16_t name_server_port_ = 0;
};

}  // namespace kestrel::rooms
