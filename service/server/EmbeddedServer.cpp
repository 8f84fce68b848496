/*
 * Binds the transport on the caller's thread, then lets one loop thread drive it and the room
 * server until the destructor raises the stop flag and joins.
 */
#include "service/server/EmbeddedServer.h"

#include "service/transport/EnetServerTransport.h"

#include <chrono>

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
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (!stop_) {
    transport_->wait(5);
    const auto updateStart = Clock::now();
    server_->update(std::chrono::duration<double>(updateStart - start).count());
    // The delay counts from the start of the update, so the time spent updating is part of it.
    if (const double delay = server_->batchDelay(); delay > 0) {
      std::this_thread::sleep_until(updateStart + std::chrono::duration<double>(delay));
    }
  }
  server_->shutdown();
  transport_->drain(200);
}

}  // namespace fw::service
