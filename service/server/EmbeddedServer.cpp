#include "service/server/EmbeddedServer.h"

#include "service/server/ServerLoop.h"
#include "service/transport/EnetServerTransport.h"

namespace fw::service {

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const std::string& bindAddress, unsigned short port,
                                                      const ServerConfig& config, std::string* error) {
  auto transport = EnetServerTransport::listen(bindAddress, port, config.maxPlayers + 16, error);
  if (!transport) return nullptr;
  std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
  embedded->port_ = transport->port();
  embedded->address_ = transport->address();
  embedded->transport_ = std::move(transport);
  embedded->server_ = std::make_unique<RoomServer>(*embedded->transport_, config);
  // Started last, once everything the loop reads is in place. The raw pointer stays valid because
  // the destructor joins before the members are destroyed.
  embedded->thread_ = std::thread([raw = embedded.get()] { raw->run(); });
  return embedded;
}

EmbeddedServer::~EmbeddedServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void EmbeddedServer::run() {
  ServerLoop loop(*transport_, *server_);
  while (!stop_) loop.pass();
  server_->shutdown();
  transport_->drain(200);
}

}  // namespace fw::service
