#include "service/server/Outbox.h"

namespace fw::service {

void Outbox::sendBare(PeerId peer, std::span<const std::uint8_t> message, Delivery delivery) {
  transport_.send(peer, message, delivery);
  ++datagrams_;
  bytes_ += message.size();
}

void Outbox::send(PeerId peer, MessageBatch& batch, Delivery delivery) {
  if (batch.empty()) return;
  sendBare(peer, batch.datagram(), delivery);
  batch.clear();
}

void Outbox::add(PeerId peer, std::span<const std::uint8_t> message, Delivery delivery) {
  const auto [it, fresh] = slotOf_.try_emplace(peer, used_);
  if (fresh) {
    // Slots past used_ are left over from earlier passes with emptied batches, so the vector grows
    // only when a pass has more peers than any before.
    if (used_ == slots_.size()) slots_.emplace_back();
    slots_[used_++].peer = peer;
  }
  Pending& pending = slots_[it->second];
  MessageBatch& batch = delivery == Delivery::Reliable ? pending.reliable : pending.unreliable;
  if (batch.add(message)) return;
  // Full, or a message too long for any batch: what is queued goes first.
  send(peer, batch, delivery);
  if (!batch.add(message)) sendBare(peer, message, delivery);
}

// The slot stays mapped, so a later add() in the same pass reuses it and flush() still lists the
// peer.
void Outbox::flushPeer(PeerId peer) {
  const auto it = slotOf_.find(peer);
  if (it == slotOf_.end()) return;
  Pending& pending = slots_[it->second];
  send(peer, pending.reliable, Delivery::Reliable);
  send(peer, pending.unreliable, Delivery::Unreliable);
}

void Outbox::flush() {
  flushed_.clear();
  for (std::size_t i = 0; i < used_; ++i) {
    Pending& pending = slots_[i];
    flushed_.push_back(pending.peer);
    send(pending.peer, pending.reliable, Delivery::Reliable);
    send(pending.peer, pending.unreliable, Delivery::Unreliable);
  }
  used_ = 0;
  slotOf_.clear();
}

}  // namespace fw::service
