#pragma once
// The name server role: checks the application id and version and hands out the region list with
// each region's address. Sessions are short: a client takes the list and moves to a region.

#include <vector>

#include "server/server_host.h"

namespace kestrel::rooms {

class NameServer : public ServerHost {
 public:
  explicit NameServer(const ServerConfig& config);

  void SetRegions(std::vector<net::RegionInfo> regions) { regions_ = std::move(regions); }

 protected:
  void OnMessage(Session& session, net::Message& message) override;
  void OnSessionEnded(Session&) override {}
  void CheckDeadlines(Session& session, double now) override;

 private:
  std::vector<std::string> allowed_app_ids_;
  std::vector<net::RegionInfo> regions_;
};

}  // namespace kestrel::rooms
