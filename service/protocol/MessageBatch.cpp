/*
 * Packs encoded messages into one size-limited frame and takes such frames apart again. add()
 * builds the frame in place and keeps its count byte current, so datagram() needs no finishing
 * step. On the receiving side decodeServerDatagram() looks at the first byte, and only a batch
 * goes through splitBatch() before its parts are decoded one by one.
 */
#include "service/protocol/MessageBatch.h"

#include "service/protocol/MessageCodec.h"

namespace fw::service {
namespace {

constexpr auto kBatchType = static_cast<std::uint8_t>(MessageType::Batch);

}  // namespace

bool MessageBatch::add(std::span<const std::uint8_t> message) {
  if (message.empty() || message.size() > kMaxBatchedMessageBytes || count_ >= limits::kMaxBatchMessages) return false;
  // The header is written with the first message, which is sure to fit after the size check: 2 + 2
  // + 1196 = 1200. A refusal below therefore cannot leave a bare header behind.
  if (count_ == 0) {
    frame_.push_back(kBatchType);
    frame_.push_back(0);
  }
  if (frame_.size() + kLengthBytes + message.size() > limits::kMaxBatchBytes) return false;
  frame_.push_back(static_cast<std::uint8_t>(message.size() & 0xff));
  frame_.push_back(static_cast<std::uint8_t>(message.size() >> 8));
  frame_.insert(frame_.end(), message.begin(), message.end());
  frame_[1] = static_cast<std::uint8_t>(++count_);
  return true;
}

std::span<const std::uint8_t> MessageBatch::datagram() const {
  const std::span<const std::uint8_t> all(frame_);
  // Skips 4 bytes to reach the bare message. The view points into frame_, so a later add() or
  // clear() can invalidate it.
  if (count_ == 1) return all.subspan(kHeaderBytes + kLengthBytes);
  return all;
}

void MessageBatch::clear() {
  frame_.clear();
  count_ = 0;
}

bool splitBatch(std::span<const std::uint8_t> frame, std::vector<std::span<const std::uint8_t>>& out) {
  out.clear();
  if (frame.size() < MessageBatch::kHeaderBytes || frame.size() > limits::kMaxBatchBytes || frame[0] != kBatchType)
    return false;
  const std::size_t count = frame[1];
  if (count == 0 || count > limits::kMaxBatchMessages) return false;
  std::size_t pos = MessageBatch::kHeaderBytes;
  for (std::size_t i = 0; i < count; ++i) {
    // pos never passes frame.size(), so this unsigned subtraction cannot wrap.
    if (frame.size() - pos < MessageBatch::kLengthBytes) break;
    const std::size_t length = frame[pos] | static_cast<std::size_t>(frame[pos + 1]) << 8;
    pos += MessageBatch::kLengthBytes;
    if (length == 0 || length > limits::kMaxMessageBytes || length > frame.size() - pos) break;
    out.push_back(frame.subspan(pos, length));
    pos += length;
  }
  // A break above leaves out shorter than count; bytes after the last message are refused too.
  if (out.size() != count || pos != frame.size()) {
    out.clear();
    return false;
  }
  return true;
}

std::size_t decodeServerDatagram(std::span<const std::uint8_t> datagram, std::vector<ServerMessage>& out) {
  if (datagram.empty() || datagram[0] != kBatchType) {
    std::optional<ServerMessage> message = decodeServerMessage(datagram);
    if (!message) return 1;
    out.push_back(std::move(*message));
    return 0;
  }
  std::vector<std::span<const std::uint8_t>> parts;
  if (!splitBatch(datagram, parts)) return 1;
  std::size_t dropped = 0;
  for (const auto part : parts) {
    // A nested batch is dropped here, as no ServerMessage alternative has the Batch type.
    std::optional<ServerMessage> message = decodeServerMessage(part);
    if (message)
      out.push_back(std::move(*message));
    else
      ++dropped;
  }
  return dropped;
}

}  // namespace fw::service
