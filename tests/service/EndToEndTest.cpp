// The essentials again, through the real fireworks-server program on
// loopback, and through a server embedded in the game's process.
#include "ServerProcess.h"
#include "LoopbackPeers.h"
#include "service/client/RoomClient.h"
#include "service/engine/EmbeddingConnector.h"
#include "service/transport/EnetClientTransport.h"
#include "service/transport/EnetServerTransport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <thread>

namespace fw::service::testing {
namespace {

class EndToEnd : public ::testing::Test, protected LoopbackPeers {
 protected:
  EnetConnector connector_;
};

TEST_F(EndToEnd, EssentialsThroughTheServerProgram) {
  ServerProcess server;
  ASSERT_GT(server.port(), 0) << "fireworks-server did not report its port";
  const std::string address = "127.0.0.1:" + std::to_string(server.port());

  NetPeer& ann = addPeer("Ann", connector_, address);
  NetPeer& bob = addPeer("Bob", connector_, address);
  ASSERT_TRUE(ann.client->connectUsingSettings());
  ASSERT_TRUE(bob.client->connectUsingSettings());
  ASSERT_TRUE(waitFor([&] { return ann.client->isConnectedAndReady() && bob.client->isConnectedAndReady(); }));

  bob.client->joinLobby();
  ASSERT_TRUE(waitFor([&] { return bob.client->inLobby(); }));
  ann.client->createRoom("Kota room");
  ASSERT_TRUE(waitFor(
      [&] { return ann.client->inRoom() && !bob.events.roomLists.empty() && !bob.events.roomLists.back().empty(); }));
  EXPECT_EQ(bob.events.roomLists.back().back().name, "Kota room");

  const std::uint32_t grenade = ann.client->instantiate("Grenade", {1, 2, 3}, {1, 0, 0, 0});
  ann.client->remoteCall(grenade, "PhotosMenyala", {});  // before Bob joins: never shown to him
  // The condition never holds, so this simply services both clients for 0.2 s and gives the call
  // time to pass through the server before Bob joins.
  waitFor([] { return false; }, 0.2);
  bob.client->joinRoom("Kota room");
  ASSERT_TRUE(waitFor([&] { return bob.client->inRoom() && !bob.events.creations.empty(); }));
  EXPECT_EQ(bob.events.creations[0].viewId, grenade);
  EXPECT_EQ(bob.events.creations[0].owner, bob.client->player(1));

  bob.client->remoteCall(grenade, "SendChat", {PlayerRef{2}, std::string("halo")});
  ASSERT_TRUE(waitFor([&] { return ann.events.calls.size() == 2; }));  // her own, then Bob's
  EXPECT_EQ(ann.events.calls[1].sender, ann.client->player(2));
  EXPECT_TRUE(bob.events.matching("rpc").size() == 1);  // only his own

  // Bob did not create the object, so his request is refused at once; Ann's goes through and
  // reaches him.
  EXPECT_FALSE(bob.client->destroy(grenade));
  ann.client->destroy(grenade);
  ASSERT_TRUE(waitFor([&] { return bob.events.has("destroyed " + std::to_string(grenade)); }));

  bob.events.clear();
  ASSERT_TRUE(ann.client->closeConnection(*ann.client->player(2)));
  ASSERT_TRUE(waitFor([&] { return !bob.client->isConnected() && ann.events.has("player_left 2"); }));
  // The whole list is compared, so the order counts: he leaves the room first, then the connection
  // ends with its cause.
  EXPECT_EQ(bob.events.events, (std::vector<std::string>{"left_room", "disconnected 17"}));

  ann.events.clear();
  std::pair<int, std::string> result;
  // stop() blocks until the server has exited, so it runs on its own thread while this one keeps
  // servicing Ann, who has to notice the shutdown.
  std::thread stopper([&] { result = server.stop(); });
  EXPECT_TRUE(waitFor([&] { return !ann.client->isConnected(); }));
  stopper.join();
  // Read only after the join, since the other thread writes it.
  const auto& [status, printed] = result;
  EXPECT_EQ(status, 0);
  EXPECT_NE(printed.find("final: rooms"), std::string::npos) << printed;
  EXPECT_EQ(ann.events.events, (std::vector<std::string>{"left_room", "disconnected 7"}));
}

TEST_F(EndToEnd, UnansweredAddressAndBadAddressesFailWithTheirCauses) {
  NetPeer& p = addPeer("p", connector_, "not-an-address");
  // The call itself reports failure, and the cause reaches the listener as a disconnect event.
  EXPECT_FALSE(p.client->connectUsingSettings());
  p.client->service();
  EXPECT_EQ(p.events.events, (std::vector<std::string>{"disconnected 3"}));
}

TEST_F(EndToEnd, FirstGameHostsTheEmbeddedServerAndTheSecondJoinsIt) {
  unsigned short port = 0;
  {
    // Listens on port 0 to have the system pick a free port, notes the number, and releases it at
    // the end of the block so that the first game can listen there.
    std::string error;
    auto probe = EnetServerTransport::listen("127.0.0.1", 0, 1, &error);
    ASSERT_TRUE(probe) << error;
    port = probe->port();
  }
  // One connector per game, as each keeps track of the server it hosts itself.
  EmbeddingConnector first;
  EmbeddingConnector second;
  const std::string address = "embedded:" + std::to_string(port);
  NetPeer& host = addPeer("host", first, address);
  NetPeer& guest = addPeer("guest", second, address);
  // The order decides the roles: whoever connects first takes the port and hosts.
  ASSERT_TRUE(host.client->connectToAddress(address));
  ASSERT_TRUE(guest.client->connectToAddress(address));
  EXPECT_NE(first.hosted(), nullptr);
  EXPECT_EQ(second.hosted(), nullptr);  // the port was taken: it joins instead
  ASSERT_TRUE(waitFor([&] { return host.client->isConnectedAndReady() && guest.client->isConnectedAndReady(); }));
  host.client->createRoom("lan");
  ASSERT_TRUE(waitFor([&] { return host.client->inRoom(); }));
  guest.client->joinRoom("lan");
  ASSERT_TRUE(waitFor([&] { return guest.client->inRoom() && host.events.has("player_entered 2"); }));
}

}  // namespace
}  // namespace fw::service::testing
