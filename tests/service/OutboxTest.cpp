// The server's per-peer outbox: each delivery keeps its order in as few
// datagrams as the batch bounds allow, reliable and unreliable never share a
// datagram, and a message too long for a batch goes alone in its place.
#include "service/protocol/MessageBatch.h"
#include "service/protocol/MessageCodec.h"
#include "service/server/Outbox.h"

#include <gtest/gtest.h>

#include <map>

namespace fw::service {
namespace {

class RecordingTransport : public ServerTransport {
 public:
  struct Sent {
    PeerId peer;
    Delivery delivery;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Sent> sent;

  bool poll(TransportEvent&) override { return false; }
  void wait(int) override {}
  void send(PeerId peer, std::span<const std::uint8_t> data, Delivery delivery) override {
    sent.push_back({peer, delivery, {data.begin(), data.end()}});
  }
  void disconnect(PeerId) override {}
  void flush() override {}
  std::string address() const override { return "recording"; }
};

std::vector<std::uint8_t> call(std::int32_t n, bool oversized = false) {
  std::vector<std::uint8_t> out;
  const std::string padding(oversized ? limits::kMaxStringArg : 0, 'p');
  EXPECT_TRUE(encodeOne(RemoteCallRelay{1, 100001, "Count", {n, padding, padding, padding}}, out));
  return out;
}

std::vector<std::uint8_t> move(std::int32_t n) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(encodeOne(TransformRelay{100001, {static_cast<float>(n), 0, 0}, {1, 0, 0, 0}}, out));
  return out;
}

// The order number a relay carries: its first argument or its x position.
std::int32_t numberOf(const ServerMessage& m) {
  if (const auto* c = std::get_if<RemoteCallRelay>(&m)) return std::get<std::int32_t>(c->args.at(0));
  return static_cast<std::int32_t>(std::get<TransformRelay>(m).position.x);
}

TEST(Outbox, EachDeliveryKeepsItsOrderInFewDatagramsAndTheyNeverMix) {
  RecordingTransport transport;
  Outbox outbox(transport);
  std::map<std::pair<PeerId, Delivery>, std::vector<std::int32_t>> expected;
  std::size_t reliableBytes = 0;
  for (std::int32_t i = 0; i < 200; ++i) {
    // One call too long for any batch, in the middle of the stream.
    const auto c = call(i, i == 90);
    outbox.add(1, c, Delivery::Reliable);
    reliableBytes += c.size() + MessageBatch::kLengthBytes;
    expected[{1, Delivery::Reliable}].push_back(i);
    if (i % 2 == 0) {
      outbox.add(1, move(i), Delivery::Unreliable);
      expected[{1, Delivery::Unreliable}].push_back(i);
    }
    if (i % 50 == 0) {
      outbox.add(2, call(i), Delivery::Reliable);
      expected[{2, Delivery::Reliable}].push_back(i);
    }
  }
  outbox.flush();

  std::map<std::pair<PeerId, Delivery>, std::vector<std::int32_t>> received;
  std::size_t reliableDatagramsToOne = 0;
  for (const auto& d : transport.sent) {
    std::vector<ServerMessage> messages;
    ASSERT_EQ(decodeServerDatagram(d.bytes, messages), 0u);
    if (messages.size() > 1) {
      EXPECT_LE(d.bytes.size(), limits::kMaxBatchBytes);
    }
    for (const ServerMessage& m : messages) {
      EXPECT_EQ(std::holds_alternative<TransformRelay>(m), d.delivery == Delivery::Unreliable);
      received[{d.peer, d.delivery}].push_back(numberOf(m));
    }
    if (d.peer == 1 && d.delivery == Delivery::Reliable) ++reliableDatagramsToOne;
  }
  EXPECT_EQ(received, expected);
  // Full frames, plus the long call alone and the part-filled frame before it.
  const std::size_t frame = limits::kMaxBatchBytes - MessageBatch::kHeaderBytes;
  EXPECT_LE(reliableDatagramsToOne, (reliableBytes + frame - 1) / frame + 2);
  EXPECT_EQ(outbox.datagrams(), transport.sent.size());

  // The next pass starts empty; a peer flushed ahead of the rest is not
  // sent twice.
  transport.sent.clear();
  outbox.add(3, call(1), Delivery::Reliable);
  outbox.add(4, call(2), Delivery::Reliable);
  outbox.flushPeer(4);
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].peer, 4u);
  outbox.flush();
  ASSERT_EQ(transport.sent.size(), 2u);
  EXPECT_EQ(transport.sent[1].peer, 3u);
  EXPECT_EQ(transport.sent[1].bytes, call(1));  // a lone message goes bare
  outbox.flush();
  EXPECT_EQ(transport.sent.size(), 2u);
}

}  // namespace
}  // namespace fw::service
