// Room server load on loopback: R rooms of 8 peers, each peer sending an unreliable transform event
// to the others at 20 Hz, as planes do in a battle. Prints the server thread's CPU time, the p50
// and p99 relay latency (send to receive, measured in the receiving peer), and the peers one server
// held. Peers are raw protocol peers spread over a few ENet hosts in their own threads, so the
// figures are the server's; stops by itself after the measured seconds.
//
//   bench_rooms [--rooms N] [--seconds S]

#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/protocol/handshake.h"
#include "platform/net/protocol/limits.h"
#include "platform/net/protocol/messages.h"
#include "server/room_server_group.h"

namespace {

using kestrel::net::Value;
namespace net = kestrel::net;

constexpr int kPlayersPerRoom = 8;
constexpr double kSendHz = 20.0;
// 500 is not a multiple of 8, so a room can straddle two hosts: peers 496 to 499 of room 62 sit in
// the first group and 500 to 503 in the second.
constexpr size_t kPeersPerHost = 500;
constexpr char kAppId[] = "kestrel-bench";

// One zero point for all threads, which lets a receiver subtract a timestamp taken by a sender in
// another thread.
const auto kEpoch = std::chrono::steady_clock::now();

int64_t MicrosNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               kEpoch)
      .count();
}

// Measures the calling thread only, so the server thread has to call it itself.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Progress of one peer through connect, hello, join and play. The group's own thread changes it in
// Pump and Run.
struct BenchPeer {
  ENetPeer* peer = nullptr;
  int room = 0;
  bool creator = false;
  bool connected = false;
  bool hello_sent = false;
  bool join_sent = false;
  bool joined = false;
  int32_t actor = 0;
};

// Set by main and polled by the peer threads. Creating comes before joining because a join names a
// room that must already exist, possibly made by a peer in another group.
enum class Phase { kConnect, kCreate, kJoin, kRun, kStop };

