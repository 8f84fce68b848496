// Fuzz target for the room service's decoder and server logic.
//
// Each input is checked twice: as one datagram against both decoders and the
// batch splitter (a message or batch they accept must re-encode to exactly
// the same bytes), and as a script of datagrams from three clients into a
// fresh server whose first two clients already share a room. Nothing may crash, hang or leak; the
// sanitizers and the checks here abort on any fault.
#include "FuzzSeeds.h"
#include "service/protocol/MessageBatch.h"
#include "service/protocol/MessageCodec.h"
#include "service/server/RoomServer.h"

#include <cstdlib>
#include <deque>

namespace fw::service {
namespace {

class ScriptTransport : public ServerTransport {
 public:
  struct Item {
    TransportEvent::Kind kind;
    PeerId peer;
    std::vector<std::uint8_t> data;
  };
  std::deque<Item> queue;
  Item current;

  bool poll(TransportEvent& event) override {
    if (queue.empty()) return false;
    current = std::move(queue.front());
    queue.pop_front();
    event = TransportEvent{};
    event.kind = current.kind;
    event.peer = current.peer;
    event.data = current.data;
    return true;
  }
  void wait(int) override {}
  void send(PeerId, std::span<const std::uint8_t> data, Delivery) override { checkServerMessage(data); }
  void disconnect(PeerId) override {}
  void flush() override {}
  std::string address() const override { return "fuzz"; }

  // Whatever the server says must be something a client can read whole,
  // and a batch must stay within the bounds that keep it one datagram.
  static void checkServerMessage(std::span<const std::uint8_t> data) {
    std::vector<ServerMessage> messages;
    if (decodeServerDatagram(data, messages) != 0 || messages.empty()) std::abort();
    if (messages.size() > 1 && data.size() > limits::kMaxBatchBytes) std::abort();
  }
};

// A batch frame that splits and whose messages all decode must come back
// byte for byte when its parts are packed again.
void checkBatch(std::span<const std::uint8_t> bytes) {
  std::vector<ServerMessage> messages;
  const std::size_t dropped = decodeServerDatagram(bytes, messages);
  std::vector<std::span<const std::uint8_t>> parts;
  if (!splitBatch(bytes, parts)) return;
  if (dropped + messages.size() != parts.size()) std::abort();
  if (dropped != 0 || parts.size() < 2) return;
  MessageBatch again;
  for (const auto part : parts) {
    if (!again.add(part)) std::abort();
  }
  const auto packed = again.datagram();
  if (!std::equal(packed.begin(), packed.end(), bytes.begin(), bytes.end())) std::abort();
}

template <class Decoded>
void checkRoundTrip(const std::optional<Decoded>& decoded, std::span<const std::uint8_t> bytes) {
  if (!decoded) return;
  std::vector<std::uint8_t> again;
  if (!encode(*decoded, again) || again.size() != bytes.size() ||
      !std::equal(again.begin(), again.end(), bytes.begin())) {
    std::abort();
  }
}

void runServerScript(std::span<const std::uint8_t> input) {
  ScriptTransport transport;
  ServerConfig config;
  config.maxCreationsPerRoom = 8;
  config.messageBurst = 64;
  RoomServer server(transport, config);
  for (const auto& [peer, bytes] : fuzzing::roomSetup()) {
    if (bytes.empty())
      transport.queue.push_back({TransportEvent::Kind::Connected, peer, {}});
    else
      transport.queue.push_back({TransportEvent::Kind::Received, peer, bytes});
  }
  server.update(0);
  // The script: [peer selector][length][bytes]...; selector 0xff disconnects.
  double now = 0;
  std::size_t i = 0;
  while (i + 2 <= input.size()) {
    const std::uint8_t selector = input[i];
    const std::size_t length = std::min<std::size_t>(input[i + 1], input.size() - i - 2);
    const PeerId peer = 1 + selector % 3;
    if (selector == 0xff) {
      transport.queue.push_back({TransportEvent::Kind::Disconnected, peer, {}});
    } else {
      transport.queue.push_back({TransportEvent::Kind::Received,
                                 peer,
                                 {input.begin() + static_cast<std::ptrdiff_t>(i + 2),
                                  input.begin() + static_cast<std::ptrdiff_t>(i + 2 + length)}});
    }
    i += 2 + length;
    now += (selector & 0x40) ? 1.0 : 0.001;
    server.update(now);
  }
}

}  // namespace
}  // namespace fw::service

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fw::service;
  const std::span<const std::uint8_t> bytes(data, size);
  checkRoundTrip(decodeClientMessage(bytes), bytes);
  checkRoundTrip(decodeServerMessage(bytes), bytes);
  helloProtocolVersion(bytes);
  checkBatch(bytes);
  runServerScript(bytes);
  return 0;
}
