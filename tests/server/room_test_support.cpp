/*
 * Runs a room server, clients, raw peers and lossy relays in a single thread against one manual
 * clock, exchanging real datagrams over loopback sockets. Loopback owns them all. Its pump methods
 * move the clock first and then service everything once in a fixed order, so timers depend on the
 * clock rather than on elapsed real time. Nothing makes progress between pumps: Start, Connect and
 * JoinRoom only begin work that later pumps carry through, which is why the helpers wait on
 * predicates.
 */
#include "tests/server/room_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrel::rooms::test {
namespace {

constexpr double kPumpStep = 0.001;
constexpr double kLongestStep = 0.05;
constexpr int kFewestSteps = 20;

// The config keeps a pointer, so the clock must outlive the server. Loopback declares its clock
// before its server for this reason.
ServerConfig WithClock(ServerConfig config, const net::NetClock& clock) {
  config.clock = &clock;
  return config;
}

// Binds to loopback with port 0, so the system picks a free port, which getsockname then reports
// through `port`.
int OpenUdp(uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  // FaultyRelay::Pump reads until a receive fails; on a blocking socket it would hang once the
  // queue was empty.
  fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

}  // namespace

RawPeer::RawPeer(const net::NetClock& clock) : clock_(clock) {
  host_ = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
  host_->intercept = nullptr;
}

// Sends the disconnect at once, since no later pump will run to carry it. Destroying the host also
// frees its peer.
RawPeer::~RawPeer() {
  if (peer_ && connected && !disconnected) {
    enet_peer_disconnect_now(peer_, 0);
  }
  enet_host_destroy(host_);
}

// With a cookie this only sets a flag: Pump requests the cookie and creates the peer once a reply
// decodes. Until then SendFrame drops its frames.
void RawPeer::Start(uint16_t port, bool with_cookie) {
  enet_address_set_host_ip(&address_, "127.0.0.1");
  address_.port = port;
  if (with_cookie) {
    want_cookie_ = true;
  } else {
    peer_ = enet_host_connect(host_, &address_, net::kChannelCount, 0x1234);
  }
}

void RawPeer::SendFrame(const std::vector<uint8_t>& frame, bool reliable) {
  if (!peer_) {
    return;
  }
  ENetPacket* packet =
      enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // A successful send hands the packet to ENet; after a failed one it still belongs to the caller
  // and must be destroyed here.
  if (enet_peer_send(peer_, reliable ? net::kReliableChannel : net::kUnreliableChannel, packet) !=
      0) {
    enet_packet_destroy(packet);
  }
  enet_host_flush(host_);
}

void RawPeer::Pump() {
  if (want_cookie_) {
    // The reply is read straight off the socket; ENet has no peer yet, so nothing else arrives.
    uint8_t reply[64];
    ENetBuffer in{.data = reply, .dataLength = sizeof(reply)};
    ENetAddress from{};
    const int got = enet_socket_receive(host_->socket, &from, &in, 1);
    if (got > 0) {
      if (auto cookie =
              net::DecodeCookieReply(std::span<const uint8_t>(reply, static_cast<size_t>(got)))) {
        want_cookie_ = false;
        peer_ = enet_host_connect(host_, &address_, net::kChannelCount, *cookie);
      }
    }
  }
  const double now = clock_.Now();
  // Repeats the request every 0.2 s of the clock, about 200 calls of Loopback::Pump, until a reply
  // decodes, so a lost datagram only delays the handshake.
  if (want_cookie_ && now >= next_request_) {
    const std::vector<uint8_t> request = net::EncodeCookieRequest();
    ENetBuffer buffer{.data = const_cast<uint8_t*>(request.data()), .dataLength = request.size()};
    enet_socket_send(host_->socket, &address_, &buffer, 1);
    next_request_ = now + 0.2;
  }
  if (peer_ && connected && !disconnected && now - last_ping_ >= 1.0) {
    enet_peer_ping(peer_);
    last_ping_ = now;
  }
  ENetEvent event{};
  while (enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        connected = true;
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (auto message = net::Decode(
                std::span<const uint8_t>(event.packet->data, event.packet->dataLength))) {
          received.push_back(std::move(*message));
        }
        // The receiver owns the packet, so it is freed whether or not it decoded. Undecodable
        // packets leave no trace in `received`.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        disconnected = true;
        disconnect_data = event.data;
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

// The client talks to the downstream socket's port, and the upstream socket talks to the server.
// The added 1 keeps the generator's state nonzero even for seed 0; a zero state would yield zeros
// forever.
FaultyRelay::FaultyRelay(uint16_t server_port, double loss, double duplicate, double reorder,
                         uint32_t seed)
    : server_port_(server_port),
      loss_(loss),
      duplicate_(duplicate),
      reorder_(reorder),
      rng_(seed * 2654435761ULL + 1) {
  downstream_ = OpenUdp(port_);
  uint16_t unused = 0;
  upstream_ = OpenUdp(unused);
}

FaultyRelay::~FaultyRelay() {
  close(downstream_);
  close(upstream_);
}

// Replies go to the address that last sent to the relay. Before a client has sent anything they
// are discarded, without counting as dropped.
void FaultyRelay::Deliver(bool to_server, const std::vector<uint8_t>& bytes) {
  if (to_server) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(server_port_);
    sendto(upstream_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&server),
           sizeof(server));
  } else if (have_client_) {
    sendto(downstream_, bytes.data(), bytes.size(), 0,
           reinterpret_cast<const sockaddr*>(client_address_.data()),
           static_cast<socklen_t>(client_address_.size()));
  }
}

// Each draw lies between 0 and 0.999999, so a rate of 0 never triggers and a rate of 1 always
// does. Loss is decided once per datagram, but reordering separately for each copy.
void FaultyRelay::Forward(bool to_server, const std::vector<uint8_t>& bytes) {
  auto next = [this] {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<double>(rng_ % 1000000) / 1000000.0;
  };
  if (next() < loss_) {
    ++dropped;
    return;
  }
  const int copies = next() < duplicate_ ? 2 : 1;
  duplicated += copies - 1;
  for (int i = 0; i < copies; ++i) {
    if (next() < reorder_) {
      ++reordered;
      // The count is 1, 2 or 3: a draw of 0.5 gives 1 + 1 = 2.
      held_.push_back({to_server, bytes, 1 + static_cast<int>(next() * 3)});
    } else {
      Deliver(to_server, bytes);
    }
  }
}

void FaultyRelay::Pump() {
  uint8_t buffer[2048];
  bool any = false;
  for (;;) {
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const ssize_t got = recvfrom(downstream_, buffer, sizeof(buffer), 0,
                                 reinterpret_cast<sockaddr*>(&from), &length);
    if (got <= 0) {
      break;
    }
    any = true;
    have_client_ = true;
    client_address_.assign(reinterpret_cast<uint8_t*>(&from),
                           reinterpret_cast<uint8_t*>(&from) + length);
    Forward(true, std::vector<uint8_t>(buffer, buffer + got));
  }
  for (;;) {
    const ssize_t got = recv(upstream_, buffer, sizeof(buffer), 0);
    if (got <= 0) {
      break;
    }
    any = true;
    Forward(false, std::vector<uint8_t>(buffer, buffer + got));
  }
  // Held datagrams go out after a few later pumps, behind newer traffic.
  std::vector<Held> still_held;
  // Counting starts in the Pump that held the datagram: a count of 1 leaves at the end of that
  // same call, behind what was delivered directly, and 3 leaves two calls later. A Pump that
  // received nothing releases everything, so held datagrams cannot get stuck when traffic stops.
  for (Held& held : held_) {
    if (--held.release_after <= 0 || !any) {
      Deliver(held.to_server, held.bytes);
    } else {
      still_held.push_back(std::move(held));
    }
  }
  held_ = std::move(still_held);
}

ServerConfig Loopback::DefaultConfig() {
  ServerConfig config;
  config.regions = {{"eu", 0}, {"us", 0}};
  config.limits.peers_per_address = 256;
  return config;
}

Loopback::Loopback(ServerConfig config) : server(WithClock(std::move(config), clock)) {
  server.Start();
}

AppSettings Loopback::Settings(const std::string& fixed_region) const {
  AppSettings settings;
  settings.app_id = kAppId;
  settings.app_version = kAppVersion;
  settings.fixed_region = fixed_region;
  settings.name_server = "127.0.0.1:" + std::to_string(server.NameServerPort());
  return settings;
}

AppSettings Loopback::DirectSettings(size_t region_index) const {
  AppSettings settings = Settings();
  settings.region_address = "127.0.0.1:" + std::to_string(RegionPort(region_index));
  return settings;
}

// Takes the digits after the last colon, so "host:7001" gives 7001. An index past the last region
// throws.
uint16_t Loopback::RegionPort(size_t index) const {
  const std::string& address = server.Regions().at(index).address;
  return static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
}

// Clients are held by pointer, so the returned reference stays valid as more are added.
TestClient& Loopback::AddClient() {
  clients.push_back(std::make_unique<TestClient>(clock));
  return *clients.back();
}

RawPeer& Loopback::AddRaw() {
  raws.push_back(std::make_unique<RawPeer>(clock));
  return *raws.back();
}

// Of 100 datagrams about 25 are lost and 19 of the other 75 doubled; of the resulting 94 copies
// about 23 are held back.
FaultyRelay& Loopback::AddRelay(uint16_t port, uint32_t seed) {
  relays.push_back(std::make_unique<FaultyRelay>(port, 0.25, 0.25, 0.25, seed));
  return *relays.back();
}

void Loopback::Pump() {
  clock.Advance(kPumpStep);
  ServiceAll();
}

// Leaves the clock alone; callers advance it first. The second server pass lets it handle what
// clients and raw peers have just sent within the same step.
void Loopback::ServiceAll() {
  if (!server_paused) {
    server.Service(0);
  }
  for (auto& relay : relays) {
    relay->Pump();
  }
  for (auto& client : clients) {
    if (!client->paused) {
      client->client.Service();
    }
  }
  for (auto& raw : raws) {
    raw->Pump();
  }
  if (server_paused) {
    std::this_thread::yield();
  } else {
    server.Service(1);
  }
}

// Tests pred before moving the clock, so a condition that already holds costs no time. The default
// 5 s allows about 5000 pumps.
bool Loopback::PumpUntil(const std::function<bool()>& pred, double seconds) {
  const double end = clock.Now() + seconds;
  while (!pred()) {
    if (clock.Now() > end) {
      return pred();
    }
    Pump();
  }
  return true;
}

// Short spans still get 20 steps, giving messages enough rounds to travel: 0.1 s becomes 20 steps
// of 5 ms, while 3 s becomes 60 of 50 ms.
void Loopback::PumpFor(double seconds) {
  const int steps = std::max(kFewestSteps, static_cast<int>(std::ceil(seconds / kLongestStep)));
  for (int i = 0; i < steps; ++i) {
    clock.Advance(seconds / steps);
    ServiceAll();
  }
}

// Clients that are already connected are left as they are, so this can be called again after
// adding more.
bool Loopback::ConnectAll(const std::string& region) {
  for (auto& client : clients) {
    if (client->client.State() == ClientState::kDisconnected &&
        !client->client.Connect(Settings(region))) {
      return false;
    }
  }
  return PumpUntil([this] {
    for (auto& client : clients) {
      if (!client->client.IsConnectedAndReady()) {
        return false;
      }
    }
    return true;
  });
}

// Needs at least one client. Joining one at a time keeps actor numbers in the order of `clients`,
// and tests rely on the first being master with actor 1.
bool Loopback::JoinOneRoom(const std::string& name, uint8_t max_players) {
  if (!ConnectAll()) {
    return false;
  }
  net::RoomOptions options;
  options.max_players = max_players;
  clients[0]->client.CreateRoom(name, options, kLobby);
  if (!PumpUntil([this] { return clients[0]->client.InRoom(); })) {
    return false;
  }
  for (size_t i = 1; i < clients.size(); ++i) {
    clients[i]->client.JoinRoom(name);
    if (!PumpUntil([this, i] { return clients[i]->client.InRoom(); })) {
      return false;
    }
  }
  // Everyone has seen everyone.
  return PumpUntil([this] {
    for (auto& client : clients) {
      if (client->client.CurrentRoom()->PlayerCount() != clients.size()) {
        return false;
      }
    }
    return true;
  });
}

}  // namespace kestrel::rooms::test
