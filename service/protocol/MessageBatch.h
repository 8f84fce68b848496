// Several server messages in one datagram, so a busy room costs each receiver
// one datagram per server pass instead of one per message.
//
// A batch frame is the Batch type byte, a u8 count (1..kMaxBatchMessages) and
// then, count times, a u16 length (1..kMaxMessageBytes) and that many bytes
// of one encoded message; the whole frame is at most kMaxBatchBytes and ends
// exactly after its last message. Frames do not nest.
//
//   MessageBatch batch;
//   if (!batch.add(bytes)) { send(batch.datagram()); batch.clear(); ... }
//   send(batch.datagram());  // a batch of one is sent as the bare message
//
// Receivers call decodeServerDatagram(), which takes a bare message or a
// frame alike.
#pragma once

#include "service/protocol/Messages.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fw::service {

class MessageBatch {
 public:
  static constexpr std::size_t kHeaderBytes = 2;  // type byte, count
  static constexpr std::size_t kLengthBytes = 2;  // before each message

  // Largest message a batch can carry; a longer one travels on its own.
  static constexpr std::size_t kMaxBatchedMessageBytes = limits::kMaxBatchBytes - kHeaderBytes - kLengthBytes;

  // Appends one encoded message; false (and nothing changed) when the batch
  // is full by count or by bytes, or the message is empty or too long to be
  // batched at all.
  bool add(std::span<const std::uint8_t> message);
  std::size_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // What goes on the wire: the message itself while the batch holds one,
  // the frame once it holds more. Empty while the batch is.
  std::span<const std::uint8_t> datagram() const;
  void clear();

 private:
  std::vector<std::uint8_t> frame_;
  std::size_t count_ = 0;
};

// The messages of a batch frame, as views into it. False (and out empty)
// unless the frame is well-formed as described above; the messages
// themselves are not decoded here.
bool splitBatch(std::span<const std::uint8_t> frame, std::vector<std::span<const std::uint8_t>>& out);

// A datagram from the server, bare message or batch frame: appends every
// message that decodes to out and returns how many were dropped (a malformed
// frame counts once, a bad message inside a good frame once each).
std::size_t decodeServerDatagram(std::span<const std::uint8_t> datagram, std::vector<ServerMessage>& out);

}  // namespace fw::service
