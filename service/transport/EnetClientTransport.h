// The client side of the room service on a real UDP socket (ENet): one host
// with one peer, channel 0 reliable and channel 1 unreliable sequenced.
// EnetConnector opens one from a "host:port" address.
#pragma once

#include "service/transport/ClientConnector.h"
#include "service/transport/Transport.h"

#include <memory>
#include <string>

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace fw::service {

class EnetClientTransport : public ClientTransport {
 public:
  static ConnectResult connect(const std::string& address);
  ~EnetClientTransport() override;

  bool poll(TransportEvent& event) override;
  void send(std::span<const std::uint8_t> data, Delivery delivery) override;
  void disconnect() override;
  void flush() override;
  // The UDP socket, for programs that wait on many clients at once.
  int socketHandle() const;
  // UDP datagrams so far, acknowledgements and keep-alives included.
  std::uint64_t datagramsSent() const;
  std::uint64_t datagramsReceived() const;

 private:
  EnetClientTransport() = default;

  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
  _ENetPacket* current_ = nullptr;
  bool finished_ = false;
};

class EnetConnector : public ClientConnector {
 public:
  ConnectResult connect(const std::string& address) override { return EnetClientTransport::connect(address); }
};

}  // namespace fw::service
