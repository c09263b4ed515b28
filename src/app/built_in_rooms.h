#pragma once
// The room server the program runs inside itself when no name server is configured: installed
// into the battles' room service while the game runs, started on the first battle's ask and
// stopped when the program quits.

#include <memory>

namespace kestrel::rooms {
class EmbeddedRoomServer;
}

namespace kestrel::app {

class BuiltInRooms {
 public:
  BuiltInRooms();
  ~BuiltInRooms();
  BuiltInRooms(const BuiltInRooms&) = delete;
  BuiltInRooms& operator=(const BuiltInRooms&) = delete;

  bool Running() const;

 private:
  std::unique_ptr<rooms::EmbeddedRoomServer> server_;
};

}  // namespace kestrel::app
