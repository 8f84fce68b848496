// Micro-benchmarks of the room service: the codec, and the server logic's
// relay cost without sockets (a transport that only counts messages and
// datagrams).
#include "service/protocol/MessageCodec.h"
#include "service/server/RoomServer.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace fw::service {
namespace {

// Times encoding and decoding of one sample message, then a whole server fed from memory. For the
// server run, CountingTransport stands in for the network: the benchmark queues incoming events,
// RoomServer::update takes them through poll, and whatever the server sends is only counted. Rooms
// are filled before the timed loop, and counts taken at its start keep that traffic out of the
// results.
RemoteCall sampleCall() {
  return RemoteCall{100001, "SendChat", {PlayerRef{1}, std::string("halo semua, ayo main kembang api")}};
}

void BM_EncodeRemoteCall(benchmark::State& state) {
  const RemoteCall call = sampleCall();
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    // Clearing keeps the capacity, so after the first pass the loop measures encoding with little
    // or no allocation.
    out.clear();
    benchmark::DoNotOptimize(encodeOne(call, out));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeRemoteCall);

void BM_DecodeRemoteCall(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  // Encoded once outside the loop, so only decoding is timed.
  encodeOne(sampleCall(), bytes);
  for (auto _ : state) benchmark::DoNotOptimize(decodeClientMessage(bytes));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeRemoteCall);

// Plays datagrams into the server and counts what it sends back out.
class CountingTransport : public ServerTransport {
 public:
  struct Incoming {
    TransportEvent::Kind kind;
    PeerId peer;
    // Borrowed, and null for events without a payload. The bytes must stay in place until poll has
    // copied them.
    const std::vector<std::uint8_t>* data;
  };
  std::deque<Incoming> queue;
  std::uint64_t delivered = 0;  // messages, counted inside batches
  std::uint64_t datagrams = 0;

  bool poll(TransportEvent& event) override {
    if (queue.empty()) return false;
    // Copied out before the pop, which destroys the queued entry.
    const Incoming in = queue.front();
    queue.pop_front();
    event = TransportEvent{};
    event.kind = in.kind;
    event.peer = in.peer;
    if (in.data) event.data = *in.data;
    return true;
  }
  void wait(int) override {}
  void send(PeerId, std::span<const std::uint8_t> data, Delivery) override {
    // One send counts as one datagram, however many messages it holds.
    ++datagrams;
    // A batch frame says how many it holds in its second byte.
    const bool batch = data.size() > 1 && data[0] == static_cast<std::uint8_t>(MessageType::Batch);
    delivered += batch ? data[1] : 1;
  }
  void disconnect(PeerId) override {}
  void flush() override {}
  std::string address() const override { return "bench"; }
};

// 100 rooms of 8 players; each round every player sends one remote call or
// one transform update, relayed to the 7 others.
void BM_ServerRelay(benchmark::State& state) {
  constexpr int kRooms = 100;
  constexpr int kPlayers = 8;
  CountingTransport transport;
  ServerConfig config;
  // Each round moves the clock by 1 ms and sends one message per player, which is 1000 a second in
  // server time. The limits are set far above that so rate limiting does not cut the relay work
  // short.
  config.messagesPerSecond = 1e6;
  config.messageBurst = 1e6;
  RoomServer server(transport, config);
  std::vector<std::vector<std::uint8_t>> setup;
  setup.reserve(kRooms * kPlayers * 3);
  auto encoded = [&](const auto& m) -> const std::vector<std::uint8_t>* {
    setup.emplace_back();
    encodeOne(m, setup.back());
    return &setup.back();
  };
  double now = 0;
  for (int r = 0; r < kRooms; ++r) {
    for (int p = 0; p < kPlayers; ++p) {
      // Peer ids start at 1 and run on through the rooms: player 3 of room 2 is peer 20.
      const PeerId peer = static_cast<PeerId>(r * kPlayers + p + 1);
      transport.queue.push_back({TransportEvent::Kind::Connected, peer, nullptr});
      transport.queue.push_back(
          {TransportEvent::Kind::Received, peer,
           encoded(Hello{limits::kHelloMagic, limits::kProtocolVersion, "fireworks", "1", "bench"})});
      // All 8 players send the same create request followed by a join, so the setup needs no
      // answer from the server to decide who creates the room.
      transport.queue.push_back(
          {TransportEvent::Kind::Received, peer, encoded(CreateRoom{"room" + std::to_string(r), true, true, 0})});
      transport.queue.push_back({TransportEvent::Kind::Received, peer, encoded(JoinRoom{"room" + std::to_string(r)})});
      transport.queue.push_back(
          {TransportEvent::Kind::Received, peer,
           encoded(Instantiate{
               static_cast<std::uint32_t>(p + 1) * limits::kViewIdRange + 1, "Player", {0, 0, 0}, {1, 0, 0, 0}})});
    }
    // Handles one room's setup before the next is queued.
    server.update(now);
  }
  std::vector<std::uint8_t> call;
  encodeOne(RemoteCall{3, "PhotosMenyala", {std::int32_t{12345}}}, call);
  // View ids depend on the seat alone, so 8 encoded updates serve all 100 rooms.
  std::vector<std::vector<std::uint8_t>> moves(kPlayers);
  for (int p = 0; p < kPlayers; ++p) {
    encodeOne(TransformUpdate{static_cast<std::uint32_t>(p + 1) * limits::kViewIdRange + 1, {1, 2, 3}, {1, 0, 0, 0}},
              moves[static_cast<std::size_t>(p)]);
  }
  const std::uint64_t before = transport.delivered;
  const std::uint64_t datagramsBefore = transport.datagrams;
  std::uint64_t round = 0;
  for (auto _ : state) {
    for (int r = 0; r < kRooms; ++r) {
      for (int p = 0; p < kPlayers; ++p) {
        const PeerId peer = static_cast<PeerId>(r * kPlayers + p + 1);
        // Neighbours alternate and swap each round: in round 0 even seats move and odd seats call.
        // Every round thus has 400 of each.
        const auto* data = (round + static_cast<std::uint64_t>(p)) % 2 ? &call : &moves[static_cast<std::size_t>(p)];
        transport.queue.push_back({TransportEvent::Kind::Received, peer, data});
      }
    }
    now += 0.001;
    server.update(now);
    ++round;
  }
  // Items are messages delivered, not received: with every one relayed to 7 others, a round of 800
  // gives 5600.
  state.SetItemsProcessed(static_cast<std::int64_t>(transport.delivered - before));
  // Reported because dropped messages would make the relay look cheaper than it is.
  state.counters["dropped"] = static_cast<double>(server.stats().dropped());
  state.counters["msgs_per_datagram"] =
      static_cast<double>(transport.delivered - before) /
      static_cast<double>(std::max<std::uint64_t>(1, transport.datagrams - datagramsBefore));
}
BENCHMARK(BM_ServerRelay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw::service
