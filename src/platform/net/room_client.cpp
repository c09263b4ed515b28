/*
 * Runs a room-service session over ENet: it finds a region, says hello and mirrors the joined room
 * from server messages. RoomClient forwards to Impl, whose DispatchOne delivers queued callbacks,
 * then advances links, then handles one ENet event. Each server is a Link that obtains a cookie,
 * connects and then, by role, says hello or measures round trips. When regions are pinged, the
 * fastest link is kept and becomes the session. Requests only send and set a waiting state; room
 * data changes when the server's messages arrive. Callbacks run inside DispatchIncoming and may
 * call back into the client.
 */
#include "platform/net/room_client.h"

#include <enet/enet.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/core/log.h"
#include "platform/net/protocol/handshake.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/nickname.h"

namespace kestrel {
namespace {

constexpr double kCookieResendSeconds = 0.25;
// Each link is pinged this often on the client's clock, so the server hears from a client that
// has nothing to say and the client hears the acknowledgements back.
constexpr double kKeepaliveSeconds = 1.0;
constexpr int kPingsPerRegion = 3;
// The links share one ENet host, and there can be one ping link per region at a time. A dropped
// link also keeps its peer slot until ENet finishes the disconnect, so the name server's peer can
// overlap with the region links opened right after it.
constexpr size_t kClientPeers = net::kMaxRegions + 2;

// Splits "host:port" at the last colon and resolves the host, which can block on a name lookup.
// Both parts must be non-empty, and the port must be plain digits from 1 to 65535.
bool ParseAddress(const std::string& text, ENetAddress& address) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
    return false;
  }
  const std::string host = text.substr(0, colon);
  unsigned long port = 0;
  for (size_t i = colon + 1; i < text.size(); ++i) {
    // Testing port before it grows keeps it from overflowing: the largest value it can reach is
    // 65535 * 10 + 9 = 655359. An input of 70000 passes the loop and is refused by the range check
    // below.
    if (text[i] < '0' || text[i] > '9' || port > 65535) {
      return false;
    }
    port = port * 10 + static_cast<unsigned long>(text[i] - '0');
  }
  if (port == 0 || port > 65535 || enet_address_set_host(&address, host.c_str()) != 0) {
    return false;
  }
  address.port = static_cast<uint16_t>(port);
  return true;
}

// Property returns a reference, so a missing key needs an object that outlives the call.
const NetValue kNullValue;

}  // namespace

const char* ClientStateName(ClientState state) {
  switch (state) {
    case ClientState::kDisconnected:
      return "Disconnected";
    case ClientState::kConnectingToNameServer:
      return "ConnectingToNameServer";
    case ClientState::kConnectedToNameServer:
      return "ConnectedToNameServer";
    case ClientState::kConnectingToRegion:
      return "ConnectingToRegion";
    case ClientState::kConnectedToMaster:
      return "ConnectedToMaster";
    case ClientState::kJoining:
      return "Joining";
    case ClientState::kJoined:
      return "Joined";
    case ClientState::kLeaving:
      return "Leaving";
    case ClientState::kDisconnecting:
      return "Disconnecting";
  }
  return "Unknown";
}

const NetValue& NetPlayer::Property(const std::string& key) const {
  const auto it = properties.find(key);
  return it == properties.end() ? kNullValue : it->second;
}

// The pointer leads into players, so it must not be kept past the removal of that player or the
// replacement of the room.
const NetPlayer* NetRoom::Player(int32_t actor) const {
  const auto it = players.find(actor);
  return it == players.end() ? nullptr : &it->second;
}

// Holds the whole session. state_ decides which requests are accepted, and links_ holds the open
// connections; both are torn down together by Disconnect and Fail.
class RoomClient::Impl {
 public:
  // A kPing link turns into kRegion when FinishPingsIfDone picks it, so the role can change during
  // a link's life.
  enum class Role { kNameServer, kPing, kRegion };
  // Advance moves a link from kCookie to kConnecting once it holds a cookie, and OnLinkConnected
  // moves it to kConnected.
  enum class Stage { kCookie, kConnecting, kConnected };

  // One server connection. The ENet peer's data field points back here, so a Link must keep its
  // address while the peer refers to it; links_ therefore owns each one through a unique_ptr.
  struct Link {
    Role role = Role::kRegion;
    Stage stage = Stage::kCookie;
    std::string code;
    std::string address_text;
    ENetAddress address{};
    ENetPeer* peer = nullptr;
    // Empty until Intercept sees a cookie reply from this link's address.
    std::optional<uint32_t> cookie;
    // Start of the connect deadline in Advance; set again when a ping link is promoted.
    double started = 0.0;
    double next_request = 0.0;
    // Time of the last datagram from this address. Intercept refreshes it only for connected
    // links.
    double last_heard = 0.0;
    double last_keepalive = 0.0;
    // Set by the region's Welcome. RegionLink ignores a link without it, so requests cannot go out
    // earlier.
    bool welcomed = false;
    uint32_t ping_token = 0;
    double ping_sent = 0.0;
    int pongs = 0;
    // Negative means that no pong has arrived yet.
    double best_rtt_ms = -1.0;
    bool ping_done = false;
  };

  explicit Impl(const net::NetClock& clock) : clock_(clock) {
    // enet_initialize is process-wide, so several clients share one call.
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
    local_.is_local = true;
  }

