// The in-memory network: arrivals follow the test's clock, order holds when
// the delay changes, and both ends hear about a close.
#include "service/transport/MemoryNetwork.h"

#include <gtest/gtest.h>

namespace fw::service {
namespace {

// Empties the server's event queue into strings, so one EXPECT_EQ checks contents and order
// together. The events are gone afterwards, which is why some tests call it and ignore the result.
std::vector<std::string> receivedTexts(ServerTransport& server) {
  std::vector<std::string> out;
  TransportEvent event;
  while (server.poll(event)) {
    if (event.kind == TransportEvent::Kind::Received) out.emplace_back(event.data.begin(), event.data.end());
    if (event.kind == TransportEvent::Kind::Connected) out.emplace_back("<connected>");
    if (event.kind == TransportEvent::Kind::Disconnected) out.emplace_back(event.timedOut ? "<timeout>" : "<closed>");
  }
  return out;
}

void sendText(ClientTransport& client, const std::string& text) {
  client.send(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), Delivery::Reliable);
}

TEST(MemoryNetwork, DeliversAfterTheDelayInOrderEvenWhenTheDelayShrinks) {
  MemoryNetwork network(0.1);
  auto server = network.listen("s");
  auto client = network.connect("s");
  sendText(*client, "one");
  // "one" is due at 0.1, while "two" would be due at 0.01 by its own delay. At 0.05 neither may
  // show; at 0.1 both arrive, in sending order.
  network.setDelay(0.01);
  sendText(*client, "two");
  network.advance(0.05);
  EXPECT_TRUE(receivedTexts(*server).empty());  // "two" waits behind "one"
  network.advance(0.05);
  EXPECT_EQ(receivedTexts(*server), (std::vector<std::string>{"<connected>", "one", "two"}));
}

TEST(MemoryNetwork, ClosesReachTheOtherSide) {
  MemoryNetwork network(0.01);
  auto server = network.listen("s");
  auto client = network.connect("s");
  network.advance(0.02);
  // Throws away the connect event, so that the later comparison sees the close alone.
  receivedTexts(*server);
  client.reset();  // destroying a client is a close
  network.advance(0.02);
  EXPECT_EQ(receivedTexts(*server), (std::vector<std::string>{"<closed>"}));

  auto second = network.connect("s");
  network.advance(0.05);
  receivedTexts(*server);
  server.reset();
  network.advance(0.05);
  TransportEvent event;
  bool sawClose = false;
  while (second->poll(event)) sawClose |= event.kind == TransportEvent::Kind::Disconnected;
  EXPECT_TRUE(sawClose);
}

TEST(MemoryNetwork, UnansweredConnectTimesOutAndCutSwallowsTraffic) {
  MemoryNetwork network(0.01);
  auto lonely = network.connect("nobody");
  // Nothing listens under this name, so the attempt ends as a Disconnected event with timedOut
  // set, which tells it from an ordinary close.
  network.advance(3.0);
  TransportEvent event;
  ASSERT_TRUE(lonely->poll(event));
  EXPECT_EQ(event.kind, TransportEvent::Kind::Disconnected);
  EXPECT_TRUE(event.timedOut);

  auto server = network.listen("s");
  auto client = network.connect("s");
  network.advance(0.02);
  receivedTexts(*server);
  network.setCut(true);
  sendText(*client, "lost");
  // Ten times the delay passes while the link is still cut, so "lost" cannot simply be late when
  // the link comes back.
  network.advance(0.1);
  network.setCut(false);
  sendText(*client, "kept");
  network.advance(0.1);
  EXPECT_EQ(receivedTexts(*server), (std::vector<std::string>{"kept"}));
}

}  // namespace
}  // namespace fw::service
