#pragma once
// What the room client tells the game. Every method has an empty default, so a target overrides
// only what it needs. The client calls these only inside its DispatchIncoming/Service step, on the
// thread that calls it.

#include <cstdint>
#include <string>

#include "platform/net/room_types.h"

namespace kestrel {

class RoomEventListener {
 public:
  virtual ~RoomEventListener() = default;
  virtual void OnEvent(const NetEvent&) {}
};

class RoomCallbacks : public RoomEventListener {
 public:
  virtual void OnConnected() {}
  virtual void OnConnectedToMaster() {}
  virtual void OnDisconnected(DisconnectCause) {}
  // Region codes in the name server's order, comma-separated.
  virtual void OnRegionListReceived(const std::string&) {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnCreatedRoom() {}
  virtual void OnCreateRoomFailed(int16_t, const std::string&) {}
  virtual void OnJoinedRoom() {}
  virtual void OnJoinRoomFailed(int16_t, const std::string&) {}
  virtual void OnJoinRandomFailed(int16_t, const std::string&) {}
  virtual void OnLeftRoom() {}
  virtual void OnPlayerEnteredRoom(const NetPlayer&) {}
  virtual void OnPlayerLeftRoom(const NetPlayer&) {}
  virtual void OnRoomPropertiesUpdate(const NetProperties&) {}
  virtual void OnPlayerPropertiesUpdate(const NetPlayer&, const NetProperties&) {}
  virtual void OnMasterClientSwitched(const NetPlayer&) {}
  // A property write or an event the server refused.
  virtual void OnOperationRefused(int16_t, const std::string&) {}
};

}  // namespace kestrel