  ~Impl() {
    for (auto& link : links_) {
      if (link->peer) {
        // The peer must not keep a pointer to a Link that is about to be destroyed. The
        // disconnect_now variant sends its notice at once, since the host goes away below and
        // could not wait for an acknowledgement.
        link->peer->data = nullptr;
        enet_peer_disconnect_now(link->peer,
                                 static_cast<uint32_t>(DisconnectCause::kClientDisconnect));
      }
    }
    if (host_) {
      enet_host_destroy(host_);
    }
  }

  // Starts a session only from kDisconnected. The address is checked before settings or state
  // change, so a refused call leaves the previous region data readable. True means the attempt
  // began; the outcome arrives through callbacks.
  bool Connect(const AppSettings& settings) {
    if (state_ != ClientState::kDisconnected) {
      return false;
    }
    if (!host_ && !CreateHost()) {
      return false;
    }
    // A region address skips the name server and the pings, so the region and ping lists stay
    // empty in that session.
    const bool direct = !settings.region_address.empty();
    const std::string& target = direct ? settings.region_address : settings.name_server;
    ENetAddress address{};
    if (!ParseAddress(target, address)) {
      Log::Warning("[Net] cannot use the room service address \"{0}\"", target.substr(0, 64));
      return false;
    }
    settings_ = settings;
    connected_notified_ = false;
    // ResetSession keeps these results, so they remain readable after a disconnect until the next
    // attempt clears them here.
    region_.clear();
    regions_.clear();
    pings_.clear();
    if (direct) {
      AddLink(Role::kRegion, settings.fixed_region, target, address);
      state_ = ClientState::kConnectingToRegion;
    } else {
      AddLink(Role::kNameServer, "", target, address);
      state_ = ClientState::kConnectingToNameServer;
    }
    return true;
  }

  // Resets the session at once but queues OnDisconnected, so the callback arrives from a later
  // DispatchIncoming and not from inside this call.
  void Disconnect() {
    if (state_ == ClientState::kDisconnected) {
      return;
    }
    CloseAllLinks();
    if (host_) {
      // enet_peer_disconnect only queues its command; the flush puts it on the wire now.
      enet_host_flush(host_);
    }
    ResetSession();
    pending_.push_back([this] {
      Notify([](RoomCallbacks& t) { t.OnDisconnected(DisconnectCause::kClientDisconnect); });
    });
  }

  // Delivers at most one unit of work and returns whether there was one. The depth counter covers
  // callbacks that call this method again.
  bool DispatchIncoming() {
    ++dispatch_depth_;
    const bool handled = DispatchOne();
    if (--dispatch_depth_ == 0) {
      // Targets added during dispatch join only when the outermost call ends, so they do not see
      // callbacks from the step that added them.
      for (RoomCallbacks* target : pending_targets_) {
        targets_.push_back(target);
      }
      for (RoomEventListener* listener : pending_listeners_) {
        listeners_.push_back(listener);
      }
      pending_targets_.clear();
      pending_listeners_.clear();
    }
    return handled;
  }

  void SendOutgoing() {
    if (host_) {
      enet_host_flush(host_);
    }
  }

  void AddTarget(RoomCallbacks* target) {
    // Both lists are searched, so a target added twice is still called once per event.
    if (!target || Contains(targets_, target) || Contains(pending_targets_, target)) {
      return;
    }
    (dispatch_depth_ > 0 ? pending_targets_ : targets_).push_back(target);
  }

  // Works at once even during dispatch, because Notify checks targets_ again before each call.
  void RemoveTarget(RoomCallbacks* target) {
    std::erase(targets_, target);
    std::erase(pending_targets_, target);
  }

  void AddListener(RoomEventListener* listener) {
    if (!listener || Contains(listeners_, listener) || Contains(pending_listeners_, listener)) {
      return;
    }
    (dispatch_depth_ > 0 ? pending_listeners_ : listeners_).push_back(listener);
  }

  void RemoveListener(RoomEventListener* listener) {
    std::erase(listeners_, listener);
    std::erase(pending_listeners_, listener);
  }

  // Can be called in any state. Before the region's Welcome the name is only stored, and Hello
  // carries it later; after that a change is sent as its own message.
  void SetNickName(std::string_view nickname) {
    local_.nickname = net::SanitizeNickname(nickname);
    if (InRegion()) {
      Send(net::SetNickname{local_.nickname});
    }
  }

  // True means the request was queued. in_lobby_ changes only when LobbyChanged arrives.
  bool JoinLobby(const std::string& lobby) {
    return state_ == ClientState::kConnectedToMaster && Send(net::JoinLobby{lobby});
  }

  bool LeaveLobby() { return InRegion() && in_lobby_ && Send(net::LeaveLobby{}); }

  bool JoinRandomRoom(const std::string& lobby, const NetProperties& expected) {
    return StartJoin(net::JoinRandomRoom{lobby, expected});
  }

  bool CreateRoom(const std::string& name, const NetRoomOptions& options,
                  const std::string& lobby) {
    return StartJoin(net::CreateRoom{name, lobby, options});
  }

  bool JoinRoom(const std::string& name) { return StartJoin(net::JoinRoom{name}); }

