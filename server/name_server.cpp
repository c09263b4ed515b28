/*
 * Each session may ping at will and send one hello, which is answered with the region list stored
 * through SetRegions or refused by closing the session.
 */
#include "server/name_server.h"

#include "platform/core/log.h"
#include "server/region_server.h"

namespace kestrel::rooms {

NameServer::NameServer(const ServerConfig& config)
    : ServerHost("name server", config), allowed_app_ids_(config.allowed_app_ids) {}

void NameServer::OnMessage(Session& session, net::Message& message) {
  if (auto* ping = std::get_if<net::Ping>(&message)) {
    Send(session, net::Pong{ping->token});
    return;
  }
  const auto* hello = std::get_if<net::Hello>(&message);
  // A second hello is a protocol error here, whereas a region ignores it.
  if (!hello || session.hello_done) {
    Log::Warning("[Rooms] name server: session {0} sent an unexpected message", session.id);
    Close(session, net::DisconnectCause::kProtocolError);
    return;
  }
  if (!ApplicationAllowed(allowed_app_ids_, *hello)) {
    Log::Info("[Rooms] name server: session {0} refused: unknown application or version",
              session.id);
    Close(session, net::DisconnectCause::kInvalidApplication);
    return;
  }
  session.hello_done = true;
  Send(session, net::Welcome{"", regions_});
}

void NameServer::CheckDeadlines(Session& session, double now) {
  // Counted from the connection, so neither pings nor a completed hello extend the time a session
  // may stay.
  if (now - session.connected_at > Limits().name_server_session_s) {
    Close(session, net::DisconnectCause::kNameServerDone);
  }
}

}  // namespace kestrel::rooms