// One ENet host with up to kPeersPerHost peers, serviced by its own thread.
class PeerGroup {
 public:
  PeerGroup(uint16_t port, int first_peer, int count) {
    enet_address_set_host_ip(&server_, "127.0.0.1");
    server_.port = port;
    // A null address makes a client host, and the two zeros leave bandwidth unlimited.
    host_ = enet_host_create(nullptr, static_cast<size_t>(count), net::kChannelCount, 0, 0);
    peers_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      // Rooms follow from the peer's number across all groups: with first_peer 500, the first peer
      // gets room 500 / 8 = 62, and 500 % 8 = 4 makes it a joiner, not the creator.
      peers_[static_cast<size_t>(i)].room = (first_peer + i) / kPlayersPerRoom;
      peers_[static_cast<size_t>(i)].creator = (first_peer + i) % kPlayersPerRoom == 0;
    }
  }
  ~PeerGroup() { enet_host_destroy(host_); }

  void Run(const std::atomic<Phase>& phase) {
    // This reads the host's socket directly, so it has to finish before Pump lets ENet read from
    // the same socket.
    Handshake();
    const int64_t period_us = static_cast<int64_t>(1e6 / kSendHz);
    size_t next_sender = 0;
    int64_t round_start = MicrosNow();
    while (phase != Phase::kStop) {
      // Read once, so the whole pass acts on one phase even if main changes it meanwhile.
      const Phase now_phase = phase.load();
      ConnectNextWave();
      for (BenchPeer& p : peers_) {
        if (!p.connected || !p.hello_sent) {
          continue;
        }
        // join_sent makes this a single request per peer, though the phase lasts for many passes.
        if (!p.join_sent && ((now_phase == Phase::kCreate && p.creator) ||
                             (now_phase == Phase::kJoin && !p.creator))) {
          const std::string name = "bench-" + std::to_string(p.room);
          if (p.creator) {
            Send(p, net::CreateRoom{name, "bench", net::RoomOptions{}}, true);
          } else {
            Send(p, net::JoinRoom{name}, true);
          }
          p.join_sent = true;
        }
      }
      if (now_phase == Phase::kRun) {
        // Spread each peer's send evenly over the 50 ms period.
        const int64_t now = MicrosNow();
        // With a 50 ms period the limit is 100 ms. At 120 ms behind, 120 / 50 = 2 rounds are
        // counted as skipped and a new round starts now.
        if (now - round_start > 2 * period_us) {
          // This thread fell behind: skip the missed rounds instead of sending them in a burst.
          skipped_rounds += static_cast<uint64_t>((now - round_start) / period_us);
          round_start = now;
          next_sender = 0;
        }
        // How many peers should have sent by now: 10 ms into a round, 500 peers give 10000 * 500 /
        // 50000 = 100. The cap covers a pass that comes after the round's end.
        const size_t due = std::min(
            peers_.size(), static_cast<size_t>((now - round_start) *
                                               static_cast<int64_t>(peers_.size()) / period_us));
        for (; next_sender < due; ++next_sender) {
          BenchPeer& p = peers_[next_sender];
          // A peer that is not in a room still uses up its slot, so the spacing of the others
          // doesn't change.
          if (p.joined) {
            // The time travels as two 31-bit halves in elements 8 and 9, since one int32 is too
            // small. 5,000,000,000 us becomes 2 and 705032704. With 31 bits the low half is never
            // negative, so Pump can join the halves with a plain OR.
            const int64_t t = MicrosNow();
            Value payload(Value::Array{Value(p.actor), Value(1.f), Value(2.f), Value(3.f),
                                       Value(0.f), Value(0.f), Value(0.f), Value(1.f),
                                       Value(static_cast<int32_t>(t >> 31)),
                                       Value(static_cast<int32_t>(t & 0x7FFFFFFF))});
            Send(p, net::RaiseEvent{1, net::ReceiverGroup::kOthers, {}, false, std::move(payload)},
                 false);
          }
        }
        if (next_sender >= peers_.size()) {
          next_sender = 0;
          // Adding one period instead of restarting from the current time keeps small delays from
          // lowering the send rate.
          round_start += period_us;
        }
      }
      Pump(now_phase == Phase::kRun && measuring);
      // Keeps the thread from spinning. An event that arrives during the sleep waits for the next
      // Pump, and that wait is part of the measured latency.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  size_t Joined() const {
    return static_cast<size_t>(
        std::count_if(peers_.begin(), peers_.end(), [](const BenchPeer& p) { return p.joined; }));
  }
  // Counts hellos sent, a flag that a disconnect does not clear, so the number never falls and
  // ConnectNextWave can use it to measure progress.
  size_t Connected() const {
    return static_cast<size_t>(std::count_if(peers_.begin(), peers_.end(),
                                             [](const BenchPeer& p) { return p.hello_sent; }));
  }
  std::atomic<bool> measuring{false};
  // Joined and Connected scan peers_, which belongs to the group's thread. Main reads these
  // published copies instead.
  std::atomic<size_t> joined_count{0};
  std::atomic<size_t> connected_count{0};
  // Not synchronised: the group's thread appends, and main may read only after joining that
  // thread.
  std::vector<uint32_t> latencies_us;
  uint64_t lost_sends = 0;
  uint64_t skipped_rounds = 0;

 private:
  // Asks for the cookie that the connects must carry. UDP may lose either message, so it retries
  // up to 100 times at 20 ms, about 2 seconds.
  void Handshake() {
    const std::vector<uint8_t> request = net::EncodeCookieRequest();
    std::optional<uint32_t> cookie;
    for (int attempt = 0; attempt < 100 && !cookie; ++attempt) {
      // ENetBuffer has no const form; sending only reads the bytes.
      ENetBuffer out{.data = const_cast<uint8_t*>(request.data()), .dataLength = request.size()};
      enet_socket_send(host_->socket, &server_, &out, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      uint8_t reply[64];
      ENetBuffer in{.data = reply, .dataLength = sizeof(reply)};
      ENetAddress from{};
      // ENet host sockets are non-blocking, so with no reply this returns at once and the loop
      // asks again.
      const int got = enet_socket_receive(host_->socket, &from, &in, 1);
      if (got > 0) {
        cookie = net::DecodeCookieReply(std::span<const uint8_t>(reply, static_cast<size_t>(got)));
      }
    }
    if (!cookie) {
      // Without a cookie ConnectNextWave does nothing, the group never connects, and main's wait
      // runs into its timeout.
      return;
    }
    cookie_ = cookie;
  }

  // Connects in small waves: thousands of simultaneous connects only overflow socket buffers.
  void ConnectNextWave() {
    constexpr size_t kWave = 50;
    // A new wave may start while at most 50 peers are still short of their hello. From zero, two
    // waves go out at once, then 100 > 0 + 50 holds the third until 50 have connected.
    if (!cookie_ || next_connect_ >= peers_.size() || next_connect_ > Connected() + kWave) {
      return;
    }
    const size_t end = std::min(peers_.size(), next_connect_ + kWave);
    for (; next_connect_ < end; ++next_connect_) {
      BenchPeer& p = peers_[next_connect_];
      p.peer = enet_host_connect(host_, &server_, net::kChannelCount, *cookie_);
      if (p.peer) {
        // Lets Pump find the BenchPeer for an event. The pointer goes into peers_, so that vector
        // must not be resized after the constructor.
        p.peer->data = &p;
      }
    }
  }

  void Send(BenchPeer& p, const net::Message& message, bool reliable) {
    const std::vector<uint8_t> bytes = net::Encode(message);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes ownership of the packet only when the send succeeds; after a failure it must be
    // destroyed here.
    if (enet_peer_send(p.peer, reliable ? net::kReliableChannel : net::kUnreliableChannel,
                       packet) != 0) {
      enet_packet_destroy(packet);
      ++lost_sends;
    }
  }

  void Pump(bool record) {
    ENetEvent event{};
    // A timeout of 0 never blocks; the loop drains what is waiting and returns to Run's send
    // schedule.
    while (enet_host_service(host_, &event, 0) > 0) {
      auto* p = event.peer ? static_cast<BenchPeer*>(event.peer->data) : nullptr;
      if (event.type == ENET_EVENT_TYPE_CONNECT && p) {
        p->connected = true;
        Send(*p, net::Hello{kAppId, "1", "bench"}, true);
        // Run holds back the create or join request until this is set, so the hello goes first on
        // the reliable channel.
        p->hello_sent = true;
        connected_count = Connected();
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        const std::optional<net::Message> message =
            net::Decode(std::span<const uint8_t>(event.packet->data, event.packet->dataLength));
        if (message && p) {
          if (const auto* e = std::get_if<net::Event>(&*message)) {
            if (record) {
              // Reverses the split made in Run: element 8 holds the high bits and element 9 the
              // low 31.
              const int64_t sent =
                  (static_cast<int64_t>(e->payload.At(8).AsInt()) << 31) | e->payload.At(9).AsInt();
              latencies_us.push_back(
                  static_cast<uint32_t>(std::max<int64_t>(0, MicrosNow() - sent)));
            }
          } else if (const auto* joined = std::get_if<net::JoinedRoom>(&*message)) {
            p->joined = true;
            p->actor = joined->own_actor;
            joined_count = Joined();
          }
        }
        // A received packet belongs to the receiver, so it is freed whether or not it could be
        // decoded.
        enet_packet_destroy(event.packet);
      } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && p) {
        p->connected = false;
        // Clearing joined stops Run from sending events through a closed peer.
        p->joined = false;
      }
    }
  }

  ENetHost* host_ = nullptr;
  ENetAddress server_{};
  std::optional<uint32_t> cookie_;
  size_t next_connect_ = 0;
  std::vector<BenchPeer> peers_;
};