  // The room stays readable in kLeaving until the server's LeftRoom clears it.
  bool LeaveRoom() {
    if (state_ != ClientState::kJoined || !Send(net::LeaveRoom{})) {
      return false;
    }
    state_ = ClientState::kLeaving;
    return true;
  }

  // Only sends. The copy in room_ changes when PlayerPropertiesChanged arrives.
  bool SetPlayerProperties(const NetProperties& properties) {
    return state_ == ClientState::kJoined && Send(net::SetPlayerProperties{own_actor_, properties});
  }

  bool SetRoom(const net::SetRoomProperties& change) {
    return state_ == ClientState::kJoined && Send(change);
  }

  bool RaiseEvent(uint8_t code, NetValue payload, const RaiseEventOptions& options) {
    if (state_ != ClientState::kJoined) {
      return false;
    }
    net::RaiseEvent event{code, options.receivers, options.targets, options.reliable,
                          std::move(payload)};
    return Send(event, options.reliable);
  }

  ClientState state_ = ClientState::kDisconnected;
  std::string region_;
  std::vector<net::RegionInfo> regions_;
  std::vector<RegionPing> pings_;
  bool in_lobby_ = false;
  NetRoom room_;
  // -1 outside a room.
  int32_t own_actor_ = -1;
  NetPlayer local_;

  // True from the region's Welcome until the session ends, including while a join or a leave is in
  // flight.
  bool InRegion() const {
    return state_ == ClientState::kConnectedToMaster || state_ == ClientState::kJoining ||
           state_ == ClientState::kJoined || state_ == ClientState::kLeaving;
  }

  // In a room the entry from players is returned, because it carries the merged properties; local_
  // serves otherwise. The two are different objects, so the reference should not be kept across
  // dispatches.
  const NetPlayer& LocalPlayer() const {
    if (state_ == ClientState::kJoined || state_ == ClientState::kLeaving) {
      if (const NetPlayer* player = room_.Player(own_actor_)) {
        return *player;
      }
    }
    return local_;
  }

 private:
  double Now() const { return clock_.Now(); }

