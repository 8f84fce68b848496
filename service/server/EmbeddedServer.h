// A room server that a game hosts in its own process, on its own thread,
// listening on a real UDP port.
//
// The first game on a machine starts one on loopback; later games find the
// port taken and simply connect to it. The server thread touches nothing of
// the game: the game talks to it over the socket like any other client.
#pragma once

#include "service/server/RoomServer.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace fw::service {

class EnetServerTransport;

class EmbeddedServer {
 public:
  // Null with a reason when the port cannot be bound (usually: another game
  // or fireworks-server already serves it).
  static std::unique_ptr<EmbeddedServer> start(const std::string& bindAddress, unsigned short port,
                                               const ServerConfig& config, std::string* error);
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  unsigned short port() const { return port_; }
  const std::string& address() const { return address_; }

 private:
  EmbeddedServer() = default;
  void run();

  std::unique_ptr<EnetServerTransport> transport_;
  std::unique_ptr<RoomServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  unsigned short port_ = 0;
  std::string address_;
};

}  // namespace fw::service
