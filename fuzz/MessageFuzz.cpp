// Fuzz target for the room service's decoder and server logic.
//
// Each input is checked twice: as one datagram against both decoders (a
// message they accept must re-encode to exactly the same bytes), and as a
// script of datagrams from three clients into a fresh server whose first
// two clients already share a room. Nothing may crash, hang or leak; the
// sanitizers and the checks here abort on any fault.
#include "FuzzSeeds.h"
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
  void sendToMany(std::span<const PeerId>, std::span<const std::uint8_t> data, Delivery) override {
    checkServerMessage(data);
  }
  void disconnect(PeerId) override {}
  void flush() override {}
  std::string address() const override { return "fuzz"; }

  // Whatever the server says must be something a client can read.
  static void checkServerMessage(std::span<const std::uint8_t> data) {
    if (!decodeServerMessage(data)) std::abort();
  }
};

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
  runServerScript(bytes);
  return 0;
}
