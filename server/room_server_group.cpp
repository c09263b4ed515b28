/*
 * Runs the regions and the optional name server of one process in a single loop. Start brings up
 * the hosts and must succeed before Run, which calls Service until the stop flag is set. The
 * counters add up what the hosts report.
 */
#include "server/room_server_group.h"

#include <poll.h>

#include "platform/core/log.h"

namespace kestrel::rooms {

RoomServerGroup::RoomServerGroup(ServerConfig config) : config_(std::move(config)) {}

// Regions start first, because the name server's list needs their final ports.
bool RoomServerGroup::Start() {
  for (const RegionSpec& spec : config_.regions) {
    auto region = std::make_unique<RegionServer>(spec.code, config_);
    if (!region->Start(config_.bind_host, spec.port)) {
      // Destroys the regions that had already started, so a failure leaves none running.
      regions_.clear();
      return false;
    }
    // The port is asked from the started region, as the configured one may be 0.
    region_infos_.push_back(
        {spec.code, config_.public_host + ":" + std::to_string(region->Port())});
    regions_.push_back(std::move(region));
  }
  region_infos_.insert(region_infos_.end(), config_.remote_regions.begin(),
                       config_.remote_regions.end());
  if (config_.run_name_server) {
    if (region_infos_.empty()) {
      Log::Warning("[Rooms] the name server lists no region");
    }
    name_server_ = std::make_unique<NameServer>(config_);
    name_server_->SetRegions(region_infos_);
    if (!name_server_->Start(config_.bind_host, config_.name_server_port)) {
      name_server_.reset();
      regions_.clear();
      return false;
    }
  }
  return true;
}

void RoomServerGroup::Service(int timeout_ms) {
  std::vector<ServerHost*> hosts;
  if (name_server_) {
    hosts.push_back(name_server_.get());
  }
  for (auto& region : regions_) {
    hosts.push_back(region.get());
  }
  // Events ENet has already read wait in its queue, not on the socket: no waiting then.
  if (timeout_ms > 0 && !backlog_) {
    std::vector<pollfd> fds;
    for (ServerHost* host : hosts) {
      fds.push_back({.fd = host->Socket(), .events = POLLIN, .revents = 0});
    }
    // The result is ignored because each host is polled anyway; on a timeout this still lets them
    // do their work.
    poll(fds.data(), fds.size(), timeout_ms);
  }
  backlog_ = false;
  for (ServerHost* host : hosts) {
    // Poll stands left of the "or" on purpose: the other way round, one host with a backlog would
    // keep the following hosts from being polled.
    backlog_ = host->Poll() >= ServerHost::kMaxEventsPerPoll || backlog_;
  }
}

void RoomServerGroup::Run(const std::atomic<bool>& stop) {
  while (!stop.load(std::memory_order_relaxed)) {
    // The short wait bounds how long an idle loop takes to notice the stop flag.
    Service(5);
  }
}

uint16_t RoomServerGroup::NameServerPort() const {
  return name_server_ ? name_server_->Port() : 0;
}

size_t RoomServerGroup::SessionCount() const {
  size_t count = name_server_ ? name_server_->SessionCount() : 0;
  for (const auto& region : regions_) {
    count += region->SessionCount();
  }
  return count;
}

size_t RoomServerGroup::RoomCount() const {
  size_t count = 0;
  for (const auto& region : regions_) {
    count += region->RoomCount();
  }
  return count;
}

uint64_t RoomServerGroup::DroppedConnects() const {
  uint64_t count = name_server_ ? name_server_->DroppedConnects() : 0;
  for (const auto& region : regions_) {
    count += region->DroppedConnects();
  }
  return count;
}

}  // namespace kestrel::rooms
