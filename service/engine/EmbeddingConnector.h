// Opens ENet connections for the game and hosts the embedded server when an
// address asks for it.
//
// "host:port" connects there. "embedded:PORT" first tries to host an
// EmbeddedServer on 127.0.0.1:PORT (kept for the connector's life, across
// reconnects); when the port is taken, someone on this machine already hosts
// one, and the game joins it. Either way it then connects to 127.0.0.1:PORT.
// It lives on the engine side, where the client and the server meet, so the
// client layer never depends on the server; the networking service uses it
// when no connector is configured.
#pragma once

#include "service/server/EmbeddedServer.h"
#include "service/transport/EnetClientTransport.h"

#include <functional>
#include <memory>
#include <string>

namespace fw::service {

class EmbeddingConnector : public ClientConnector {
 public:
  explicit EmbeddingConnector(ServerConfig embeddedConfig = {}) : config_(std::move(embeddedConfig)) {}
  ConnectResult connect(const std::string& address) override;

  // The server this process hosts, if any.
  const EmbeddedServer* hosted() const { return hosted_.get(); }
  // Told about hosting decisions, for the log.
  std::function<void(const std::string&)> onNote;

 private:
  ServerConfig config_;
  std::unique_ptr<EmbeddedServer> hosted_;
  EnetConnector enet_;
};

}  // namespace fw::service
