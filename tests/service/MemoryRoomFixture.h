// Test helper: one room server and several clients on the in-memory network,
// stepped together by a clock the test moves. Clients log into a list the
// test can read.
#pragma once

#include "RecordingListener.h"
#include "service/client/RoomClient.h"
#include "service/protocol/MessageBatch.h"
#include "service/protocol/MessageCodec.h"
#include "service/server/RoomServer.h"
#include "service/transport/MemoryNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fw::service::testing {

// The client holds a pointer to events and a log callback that writes to logs. Members are
// destroyed in reverse order, so client must stay last to go before the things it uses.
struct TestPeer {
  RecordingListener events;
  std::vector<std::string> logs;
  std::unique_ptr<RoomClient> client;
};

class MemoryRoomFixture : public ::testing::Test {
 protected:
  static constexpr double kDelay = 0.05;

  // The network has to exist before the connector that refers to it, and the transport before the
  // server that is built on it.
  explicit MemoryRoomFixture(ServerConfig config = {}) : network_(kDelay), connector_(network_) {
    transport_ = network_.listen("server");
    server_ = std::make_unique<RoomServer>(*transport_, config);
  }

  TestPeer& addPeer(const std::string& nick = "Guest") {
    auto peer = std::make_unique<TestPeer>();
    ClientSettings settings;
    settings.regions.overrideAll("mem:server");
    settings.nickName = nick;
    // The client reads the simulated clock, so its sense of time moves only when step() advances
    // the network.
    settings.clock = [this] { return network_.now(); };
    // The callback keeps this raw pointer. It stays good when peers_ grows, because the vector
    // moves the unique_ptr and not the TestPeer on the heap.
    TestPeer* raw = peer.get();
    settings.log = [raw](LogLevel, const std::string& text) { raw->logs.push_back(text); };
    peer->client = std::make_unique<RoomClient>(settings, connector_);
    peer->client->setListener(&peer->events);
    peers_.push_back(std::move(peer));
    return *peers_.back();
  }

  // Moves time on in 10 ms steps, running the server and every client.
  void step(double seconds = 0.3) {
    // Adding 0.5 rounds to the nearest step: 0.3 / 0.01 may come out just under 30 and would
    // otherwise be cut to 29. The loop below runs at least once, even for zero seconds.
    const int steps = static_cast<int>(seconds / 0.01 + 0.5);
    for (int i = 0; i < std::max(1, steps); ++i) {
      // Time moves first, then the server handles what has arrived, then the clients do. With a
      // delay of 0.05 a message needs five steps each way, so the default 0.3 s covers three round
      // trips.
      network_.advance(0.01);
      server_->update(network_.now());
      for (auto& peer : peers_) peer->client->service();
    }
  }

  // Connected, optionally in the lobby.
  TestPeer& connectedPeer(const std::string& nick, bool lobby = true) {
    TestPeer& peer = addPeer(nick);
    EXPECT_TRUE(peer.client->connectUsingSettings());
    step();
    EXPECT_TRUE(peer.client->isConnectedAndReady());
    if (lobby) {
      peer.client->joinLobby();
      step();
    }
    return peer;
  }

  // Goes straight from connected to creating the room, without the lobby. The step after each
  // request gives the answer time to arrive before the next check.
  TestPeer& creator(const std::string& nick, const std::string& room, const RoomOptions& options = {}) {
    TestPeer& peer = connectedPeer(nick, false);
    EXPECT_TRUE(peer.client->createRoom(room, options));
    step();
    EXPECT_TRUE(peer.client->inRoom()) << nick;
    return peer;
  }

  TestPeer& joiner(const std::string& nick, const std::string& room) {
    TestPeer& peer = connectedPeer(nick, false);
    EXPECT_TRUE(peer.client->joinRoom(room));
    step();
    EXPECT_TRUE(peer.client->inRoom()) << nick;
    return peer;
  }

  // Destruction runs from the bottom up: clients, server, transport, connector, and the network
  // last. Keep this order, since each refers to something declared above it.
  MemoryNetwork network_;
  MemoryConnector connector_;
  std::unique_ptr<ServerTransport> transport_;
  std::unique_ptr<RoomServer> server_;
  std::vector<std::unique_ptr<TestPeer>> peers_;
};

// A hand-driven connection that speaks raw protocol, for what a well-behaved
// client would never send.
class RawPeer {
 public:
  explicit RawPeer(MemoryNetwork& network) : transport_(network.connect("server")) {}

  void sendBytes(const std::vector<std::uint8_t>& bytes) { transport_->send(bytes, Delivery::Reliable); }
  template <class M>
  void send(const M& message) {
    std::vector<std::uint8_t> bytes;
    // A failed ASSERT returns from send() only; the calling test goes on, with nothing sent.
    ASSERT_TRUE(encodeOne(message, bytes));
    sendBytes(bytes);
  }
  void hello(const std::string& nick = "raw") {
    send(Hello{limits::kHelloMagic, limits::kProtocolVersion, "fireworks", "1", nick});
  }

  // Everything that arrived since the last call; datagrams holds the raw
  // datagrams that carried it.
  std::vector<ServerMessage> drain() {
    std::vector<ServerMessage> out;
    // datagrams covers one drain at a time, whereas closed stays true once it has been set.
    datagrams.clear();
    TransportEvent event;
    while (transport_->poll(event)) {
      if (event.kind == TransportEvent::Kind::Received) {
        datagrams.emplace_back(event.data.begin(), event.data.end());
        decodeServerDatagram(event.data, out);
      } else if (event.kind == TransportEvent::Kind::Disconnected) {
        closed = true;
      }
    }
    return out;
  }
  bool closed = false;
  std::vector<std::vector<std::uint8_t>> datagrams;

 private:
  std::unique_ptr<ClientTransport> transport_;
};

// Finds the first message of type M, or null if there is none. The pointer leads into the given
// vector, so keep the result of drain() in a variable rather than passing it directly and using
// the pointer later.
template <class M>
const M* findMessage(const std::vector<ServerMessage>& messages) {
  for (const auto& m : messages) {
    if (const M* x = std::get_if<M>(&m)) return x;
  }
  return nullptr;
}

}  // namespace fw::service::testing
