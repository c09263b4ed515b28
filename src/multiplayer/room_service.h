#pragma once
// Where the game's battles find the room service: the name server the player configured, or,
// when none is, the built-in server that the program supplies (a room server on loopback inside
// this process), started the first time a battle asks for it, so that a battle with bots works
// on one machine with nothing set up. The multiplayer code never links the server itself.
// Main thread only.

#include <functional>
#include <string>

namespace kestrel::game {

// Starts a built-in room server and returns its name server's "host:port", or empty when it
// could not start.
using BuiltInRoomServer = std::function<std::string()>;

class RoomService {
 public:
  // "host:port" of a name server; empty returns to the built-in server.
  static void Configure(std::string name_server);
  static const std::string& Configured();
  // What starts the built-in server; none means battles need a configured name server.
  static void SetBuiltInServer(BuiltInRoomServer start);
  // The configured address, else the built-in server's (started now if it is not running).
  // Empty, with a log line, when there is no built-in server or it cannot start.
  static std::string NameServerAddress();
  // Forgets the built-in server's address, so the next ask starts it again; the program calls
  // it when it stops that server.
  static void Reset();
};

}  // namespace kestrel::game
