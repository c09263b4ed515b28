// kestrel-rooms: the room server on its own. Runs the name server and/or regions on the given
// ports until interrupted.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "server/room_server_group.h"

namespace {

// Lives at namespace scope because a signal handler has no argument through which it could reach
// local state; main hands the same flag to Run, which polls it between service rounds.
std::atomic<bool> stop_requested{false};

void OnSignal(int) {
  stop_requested = true;
}

void PrintUsage() {
  std::puts(
      "usage: kestrel-rooms [options]\n"
      "  --bind HOST                  address to listen on (default 127.0.0.1)\n"
      "  --public-host HOST           host the name server gives out for local regions\n"
      "  --name-server PORT           run the name server on PORT (default 5055)\n"
      "  --no-name-server             run regions only\n"
      "  --region CODE=PORT           run a region (repeatable; PORT 0 picks one)\n"
      "  --remote-region CODE=HOST:PORT  list a region of another process (repeatable)\n"
      "  --app-id ID                  accept only this application id (repeatable)\n"
      "  --max-peers N                peers per role (at most 4095)\n"
      "  --peers-per-address N        peers per client IP address\n"
      "  --max-roomless N             sessions outside rooms per role before the oldest gives way");
}

// Accepts decimal text that strtol reads up to its end, so "80x" fails on the leftover character.
// Empty text needs its own test, since there the end pointer already stands on the terminator. The
// range is checked on the long before narrowing; otherwise 70000 would wrap to 4464. On failure
// the caller's port keeps its value.
bool ParsePort(const std::string& text, uint16_t& port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) {
    return false;
  }
  port = static_cast<uint16_t>(value);
  return true;
}

// Works like ParsePort, but the smallest accepted value is 1, so no limit can be set to zero from
// the command line.
bool ParseCount(const std::string& text, size_t& count) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 1) {
    return false;
  }
  count = static_cast<size_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using kestrel::Log;
  kestrel::rooms::ServerConfig config;
  config.name_server_port = 5055;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    const std::string value = has_value ? args[i + 1] : std::string();
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (arg == "--no-name-server") {
      config.run_name_server = false;
      // Skips the extra increment at the end of the loop, because this flag has no value to step
      // over.
      continue;
    } else if (!has_value) {
      ok = false;
    } else if (arg == "--bind") {
      config.bind_host = value;
    } else if (arg == "--public-host") {
      config.public_host = value;
    } else if (arg == "--name-server") {
      ok = ParsePort(value, config.name_server_port);
    } else if (arg == "--region") {
      const size_t eq = value.find('=');
      kestrel::rooms::RegionSpec spec;
      // The tests run left to right, so the port is parsed only once a '=' with a non-empty code
      // before it is found. "eu=0" gives code "eu" and port 0.
      ok = eq != std::string::npos && eq > 0 && ParsePort(value.substr(eq + 1), spec.port);
      spec.code = value.substr(0, eq);
      // The entry is added even when parsing failed, which has no effect because a bad argument
      // ends the program below.
      config.regions.push_back(spec);
    } else if (arg == "--remote-region") {
      const size_t eq = value.find('=');
      ok = eq != std::string::npos && eq > 0 && eq + 1 < value.size();
      config.remote_regions.push_back({value.substr(0, eq), value.substr(eq + 1)});
    } else if (arg == "--app-id") {
      config.allowed_app_ids.push_back(value);
    } else if (arg == "--max-peers") {
      ok = ParseCount(value, config.limits.max_peers);
    } else if (arg == "--peers-per-address") {
      ok = ParseCount(value, config.limits.peers_per_address);
    } else if (arg == "--max-roomless") {
      ok = ParseCount(value, config.limits.max_roomless_sessions);
    } else {
      ok = false;
    }
    if (!ok) {
      Log::Error("[Rooms] bad argument {0} {1}", arg, value);
      PrintUsage();
      return 2;
    }
    ++i;
  }
  if (config.public_host == "127.0.0.1" && config.bind_host != "0.0.0.0") {
    config.public_host = config.bind_host;
  }
  // Remote regions alone suppress this default, which lets a process run as a name server without
  // any region of its own.
  if (config.regions.empty() && config.remote_regions.empty()) {
    config.regions.push_back({"local", 0});
  }
  kestrel::rooms::RoomServerGroup group(config);
  if (!group.Start()) {
    return 1;
  }
  // The handlers are installed only after Start succeeded; until then an interrupt keeps its
  // default action and ends the process at once.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  group.Run(stop_requested);
  Log::Info("[Rooms] stopped");
  return 0;
}
