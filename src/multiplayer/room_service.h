#pragma once
// Where the game's battles find the room service: the name server the player configured, or,
// when none is, a room server started inside this process on loopback the first time a battle
// asks for one, so that a battle with bots works on one machine with nothing set up.
// Main thread only.

#include <string>

namespace kestrel::game {

class RoomService {
 public:
  // "host:port" of a name server; empty returns to the built-in server.
  static void Configure(std::string name_server);
  static const std::string& Configured();
  // The configured address, else the built-in server's (started now if it is not running).
  // Empty, with a log line, when the built-in server cannot start.
  static std::string NameServerAddress();
  static bool EmbeddedRunning();
  // Stops the built-in server, if one runs; the app calls it at quit.
  static void Shutdown();
};

}  // namespace kestrel::game
