// The boundary between the room service's logic and whatever carries its
// datagrams.
//
// The server logic talks to a ServerTransport, the client logic to a
// ClientTransport; neither knows whether ENet on real sockets or the
// in-memory network of the tests is underneath. Both deliver whole messages
// in order on the reliable channel; the unreliable channel may drop or skip
// stale messages but never reorders them. Received bytes are untrusted.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace fw::service {

using PeerId = std::uint32_t;

enum class Delivery : std::uint8_t { Reliable, Unreliable };

struct TransportEvent {
  enum class Kind : std::uint8_t { Connected, Received, Disconnected };
  Kind kind = Kind::Received;
  PeerId peer = 0;  // server side only
  // Received: the datagram, valid until the next poll() on the same transport.
  std::span<const std::uint8_t> data;
  // Disconnected: the link went silent rather than being closed by the other
  // side.
  bool timedOut = false;
  // Connected (server side): the remote host without its port, the key of
  // per-address limits.
  std::string address;
  // Disconnected (client side): the DisconnectCause the server gave when it
  // cut the link without a last message; 0 when it gave none.
  std::uint8_t cause = 0;
};

class ServerTransport {
 public:
  virtual ~ServerTransport() = default;
  // Next pending event; false when there is none right now.
  virtual bool poll(TransportEvent& event) = 0;
  // Sleeps until traffic may be waiting or timeoutMs passes (0: don't wait).
  virtual void wait(int timeoutMs) = 0;
  // Lets arrivals gather until the deadline without handing them over yet:
  // what comes in meanwhile is read and acknowledged, and poll() returns it
  // afterwards. A transport without a socket of its own simply sleeps.
  virtual void gatherUntil(std::chrono::steady_clock::time_point deadline) { std::this_thread::sleep_until(deadline); }
  virtual void send(PeerId peer, std::span<const std::uint8_t> data, Delivery delivery) = 0;
  // Closes the connection after what was already sent to it; the peer gets no
  // further events.
  virtual void disconnect(PeerId peer) = 0;
  // Closes at once, dropping whatever is still queued for the peer, and
  // tells it the cause (a DisconnectCause) in the close itself: for a peer
  // that cannot keep up, a last message would only queue behind the rest.
  virtual void cutOff(PeerId peer, std::uint8_t cause) {
    (void)cause;
    disconnect(peer);
  }
  // Bytes handed over for the peer that it has not yet taken (unacknowledged
  // or unsent); what bounds a slow peer's cost.
  virtual std::size_t queuedBytes(PeerId peer) const {
    (void)peer;
    return 0;
  }
  virtual void flush() = 0;
  // Where it listens, for people ("0.0.0.0:4747", "mem:server").
  virtual std::string address() const = 0;
};

class ClientTransport {
 public:
  virtual ~ClientTransport() = default;
  // Connected once the server accepted, then Received..., then at most one
  // Disconnected, after which the transport is finished.
  virtual bool poll(TransportEvent& event) = 0;
  virtual void send(std::span<const std::uint8_t> data, Delivery delivery) = 0;
  // Closes after what was already sent; no Disconnected event follows.
  virtual void disconnect() = 0;
  virtual void flush() = 0;
};

}  // namespace fw::service
