#pragma once
// The game's client of the room service. It finds regions through the name server, pings them
// and joins the best one unless a region is fixed, then matches into rooms, keeps the room and its
// players with their properties, and raises and receives events. It does no work on its own:
// the game calls DispatchIncoming() until it reports nothing left and then SendOutgoing() (or
// Service() for both) on its main thread, and every callback runs inside those calls.
// Callback targets and event listeners may be added or removed at any time, also from inside a
// callback: an added target is called from the next dispatch on, a removed one is not called again;
// adding or removing twice is harmless. Connect timeouts, keepalives and silence detection run on
// the clock given at construction (the steady clock unless a test passes its own).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/protocol/net_clock.h"
#include "platform/net/room_callbacks.h"
#include "platform/net/room_types.h"

namespace kestrel {

class RoomClient {
 public:
  // `clock` must outlive the client.
  explicit RoomClient(const net::NetClock& clock = net::SteadyClock::Instance());
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // Accepted only while disconnected and with a usable address.
  bool Connect(const AppSettings& settings);
  // Local at once: the state is Disconnected when this returns; OnDisconnected follows in the
  // next dispatch.
  void Disconnect();

  // Handles one incoming item; true when there may be more.
  bool DispatchIncoming();
  void SendOutgoing();
  // DispatchIncoming until nothing is left, then SendOutgoing.
  void Service();

  void AddCallbackTarget(RoomCallbacks* target);
  void RemoveCallbackTarget(RoomCallbacks* target);
  void AddEventListener(RoomEventListener* listener);
  void RemoveEventListener(RoomEventListener* listener);

  // Cleaned as the server does (control characters out, at most 24 characters).
  void SetNickName(std::string_view nickname);
  const std::string& NickName() const;

  // Operations answer false when the client is not in a state to send them.
  bool JoinLobby(const std::string& lobby);
  bool LeaveLobby();
  bool JoinRandomRoom(const std::string& lobby, const NetProperties& expected = {});
  bool CreateRoom(const std::string& name, const NetRoomOptions& options, const std::string& lobby);
  bool JoinRoom(const std::string& name);
  bool LeaveRoom();
  bool SetLocalPlayerProperties(const NetProperties& properties);
  // Only the master may change room properties; anyone may close or hide, nobody may reopen.
  bool SetRoomProperties(const NetProperties& properties);
  bool SetRoomOpen(bool open);
  bool SetRoomVisible(bool visible);
  bool RaiseEvent(uint8_t code, NetValue payload, const RaiseEventOptions& options);

  ClientState State() const;
  bool IsConnectedAndReady() const;
  bool InRoom() const;
  bool InLobby() const;
  const std::string& CurrentRegion() const;
  std::string RegionList() const;
  const std::vector<RegionPing>& RegionPings() const;
  // Null outside a room.
  const NetRoom* CurrentRoom() const;
  const NetPlayer& LocalPlayer() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel
