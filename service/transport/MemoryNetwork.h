// An in-memory network for deterministic tests of several peers in one
// process.
//
// Time does not pass by itself: tests call advance() and every datagram
// arrives once the network's clock has moved one delay past its sending. Both
// directions keep their order, also when the delay changes. listen(name)
// makes a server transport, connect(name) a client transport;
// MemoryConnector adapts it to the client's "mem:NAME" addresses. setCut()
// silently swallows all traffic, for timeout tests. Each connection comes
// from an address of its own unless the caller names one (several clients
// behind one address, for per-address limits).
#pragma once

#include "service/transport/ClientConnector.h"
#include "service/transport/Transport.h"

#include <memory>
#include <string>

namespace fw::service {

class MemoryNetwork {
 public:
  explicit MemoryNetwork(double oneWayDelaySeconds = 0.05);
  ~MemoryNetwork();
  MemoryNetwork(const MemoryNetwork&) = delete;
  MemoryNetwork& operator=(const MemoryNetwork&) = delete;

  double now() const;
  void advance(double seconds);
  void setDelay(double oneWaySeconds);
  double delay() const;
  void setCut(bool cut);

  // Null when the name is taken.
  std::unique_ptr<ServerTransport> listen(const std::string& name);
  // A connection to a name nobody listens on ends in a timed-out disconnect.
  std::unique_ptr<ClientTransport> connect(const std::string& name, const std::string& fromAddress = {});

  struct State;

 private:
  std::shared_ptr<State> state_;
};

class MemoryConnector : public ClientConnector {
 public:
  explicit MemoryConnector(MemoryNetwork& network, std::string fromAddress = {})
      : network_(network), fromAddress_(std::move(fromAddress)) {}
  ConnectResult connect(const std::string& address) override;

 private:
  MemoryNetwork& network_;
  std::string fromAddress_;
};

}  // namespace fw::service