// Polls every 20 ms. The condition is tested before the deadline, so it is checked at least once
// even with a tiny limit.
bool WaitFor(const std::function<bool()>& pred, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int rooms = 500;
  double seconds = 5.0;
  // Options are read in pairs, so a last flag without a value is ignored. Text that isn't a number
  // parses as 0 and is raised to 1.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rooms") == 0) {
      rooms = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::max(1.0, std::atof(argv[i + 1]));
    }
  }
  kestrel::Log::SetMinLevel(kestrel::LogLevel::kWarning);
  enet_initialize();
  const int total_peers = rooms * kPlayersPerRoom;

  kestrel::rooms::ServerConfig config;
  config.run_name_server = false;
  config.regions = {{"bench", 0}};
  // ENet's maximum is 4095 peers per host. The default 500 * 8 = 4000 fits, while 512 rooms would
  // need 4096.
  config.limits.max_peers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
  // All peers come from the loopback address, so a lower limit per address would turn most of them
  // away.
  config.limits.peers_per_address = ENET_PROTOCOL_MAXIMUM_PEER_ID;
  // Both timeouts outlast the three waits below, which add up to at most 30 + 20 + 30 = 80
  // seconds.
  config.limits.hello_timeout_s = 120;
  config.limits.join_timeout_s = 120;
  // Every peer connects before any joins; none may be pushed out while waiting its turn.
  config.limits.max_roomless_sessions = ENET_PROTOCOL_MAXIMUM_PEER_ID;
  kestrel::rooms::RoomServerGroup server(config);
  if (!server.Start()) {
    return 1;
  }
  const std::string& address = server.Regions()[0].address;
  // The port was configured as 0, so the one in use is taken from the text after the last colon of
  // the region's address.
  const auto port = static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));

  std::atomic<bool> stop_server{false};
  std::atomic<bool> measure_cpu{false};
  std::atomic<double> server_cpu{0.0};
  std::thread server_thread([&] {
    double cpu_start = 0.0;
    bool counting = false;
    while (!stop_server) {
      // Main only flips measure_cpu; this thread notices the change between Service calls and
      // takes both CPU readings itself.
      if (measure_cpu && !counting) {
        counting = true;
        cpu_start = ThreadCpuSeconds();
      } else if (!measure_cpu && counting) {
        counting = false;
        server_cpu = ThreadCpuSeconds() - cpu_start;
      }
      server.Service(1);
    }
  });

  std::vector<std::unique_ptr<PeerGroup>> groups;
  // 4000 peers make 8 groups of 500; the last group takes whatever remains.
  for (int first = 0; first < total_peers; first += static_cast<int>(kPeersPerHost)) {
    groups.push_back(std::make_unique<PeerGroup>(
        port, first, std::min(static_cast<int>(kPeersPerHost), total_peers - first)));
  }
  std::atomic<Phase> phase{Phase::kConnect};
  std::vector<std::thread> threads;
  for (auto& group : groups) {
    // The pointer is captured by value because the loop variable changes before the thread may
    // have started.
    threads.emplace_back([&phase, g = group.get()] { g->Run(phase); });
  }
  auto sum = [&groups](auto field) {
    size_t n = 0;
    for (auto& g : groups) {
      n += field(*g);
    }
    return n;
  };
  // A timeout here or in the waits below does not end the run; the report then says "not all".
  const bool connected = WaitFor(
      [&] {
        return sum([](PeerGroup& g) { return g.connected_count.load(); }) ==
               static_cast<size_t>(total_peers);
      },
      30);
  phase = Phase::kCreate;
  WaitFor(
      [&] {
        // Only creators have asked for a room so far, so one joined peer per room means that the
        // rooms exist.
        return sum([](PeerGroup& g) { return g.joined_count.load(); }) >=
               static_cast<size_t>(rooms);
      },
      20);
  phase = Phase::kJoin;
  const bool joined = WaitFor(
      [&] {
        return sum([](PeerGroup& g) { return g.joined_count.load(); }) ==
               static_cast<size_t>(total_peers);
      },
      30);
  const size_t held = server.SessionCount();
  const size_t room_count = server.RoomCount();
  phase = Phase::kRun;
  // Lets the traffic settle for a second before anything is recorded.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  for (auto& g : groups) {
    g->measuring = true;
  }
  measure_cpu = true;
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  measure_cpu = false;
  for (auto& g : groups) {
    g->measuring = false;
  }
  // The real elapsed time, since a sleep may last longer than asked; the CPU share and the
  // expected count both use it.
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Gives the server thread time to leave Service, see the cleared flag and store server_cpu
  // before it is stopped.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  phase = Phase::kStop;
  for (std::thread& t : threads) {
    // After these joins the latencies and skip counts can be read without locks.
    t.join();
  }
  std::vector<uint32_t> all;
  for (auto& g : groups) {
    all.insert(all.end(), g->latencies_us.begin(), g->latencies_us.end());
  }
  std::sort(all.begin(), all.end());
  auto percentile = [&all](double p) {
    // Needs the sorted list. With 1000 samples p99 reads index 990; the cap keeps p = 1 inside the
    // list, and dividing by 1000 turns microseconds into milliseconds.
    return all.empty() ? 0.0
                       : all[std::min(all.size() - 1,
                                      static_cast<size_t>(p * static_cast<double>(all.size())))] /
                             1000.0;
  };
  // Each send reaches the 7 others in the room: 4000 peers * 20 Hz * 7 over 5 s should give
  // 2,800,000 events.
  const double expected = static_cast<double>(total_peers) * kSendHz * (kPlayersPerRoom - 1) * wall;
  uint64_t skipped = 0;
  for (auto& g : groups) {
    skipped += g->skipped_rounds;
  }
  stop_server = true;
  server_thread.join();

  std::printf(
      "bench_rooms: %d rooms x %d peers, unreliable event to the others at %.0f Hz, %.1f s "
      "measured\n",
      rooms, kPlayersPerRoom, kSendHz, wall);
  std::printf(
      "  peers connected / in rooms: %s / %s; server sessions held: %zu in %zu rooms (ENet allows "
      "%d per host)\n",
      connected ? "all" : "not all", joined ? "all" : "not all", held, room_count,
      ENET_PROTOCOL_MAXIMUM_PEER_ID);
  std::printf("  server thread CPU: %.2f s over %.2f s wall (%.0f%% of one core)\n",
              server_cpu.load(), wall, 100.0 * server_cpu.load() / wall);
  std::printf("  relayed events received: %zu of %.0f expected (%.1f%%)\n", all.size(), expected,
              expected > 0 ? 100.0 * static_cast<double>(all.size()) / expected : 0.0);
  std::printf("  relay latency: p50 %.2f ms, p99 %.2f ms\n", percentile(0.50), percentile(0.99));
  std::printf("  send rounds the peer threads missed: %llu (the load generator's own limit)\n",
              static_cast<unsigned long long>(skipped));
  return 0;
}