  template <typename T>
  static bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }

  bool CreateHost() {
    // A null address creates a client-only host, and the zero bandwidths mean no limit.
    host_ = enet_host_create(nullptr, kClientPeers, net::kChannelCount, 0, 0);
    if (!host_) {
      Log::Error("[Net] cannot open a UDP socket for the room client");
      return false;
    }
    // ENet itself then refuses incoming packets above this size, before they reach Decode.
    host_->maximumPacketSize = net::kMaxServerMessageBytes;
    host_->intercept = &Impl::Intercept;
    return true;
  }

  // Every datagram passes here before ENet parses it: it shows that its link is alive, and cookie
  // replies are taken out.
  static int Intercept(ENetHost* host, ENetEvent*) {
    // ENet's intercept hook has no user pointer, so ServiceHost leaves the running client in
    // active_.
    Impl* self = active_;
    if (!self) {
      return 0;
    }
    const double now = self->Now();
    for (auto& link : self->links_) {
      // Matching is by address, so links that share a host and port are all refreshed.
      if (link->stage == Stage::kConnected && link->address.host == host->receivedAddress.host &&
          link->address.port == host->receivedAddress.port) {
        link->last_heard = now;
      }
    }
    const std::optional<uint32_t> cookie = net::DecodeCookieReply(
        std::span<const uint8_t>(host->receivedData, host->receivedDataLength));
    if (!cookie) {
      return 0;
    }
    for (auto& link : self->links_) {
      if (link->stage == Stage::kCookie && link->address.host == host->receivedAddress.host &&
          link->address.port == host->receivedAddress.port) {
        link->cookie = cookie;
      }
    }
    // A result of 1 tells ENet that the datagram has been consumed. Returning 0 would make it
    // parse the cookie reply as its own protocol.
    return 1;
  }

  // Polls without waiting. The earlier active_ is put back afterwards, so that the hook finds the
  // right client if calls for several clients nest on one thread.
  int ServiceHost(ENetEvent* event) {
    Impl* previous = active_;
    active_ = this;
    const int result = enet_host_service(host_, event, 0);
    active_ = previous;
    return result;
  }

  // Nothing is sent here; the new link starts in kCookie and Advance does the first step. The
  // reference stays valid when links_ grows, but not after DropLink.
  Link& AddLink(Role role, const std::string& code, const std::string& address_text,
                const ENetAddress& address) {
    auto link = std::make_unique<Link>();
    link->role = role;
    link->code = code;
    link->address_text = address_text;
    link->address = address;
    link->started = Now();
    links_.push_back(std::move(link));
    return *links_.back();
  }

  // Destroys the Link, so references to it are dead afterwards. ENet keeps the peer until the
  // disconnect completes, and clearing data first makes DispatchOne ignore the late events of that
  // peer.
  void DropLink(Link* link) {
    if (link->peer) {
      link->peer->data = nullptr;
      enet_peer_disconnect(link->peer, static_cast<uint32_t>(DisconnectCause::kClientDisconnect));
    }
    std::erase_if(links_, [link](const auto& owned) { return owned.get() == link; });
  }

  void CloseAllLinks() {
    while (!links_.empty()) {
      DropLink(links_.back().get());
    }
  }

  // Keeps the nickname, the region name and the ping results; only what belongs to the session is
  // cleared.
  void ResetSession() {
    state_ = ClientState::kDisconnected;
    in_lobby_ = false;
    room_ = NetRoom();
    own_actor_ = -1;
    local_.actor = -1;
    local_.properties.clear();
    local_.is_master = false;
  }

  // The state is reset before the callback, so OnDisconnected sees kDisconnected and may call
  // Connect straight away. Links are destroyed here, so callers must not touch theirs afterwards.
  void Fail(DisconnectCause cause) {
    CloseAllLinks();
    ResetSession();
    Log::Info("[Net] disconnected from the room service: {0}", net::DisconnectCauseName(cause));
    Notify([cause](RoomCallbacks& t) { t.OnDisconnected(cause); });
  }

  // Iterates a copy because a callback may change targets_. The second lookup skips a target that
  // an earlier callback removed and may have deleted.
  template <typename F>
  void Notify(F&& call) {
    const std::vector<RoomCallbacks*> snapshot = targets_;
    for (RoomCallbacks* target : snapshot) {
      if (Contains(targets_, target)) {
        call(*target);
      }
    }
  }

  void NotifyEvent(const NetEvent& event) {
    const std::vector<RoomCallbacks*> targets = targets_;
    for (RoomCallbacks* target : targets) {
      if (Contains(targets_, target)) {
        target->OnEvent(event);
      }
    }
    // Copied after the targets have run, so listeners they removed are already gone from the
    // snapshot.
    const std::vector<RoomEventListener*> listeners = listeners_;
    for (RoomEventListener* listener : listeners) {
      if (Contains(listeners_, listener)) {
        listener->OnEvent(event);
      }
    }
  }

  // Hello and Ping use this directly, since they go out before a link is welcomed; other requests
  // go through Send. True means ENet queued the packet, not that it arrived.
  bool SendOn(Link& link, const net::Message& message, bool reliable) {
    if (!link.peer || link.stage != Stage::kConnected) {
      return false;
    }
    const std::vector<uint8_t> bytes = net::Encode(message);
    // What the server could not read would cost the session; refuse it here instead.
    if (bytes.empty() || bytes.size() > net::kMaxMessageBytes) {
      Log::Warning("[Net] message of {0} bytes is over the protocol's limits, not sent",
                   bytes.size());
      return false;
    }
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) {
      return false;
    }
    // On success ENet owns the packet; on failure it still belongs to the caller and has to be
    // destroyed here.
    if (enet_peer_send(link.peer, reliable ? net::kReliableChannel : net::kUnreliableChannel,
                       packet) != 0) {
      enet_packet_destroy(packet);
      return false;
    }
    return true;
  }

  Link* RegionLink() {
    for (auto& link : links_) {
      if (link->role == Role::kRegion && link->welcomed) {
        return link.get();
      }
    }
    return nullptr;
  }

  bool Send(const net::Message& message, bool reliable = true) {
    Link* link = RegionLink();
    return link && SendOn(*link, message, reliable);
  }

  // Leaving kConnectedToMaster blocks a second join while one is in flight. JoinedRoom or a failed
  // operation ends the wait.
  bool StartJoin(const net::Message& message) {
    if (state_ != ClientState::kConnectedToMaster || !Send(message)) {
      return false;
    }
    state_ = ClientState::kJoining;
    return true;
  }

  // The order matters: queued callbacks come first, then link upkeep, then one network event. True
  // tells the caller to ask again, as more may be waiting.
  bool DispatchOne() {
    if (!pending_.empty()) {
      // The call is moved out and popped before it runs, because it may queue more work or
      // dispatch again.
      std::function<void()> call = std::move(pending_.front());
      pending_.pop_front();
      call();
      return true;
    }
    if (!host_) {
      return false;
    }
    if (Advance()) {
      return true;
    }
    ENetEvent event{};
    if (ServiceHost(&event) <= 0) {
      return false;
    }
    // Null when DropLink has already let go of this peer.
    Link* link = event.peer ? static_cast<Link*>(event.peer->data) : nullptr;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (link) {
          OnLinkConnected(*link);
        } else {
          enet_peer_disconnect(event.peer,
                               static_cast<uint32_t>(DisconnectCause::kClientDisconnect));
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (link) {
          OnLinkReceive(*link, event.packet);
        }
        // The packet belongs to this function whether or not a link took it.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (link) {
          // ENet has already released this peer, so DropLink must not disconnect it again.
          link->peer = nullptr;
          const bool was_connected = link->stage == Stage::kConnected;
          DisconnectCause cause = DisconnectCause::kConnectFailed;
          // A nonzero value is a reason sent by the other side. With zero, a connected link counts
          // as kTimeout and one still connecting as kConnectFailed.
          if (event.data != 0) {
            cause = net::DisconnectCauseFromWire(event.data);
          } else if (was_connected) {
            cause = DisconnectCause::kTimeout;
          }
          OnLinkLost(*link, cause);
        }
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    return true;
  }

  // Cookie requests, connects and deadlines; true when it delivered a callback.
  bool Advance() {
    const double now = Now();
    for (size_t i = 0; i < links_.size(); ++i) {
      Link& link = *links_[i];
      if (link.stage == Stage::kCookie) {
        if (link.cookie) {
          // The cookie travels as ENet's connect data. If no peer slot is free the link stays in
          // kCookie and tries again on the next pass, until the connect deadline.
          link.peer = enet_host_connect(host_, &link.address, net::kChannelCount, *link.cookie);
          if (link.peer) {
            link.peer->data = &link;
            enet_peer_timeout(link.peer, 0, settings_.peer_timeout_min_ms,
                              settings_.peer_timeout_max_ms);
            link.stage = Stage::kConnecting;
          }
        } else if (now >= link.next_request) {
          const std::vector<uint8_t> request = net::EncodeCookieRequest();
          // ENetBuffer has no const form; sending only reads the bytes.
          ENetBuffer buffer{.data = const_cast<uint8_t*>(request.data()),
                            .dataLength = request.size()};
          // Sent from the host's own socket, so the reply comes back to that socket and reaches
          // Intercept.
          enet_socket_send(host_->socket, &link.address, &buffer, 1);
          link.next_request = now + kCookieResendSeconds;
        }
      }
      if (link.stage == Stage::kConnected && link.peer) {
        // A separate silence check on the client's clock. With a maximum of 10000 ms, a link is
        // lost once more than 10 seconds pass without a datagram.
        if (now - link.last_heard > settings_.peer_timeout_max_ms / 1000.0) {
          Log::Info("[Net] the room service went silent");
          OnLinkLost(link, DisconnectCause::kTimeout);
          // OnLinkLost may have removed links or ended the session, so the loop cannot go on with
          // this index or reference.
          return true;
        }
        if (now - link.last_keepalive >= kKeepaliveSeconds) {
          enet_peer_ping(link.peer);
          link.last_keepalive = now;
        }
      }
      // Selects the links that still owe a result: one not yet connected, a name server or region
      // without a Welcome, or a ping link without all its pongs. A finished ping link may sit idle
      // while the others complete.
      const bool waiting = link.stage != Stage::kConnected ||
                           (link.role != Role::kPing && !link.welcomed) ||
                           (link.role == Role::kPing && !link.ping_done);
      if (waiting && now - link.started > settings_.connect_timeout_s) {
        OnLinkLost(link, DisconnectCause::kConnectFailed);
        return true;
      }
    }
    return false;
  }

  void OnLinkConnected(Link& link) {
    link.stage = Stage::kConnected;
    // Intercept did not refresh this during the handshake. Left at 0, it could make the silence
    // check drop the link on the next pass.
    link.last_heard = Now();
    link.last_keepalive = link.last_heard;
    if (link.role == Role::kPing) {
      SendPing(link);
      return;
    }
    if (!connected_notified_) {
      connected_notified_ = true;
      Notify([](RoomCallbacks& t) { t.OnConnected(); });
    }
    SendOn(link, net::Hello{settings_.app_id, settings_.app_version, local_.nickname}, true);
  }

  // Only the latest token counts, and the counter is shared by the links, so a late pong cannot be
  // taken for the answer to a newer ping.
  void SendPing(Link& link) {
    link.ping_token = ++ping_counter_;
    link.ping_sent = Now();
    SendOn(link, net::Ping{link.ping_token}, true);
  }

  // Losing a region during pinging only removes a candidate, and it may have been the last one
  // waited for. Losing another link ends the session.
  void OnLinkLost(Link& link, DisconnectCause cause) {
    if (link.role == Role::kPing) {
      link.ping_done = true;
      DropLink(&link);
      FinishPingsIfDone();
      return;
    }
    Fail(cause);
  }

  void OnLinkReceive(Link& link, ENetPacket* packet) {
    std::optional<net::Message> message =
        net::Decode(std::span<const uint8_t>(packet->data, packet->dataLength));
    if (!message) {
      Log::Warning("[Net] malformed message from the room service ({0} bytes)", packet->dataLength);
      // An unreadable message ends the whole session, even when it came over a ping link.
      Fail(DisconnectCause::kProtocolError);
      return;
    }
    switch (link.role) {
      case Role::kNameServer:
        if (auto* welcome = std::get_if<net::Welcome>(&*message)) {
          OnRegionList(link, *welcome);
        }
        break;
      case Role::kPing:
        if (const auto* pong = std::get_if<net::Pong>(&*message);
            pong && pong->token == link.ping_token) {
          const double rtt_ms = (Now() - link.ping_sent) * 1000.0;
          // Keeps the minimum: round trips of 48, 31 and 35 ms give 31.
          link.best_rtt_ms = link.best_rtt_ms < 0 ? rtt_ms : std::min(link.best_rtt_ms, rtt_ms);
          // With three pings per region, the first and second pong each trigger another ping and
          // the third finishes the link.
          if (++link.pongs < kPingsPerRegion) {
            SendPing(link);
          } else {
            link.ping_done = true;
            FinishPingsIfDone();
          }
        }
        break;
      case Role::kRegion:
        OnRegionMessage(link, *message);
        break;
    }
  }

  // Takes the region list, closes the name server link and opens either the fixed region or one
  // ping link per usable region.
  void OnRegionList(Link& name_link, const net::Welcome& welcome) {
    regions_ = welcome.regions;
    state_ = ClientState::kConnectedToNameServer;
    std::string csv;
    for (const net::RegionInfo& region : regions_) {
      csv += (csv.empty() ? "" : ",") + region.code;
    }
    // The link is closed before the callback runs, so name_link is dead from here on; the list
    // itself was already copied to regions_.
    DropLink(&name_link);
    Notify([&csv](RoomCallbacks& t) { t.OnRegionListReceived(csv); });
    if (state_ != ClientState::kConnectedToNameServer) {
      return;  // a callback disconnected
    }
    state_ = ClientState::kConnectingToRegion;
    const double now = Now();
    for (const net::RegionInfo& region : regions_) {
      // With a fixed region, the matching entry is joined directly and the others are skipped
      // without a ping.
      if (!settings_.fixed_region.empty() && region.code != settings_.fixed_region) {
        continue;
      }
      ENetAddress address{};
      if (!ParseAddress(region.address, address)) {
        Log::Warning("[Net] region {0} has an unusable address", region.code.substr(0, 16));
        continue;
      }
      Link& link = AddLink(settings_.fixed_region.empty() ? Role::kPing : Role::kRegion,
                           region.code, region.address, address);
      // Gives the links one common start. Time spent resolving later addresses therefore counts
      // against the connect timeout of all of them.
      link.started = now;
    }
    // Reached when the list is empty, the addresses are unusable or no entry has the fixed code.
    if (links_.empty()) {
      Log::Warning("[Net] no usable region{0}",
                   settings_.fixed_region.empty() ? "" : " of the fixed code");
      Fail(DisconnectCause::kConnectFailed);
    }
  }

  // Does nothing until the last ping link is done. It then records the results in the name
  // server's order and continues on the fastest link.
  void FinishPingsIfDone() {
    for (const auto& link : links_) {
      if (link->role == Role::kPing && !link->ping_done) {
        return;
      }
    }
    Link* best = nullptr;
    pings_.clear();
    for (const net::RegionInfo& region : regions_) {
      // A region whose link was lost or skipped keeps -1.
      RegionPing ping{region.code, region.address, -1.0};
      for (const auto& link : links_) {
        if (link->role == Role::kPing && link->code == region.code) {
          ping.rtt_ms = link->best_rtt_ms;
          // The strict comparison leaves a tie with the earlier region: for 40, 25 and 25 ms the
          // second one wins.
          if (link->best_rtt_ms >= 0 && (!best || link->best_rtt_ms < best->best_rtt_ms)) {
            best = link.get();
          }
        }
      }
      pings_.push_back(ping);
    }
    if (!best) {
      Fail(DisconnectCause::kConnectFailed);
      return;
    }
    // Gathered first, because DropLink erases from links_ and would break a loop over it.
    std::vector<Link*> others;
    for (const auto& link : links_) {
      if (link.get() != best) {
        others.push_back(link.get());
      }
    }
    for (Link* other : others) {
      DropLink(other);
    }
    // The open connection is reused, so no new cookie or connect is needed. The fresh start time
    // gives the Welcome its own deadline.
    best->role = Role::kRegion;
    best->started = Now();
    SendOn(*best, net::Hello{settings_.app_id, settings_.app_version, local_.nickname}, true);
  }

  // Reads own_actor_ and room_.master_actor, so both must be current before it is called.
  NetPlayer MakePlayer(const net::PlayerInfo& info) const {
    NetPlayer player;
    player.actor = info.actor;
    player.nickname = net::SanitizeNickname(info.nickname);
    player.properties = info.properties;
    player.is_local = info.actor == own_actor_;
    player.is_master = info.actor == room_.master_actor;
    return player;
  }

  // Clears the flag on the other players as well. If the actor is not in the room, no player is
  // marked as master.
  void SetMaster(int32_t actor) {
    room_.master_actor = actor;
    for (auto& [number, player] : room_.players) {
      player.is_master = number == actor;
    }
    local_.is_master = actor == own_actor_;
  }

  // A null value deletes its key. Applying {a: null, c: 3} to {a: 1, b: 2} gives {b: 2, c: 3}.
  static void Merge(NetProperties& target, const NetProperties& change) {
    for (const auto& [key, value] : change) {
      if (value.IsNull()) {
        target.erase(key);
      } else {
        target[key] = value;
      }
    }
  }

  void OnRegionMessage(Link& link, net::Message& message) {
    if (auto* welcome = std::get_if<net::Welcome>(&message)) {
      // A repeated Welcome is dropped, since it would otherwise put a client in a room back to
      // kConnectedToMaster.
      if (link.welcomed) {
        return;
      }
      link.welcomed = true;
      region_ = welcome->region;
      state_ = ClientState::kConnectedToMaster;
      Notify([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
    } else if (auto* lobby = std::get_if<net::LobbyChanged>(&message)) {
      in_lobby_ = !lobby->lobby.empty();
      if (in_lobby_) {
        Notify([](RoomCallbacks& t) { t.OnJoinedLobby(); });
      } else {
        Notify([](RoomCallbacks& t) { t.OnLeftLobby(); });
      }
    } else if (auto* failed = std::get_if<net::OperationFailed>(&message)) {
      OnOperationFailed(*failed);
    } else if (auto* joined = std::get_if<net::JoinedRoom>(&message)) {
      OnJoinedRoom(*joined);
    } else if (std::holds_alternative<net::LeftRoom>(message)) {
      room_ = NetRoom();
      own_actor_ = -1;
      local_.actor = -1;
      local_.is_master = false;
      state_ = ClientState::kConnectedToMaster;
      Notify([](RoomCallbacks& t) { t.OnLeftRoom(); });
      // OnLeftRoom may already have started another join or disconnected, and then the second
      // callback would be out of date.
      if (state_ == ClientState::kConnectedToMaster) {
        Notify([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
      }
    } else if (!InRoomState()) {
      return;  // room traffic that raced a leave
    } else if (auto* entered = std::get_if<net::PlayerEntered>(&message)) {
      NetPlayer player = MakePlayer(entered->player);
      room_.players[player.actor] = player;
      Notify([&player](RoomCallbacks& t) { t.OnPlayerEnteredRoom(player); });
    } else if (auto* left = std::get_if<net::PlayerLeft>(&message)) {
      const auto it = room_.players.find(left->actor);
      if (it != room_.players.end()) {
        // Copied before the erase. The callback then finds a room that no longer contains the
        // player.
        const NetPlayer player = it->second;
        room_.players.erase(it);
        Notify([&player](RoomCallbacks& t) { t.OnPlayerLeftRoom(player); });
      }
    } else if (auto* master = std::get_if<net::MasterChanged>(&message)) {
      SetMaster(master->actor);
      if (const NetPlayer* player = room_.Player(master->actor)) {
        // A copy, because a callback that disconnects replaces room_ and with it the original.
        const NetPlayer copy = *player;
        Notify([&copy](RoomCallbacks& t) { t.OnMasterClientSwitched(copy); });
      }
    } else if (auto* room_change = std::get_if<net::RoomPropertiesChanged>(&message)) {
      Merge(room_.properties, room_change->properties);
      room_.open = room_change->open;
      room_.visible = room_change->visible;
      // Targets get the change and not the merged map, so a removed key shows up as a null value.
      Notify(
          [room_change](RoomCallbacks& t) { t.OnRoomPropertiesUpdate(room_change->properties); });
    } else if (auto* player_change = std::get_if<net::PlayerPropertiesChanged>(&message)) {
      const auto it = room_.players.find(player_change->actor);
      if (it != room_.players.end()) {
        Merge(it->second.properties, player_change->properties);
        const NetPlayer copy = it->second;
        Notify([&copy, player_change](RoomCallbacks& t) {
          t.OnPlayerPropertiesUpdate(copy, player_change->properties);
        });
      }
    } else if (auto* event = std::get_if<net::Event>(&message)) {
      NotifyEvent(NetEvent{event->code, event->sender, std::move(event->payload)});
    }
  }

  bool InRoomState() const {
    return state_ == ClientState::kJoined || state_ == ClientState::kLeaving;
  }

  // For failed joins the state returns to kConnectedToMaster before the callback, so the game can
  // try another room from inside it. The other operations leave the state alone.
  void OnOperationFailed(const net::OperationFailed& failed) {
    const int16_t code = failed.code;
    const std::string& text = failed.message;
    switch (failed.operation) {
      case net::Operation::kCreateRoom:
        state_ = state_ == ClientState::kJoining ? ClientState::kConnectedToMaster : state_;
        Notify([code, &text](RoomCallbacks& t) { t.OnCreateRoomFailed(code, text); });
        break;
      case net::Operation::kJoinRoom:
        state_ = state_ == ClientState::kJoining ? ClientState::kConnectedToMaster : state_;
        Notify([code, &text](RoomCallbacks& t) { t.OnJoinRoomFailed(code, text); });
        break;
      case net::Operation::kJoinRandomRoom:
        state_ = state_ == ClientState::kJoining ? ClientState::kConnectedToMaster : state_;
        Notify([code, &text](RoomCallbacks& t) { t.OnJoinRandomFailed(code, text); });
        break;
      case net::Operation::kHello:
      case net::Operation::kSetProperties:
      case net::Operation::kRaiseEvent:
        Notify([code, &text](RoomCallbacks& t) { t.OnOperationRefused(code, text); });
        break;
    }
  }

  void OnJoinedRoom(const net::JoinedRoom& joined) {
    // Without a join in flight the message is ignored.
    if (state_ != ClientState::kJoining) {
      return;
    }
    room_ = NetRoom();
    room_.name = joined.name;
    room_.max_players = joined.max_players;
    room_.open = joined.open;
    room_.visible = joined.visible;
    room_.properties = joined.properties;
    // Set before the player loop, together with the master below, because MakePlayer derives
    // is_local and is_master from them.
    own_actor_ = joined.own_actor;
    local_.actor = joined.own_actor;
    room_.master_actor = joined.master_actor;
    for (const net::PlayerInfo& info : joined.players) {
      room_.players[info.actor] = MakePlayer(info);
    }
    // The players already have their flags; this also updates local_.
    SetMaster(joined.master_actor);
    state_ = ClientState::kJoined;
    if (joined.created) {
      Notify([](RoomCallbacks& t) { t.OnCreatedRoom(); });
    }
    // OnCreatedRoom comes first and may leave or disconnect, in which case OnJoinedRoom is not
    // delivered.
    if (state_ == ClientState::kJoined) {
      Notify([](RoomCallbacks& t) { t.OnJoinedRoom(); });
    }
  }

  // Non-null only while ServiceHost runs; thread_local keeps clients on different threads apart.
  static thread_local Impl* active_;

  // Held by reference, so the clock must outlive the client.
  const net::NetClock& clock_;
  AppSettings settings_;
  ENetHost* host_ = nullptr;
  std::vector<std::unique_ptr<Link>> links_;
  // Callbacks waiting for the next DispatchIncoming.
  std::deque<std::function<void()>> pending_;
  std::vector<RoomCallbacks*> targets_;
  std::vector<RoomCallbacks*> pending_targets_;
  std::vector<RoomEventListener*> listeners_;
  std::vector<RoomEventListener*> pending_listeners_;
  int dispatch_depth_ = 0;
  bool connected_notified_ = false;
  uint32_t ping_counter_ = 0;
};

thread_local RoomClient::Impl* RoomClient::Impl::active_ = nullptr;

RoomClient::RoomClient(const net::NetClock& clock) : impl_(std::make_unique<Impl>(clock)) {}
// Defined here because unique_ptr needs the complete Impl type to destroy it.
RoomClient::~RoomClient() = default;

bool RoomClient::Connect(const AppSettings& settings) {
  return impl_->Connect(settings);
}
void RoomClient::Disconnect() {
  impl_->Disconnect();
}
bool RoomClient::DispatchIncoming() {
  return impl_->DispatchIncoming();
}
void RoomClient::SendOutgoing() {
  impl_->SendOutgoing();
}

// Drains the available work first, so that messages sent by callbacks go out in the flush that
// follows.
void RoomClient::Service() {
  while (DispatchIncoming()) {
  }
  SendOutgoing();
}

void RoomClient::AddCallbackTarget(RoomCallbacks* target) {
  impl_->AddTarget(target);
}
void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) {
  impl_->RemoveTarget(target);
}
void RoomClient::AddEventListener(RoomEventListener* listener) {
  impl_->AddListener(listener);
}
void RoomClient::RemoveEventListener(RoomEventListener* listener) {
  impl_->RemoveListener(listener);
}
void RoomClient::SetNickName(std::string_view nickname) {
  impl_->SetNickName(nickname);
}
// This is the sanitized name, which may differ from what was passed to SetNickName.
const std::string& RoomClient::NickName() const {
  return impl_->local_.nickname;
}
bool RoomClient::JoinLobby(const std::string& lobby) {
  return impl_->JoinLobby(lobby);
}
bool RoomClient::LeaveLobby() {
  return impl_->LeaveLobby();
}

bool RoomClient::JoinRandomRoom(const std::string& lobby, const NetProperties& expected) {
  return impl_->JoinRandomRoom(lobby, expected);
}

bool RoomClient::CreateRoom(const std::string& name, const NetRoomOptions& options,
                            const std::string& lobby) {
  return impl_->CreateRoom(name, options, lobby);
}

bool RoomClient::JoinRoom(const std::string& name) {
  return impl_->JoinRoom(name);
}
bool RoomClient::LeaveRoom() {
  return impl_->LeaveRoom();
}
bool RoomClient::SetLocalPlayerProperties(const NetProperties& properties) {
  return impl_->SetPlayerProperties(properties);
}

bool RoomClient::SetRoomProperties(const NetProperties& properties) {
  return impl_->SetRoom(net::SetRoomProperties{.properties = properties});
}

bool RoomClient::SetRoomOpen(bool open) {
  return impl_->SetRoom(net::SetRoomProperties{.properties = {}, .has_open = true, .open = open});
}

bool RoomClient::SetRoomVisible(bool visible) {
  return impl_->SetRoom(net::SetRoomProperties{
      .properties = {}, .has_open = false, .open = false, .has_visible = true, .visible = visible});
}

bool RoomClient::RaiseEvent(uint8_t code, NetValue payload, const RaiseEventOptions& options) {
  return impl_->RaiseEvent(code, std::move(payload), options);
}

ClientState RoomClient::State() const {
  return impl_->state_;
}
// Also true while joining, in a room and leaving, so it does not mean that a join would be
// accepted; that needs kConnectedToMaster.
bool RoomClient::IsConnectedAndReady() const {
  return impl_->InRegion();
}
// False in kLeaving, although CurrentRoom still returns the room then.
bool RoomClient::InRoom() const {
  return impl_->state_ == ClientState::kJoined;
}
bool RoomClient::InLobby() const {
  return impl_->InRegion() && impl_->in_lobby_;
}
// The name given in the region's Welcome. It outlives a disconnect and is cleared by the next
// accepted Connect.
const std::string& RoomClient::CurrentRegion() const {
  return impl_->region_;
}

// Builds the same text that OnRegionListReceived gets; empty before the list arrives.
std::string RoomClient::RegionList() const {
  std::string csv;
  for (const net::RegionInfo& region : impl_->regions_) {
    csv += (csv.empty() ? "" : ",") + region.code;
  }
  return csv;
}

const std::vector<RegionPing>& RoomClient::RegionPings() const {
  return impl_->pings_;
}
// Points at storage that is reused, so after a leave an old pointer would show an empty or a
// different room. Fetch it again instead of keeping it.
const NetRoom* RoomClient::CurrentRoom() const {
  return InRoom() || impl_->state_ == ClientState::kLeaving ? &impl_->room_ : nullptr;
}
const NetPlayer& RoomClient::LocalPlayer() const {
  return impl_->LocalPlayer();
}

}  // namespace kestrel
