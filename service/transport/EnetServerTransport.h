// The server side of the room service on real UDP sockets (ENet).
//
// Channel 0 carries reliable messages, channel 1 unreliable sequenced ones
// (stale placement updates are skipped, never reordered). Peer ids are never
// reused within one transport, so a late event cannot be mistaken for a newer
// connection. One thread owns a transport.
//
// No incoming packet may be larger than the protocol's largest message: the
// library refuses bigger ones from their first fragment, before it gathers
// the rest. Every packet sent is tallied against its peer until the library
// lets go of it (acknowledged, or sent for unreliable ones), which is what
// queuedBytes() reports.
//
// The library reads at most 256 datagrams per service call; poll() goes on
// reading while the socket still holds more, so one pass never leaves
// arrivals waiting in the kernel for the next.
#pragma once

#include "service/transport/Transport.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace fw::service {

class EnetServerTransport : public ServerTransport {
 public:
  // Null with a reason in *error when the address cannot be bound.
  static std::unique_ptr<EnetServerTransport> listen(const std::string& bindAddress, unsigned short port,
                                                     std::size_t maxPeers, std::string* error);
  ~EnetServerTransport() override;

  bool poll(TransportEvent& event) override;
  void wait(int timeoutMs) override;
  void gatherUntil(std::chrono::steady_clock::time_point deadline) override;
  void send(PeerId peer, std::span<const std::uint8_t> data, Delivery delivery) override;
  void disconnect(PeerId peer) override;
  void cutOff(PeerId peer, std::uint8_t cause) override;
  std::size_t queuedBytes(PeerId peer) const override;
  void flush() override;
  std::string address() const override { return address_; }
  unsigned short port() const { return port_; }
  // The socket's receive buffer, asked and granted: what arrives while a
  // pass is busy waits there, and a system that grants less than asked
  // (its net.core.rmem_max) drops datagrams under heavy load.
  static constexpr std::size_t kWantedReceiveBuffer = 4 * 1024 * 1024;
  std::size_t receiveBufferBytes() const { return receiveBuffer_; }

  // Lets the last messages and close requests go out, for up to graceMs.
  void drain(int graceMs);

 private:
  struct Tally {
    std::size_t bytes = 0;
  };
  EnetServerTransport() = default;
  bool take(TransportEvent& event);
  bool socketReadable() const;
  void forget(PeerId peer);

  _ENetHost* host_ = nullptr;
  std::string address_;
  unsigned short port_ = 0;
  std::size_t receiveBuffer_ = 0;
  PeerId nextPeer_ = 1;
  std::unordered_map<PeerId, _ENetPeer*> peers_;
  _ENetPacket* current_ = nullptr;
  bool havePending_ = false;
  struct Pending;
  std::unique_ptr<Pending> pending_;
  // Per peer; a gone peer's tally waits in retired_ until the library has
  // let go of its last packet (at the latest when the host is destroyed,
  // which happens before these members go).
  std::unordered_map<PeerId, std::unique_ptr<Tally>> tallies_;
  std::vector<std::unique_ptr<Tally>> retired_;
};

}  // namespace fw::service
