#pragma once
// The roles one process runs: optionally the name server and any number of regions, each on its
// own port, serviced together from one thread. The name server lists the local regions (at the
// public host) and any regions of other processes given in the config.

#include <atomic>
#include <memory>
#include <vector>

#include "server/name_server.h"
#include "server/region_server.h"

namespace kestrel::rooms {

class RoomServerGroup {
 public:
  explicit RoomServerGroup(ServerConfig config);

  // Binds every role; false when one fails (the rest are then closed).
  bool Start();
  // Services every role once, first waiting up to timeout_ms for traffic on any of them.
  void Service(int timeout_ms);
  // Services until `stop` is set.
  void Run(const std::atomic<bool>& stop);

  // 0 when no name server runs.
  uint16_t NameServerPort() const;
  const std::vector<net::RegionInfo>& Regions() const { return region_infos_; }
  size_t SessionCount() const;
  size_t RoomCount() const;
  uint64_t DroppedConnects() const;

 private:
  ServerConfig config_;
  std::unique_ptr<NameServer> name_server_;
  std::vector<std::unique_ptr<RegionServer>> regions_;
  std::vector<net::RegionInfo> region_infos_;
  bool backlog_ = false;
};

}  // namespace kestrel::rooms
