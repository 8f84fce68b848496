// What the server has to say to each peer during one pass, packed into as
// few datagrams as the batch bounds allow.
//
// RoomServer adds every encoded message here instead of sending it; flush()
// at the end of the pass hands each peer its reliable and its unreliable
// batch (MessageBatch) as one datagram each, so a peer that is due twenty
// relays costs one send rather than twenty. Reliable and unreliable messages
// never share a batch, each keeps its order, and a batch that fills up goes
// to the transport at once. Call flushPeer() before closing a connection so
// its last words go out ahead of the close.
#pragma once

#include "service/protocol/MessageBatch.h"
#include "service/transport/Transport.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace fw::service {

class Outbox {
 public:
  explicit Outbox(ServerTransport& transport) : transport_(transport) {}

  void add(PeerId peer, std::span<const std::uint8_t> message, Delivery delivery);
  void flushPeer(PeerId peer);
  // Every peer's batches, peers in the order they were first written to.
  void flush();

  // Datagrams handed to the transport so far.
  std::uint64_t datagrams() const { return datagrams_; }
  std::uint64_t bytes() const { return bytes_; }
  // The peers the last flush() wrote to: the only ones whose backlog grew.
  const std::vector<PeerId>& flushedPeers() const { return flushed_; }

 private:
  struct Pending {
    PeerId peer = 0;
    MessageBatch reliable;
    MessageBatch unreliable;
  };

  void send(PeerId peer, MessageBatch& batch, Delivery delivery);
  void sendBare(PeerId peer, std::span<const std::uint8_t> message, Delivery delivery);

  ServerTransport& transport_;
  // Batches are reused from pass to pass; slotOf_ maps this pass's peers to
  // them.
  std::vector<Pending> slots_;
  std::size_t used_ = 0;
  std::unordered_map<PeerId, std::size_t> slotOf_;
  std::vector<PeerId> flushed_;
  std::uint64_t datagrams_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace fw::service
