// Several fireworks-server processes behind one room directory in Redis, on
// loopback: rooms listed everywhere, joins handed over to the process that
// holds the room, a full room, a killed process, the directory going away;
// and the metrics endpoint.
#include "ServerProcess.h"
#include "LoopbackPeers.h"
#include "RedisProcess.h"
#include "service/server/MetricsEndpoint.h"
#include "service/server/RedisDirectory.h"
#include "service/transport/EnetClientTransport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <regex>

namespace fw::service::testing {
namespace {

bool listed(const RecordingListener& events, const std::string& room) {
  // The lobby's list as the updates built it: the last word on each room.
  bool present = false;
  for (const auto& update : events.roomLists)
    for (const RoomRecord& record : update)
      if (record.name == room) present = !record.removedFromList;
  return present;
}

class Directory : public ::testing::Test, protected LoopbackPeers {
 protected:
  void SetUp() override { ASSERT_TRUE(redis_.ready()) << "redis-server did not start"; }

  std::unique_ptr<ServerProcess> startServer(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--directory", redis_.url()};
    args.insert(args.end(), extra.begin(), extra.end());
    auto server = std::make_unique<ServerProcess>(args);
    EXPECT_GT(server->port(), 0);
    EXPECT_FALSE(server->waitForLine("sharing rooms as " + server->address()).empty());
    return server;
  }

  NetPeer& connected(const std::string& nick, const ServerProcess& server) {
    NetPeer& peer = addPeer(nick, connector_, server.address());
    EXPECT_TRUE(peer.client->connectUsingSettings());
    EXPECT_TRUE(waitFor([&] { return peer.client->isConnectedAndReady(); }));
    return peer;
  }

  NetPeer& inLobby(const std::string& nick, const ServerProcess& server) {
    NetPeer& peer = connected(nick, server);
    peer.client->joinLobby();
    EXPECT_TRUE(waitFor([&] { return peer.client->inLobby(); }));
    return peer;
  }

  RedisProcess redis_;
  EnetConnector connector_;
};

TEST_F(Directory, ARoomOnOneProcessIsListedOnTheOtherAndJoinedThroughAHandOver) {
  auto first = startServer();
  auto second = startServer();
  NetPeer& ann = connected("Ann", *first);
  NetPeer& bob = inLobby("Bob", *second);

  ann.client->createRoom("Kota room");
  ASSERT_TRUE(waitFor([&] { return ann.client->inRoom() && listed(bob.events, "Kota room"); }));

  bob.events.clear();
  ASSERT_TRUE(bob.client->joinRoom("Kota room"));
  ASSERT_TRUE(waitFor([&] { return bob.client->inRoom() && ann.events.has("player_entered 2"); }));
  // One join and nothing else: the hand-over stays inside the client.
  EXPECT_EQ(bob.events.events, (std::vector<std::string>{"joined_room"}));
  ASSERT_TRUE(bob.client->player(1));
  EXPECT_EQ(bob.client->player(1)->nickName(), "Ann");
  ASSERT_TRUE(ann.client->player(2));
  EXPECT_EQ(ann.client->player(2)->nickName(), "Bob");

  // The room's traffic flows between them on the first process.
  const std::uint32_t grenade = ann.client->instantiate("Grenade", {1, 2, 3}, {1, 0, 0, 0});
  ASSERT_TRUE(waitFor([&] { return bob.events.has("created " + std::to_string(grenade) + " Grenade owner 1"); }));
  bob.client->remoteCall(grenade, "SendChat", {std::string("halo")});
  ASSERT_TRUE(waitFor([&] { return ann.events.has("rpc " + std::to_string(grenade) + " SendChat from 2"); }));

  // A name another process holds is taken everywhere.
  NetPeer& cy = connected("Cy", *second);
  cy.client->createRoom("Kota room");
  ASSERT_TRUE(waitFor([&] { return cy.events.failureCode != 0; }));
  EXPECT_EQ(cy.events.failureCode, static_cast<int>(FailureCode::RoomNameTaken));
}

TEST_F(Directory, AFullRoomLeavesEveryListAndIsRefusedWhereverItIsAskedFor) {
  auto first = startServer();
  auto second = startServer();
  NetPeer& ann = connected("Ann", *first);
  NetPeer& cy = inLobby("Cy", *second);
  RoomOptions options;
  options.maxPlayers = 2;
  ann.client->createRoom("pair", options);
  ASSERT_TRUE(waitFor([&] { return listed(cy.events, "pair"); }));

  NetPeer& bob = connected("Bob", *second);
  bob.client->joinRoom("pair");
  ASSERT_TRUE(waitFor([&] { return bob.client->inRoom() && !listed(cy.events, "pair"); }));

  cy.client->joinRoom("pair");
  ASSERT_TRUE(waitFor([&] { return cy.events.failureCode != 0; }));
  EXPECT_EQ(cy.events.failureCode, static_cast<int>(FailureCode::RoomFull));
  EXPECT_FALSE(cy.client->inRoom());
  EXPECT_TRUE(cy.client->isConnectedAndReady());
}

TEST_F(Directory, AKilledProcessDropsOutAndTheOthersKeepTheirRooms) {
  auto first = startServer();
  auto second = startServer();
  NetPeer& ann = connected("Ann", *first);
  NetPeer& bob = connected("Bob", *second);
  NetPeer& cy = inLobby("Cy", *second);
  ann.client->createRoom("doomed");
  bob.client->createRoom("lasting");
  ASSERT_TRUE(waitFor([&] { return listed(cy.events, "doomed") && listed(cy.events, "lasting"); }));

  first->signal(SIGKILL);
  first->wait();
  // Its key runs out (a few seconds); nothing tells the others it went.
  ASSERT_TRUE(waitFor([&] { return !listed(cy.events, "doomed"); }, 10.0));
  EXPECT_TRUE(listed(cy.events, "lasting"));
  cy.client->joinRoom("doomed");
  ASSERT_TRUE(waitFor([&] { return cy.events.failureCode != 0; }));
  EXPECT_EQ(cy.events.failureCode, static_cast<int>(FailureCode::RoomNotFound));
}

TEST_F(Directory, WithoutTheDirectoryEachProcessServesItsOwnRoomsAndSaysSo) {
  auto first = startServer();
  auto second = startServer();
  NetPeer& ann = connected("Ann", *first);
  ann.client->createRoom("before");
  ASSERT_TRUE(waitFor([&] { return ann.client->inRoom(); }));

  redis_.kill();
  EXPECT_FALSE(first->waitForLine("is unreachable").empty());
  EXPECT_FALSE(second->waitForLine("is unreachable").empty());

  // The first one's room goes on; the second one still makes and fills rooms.
  NetPeer& bob = connected("Bob", *first);
  bob.client->joinRoom("before");
  NetPeer& cy = connected("Cy", *second);
  NetPeer& dee = connected("Dee", *second);
  cy.client->createRoom("after");
  ASSERT_TRUE(waitFor([&] { return cy.client->inRoom(); }));
  dee.client->joinRoom("after");
  ASSERT_TRUE(waitFor([&] { return bob.client->inRoom() && dee.client->inRoom() && cy.events.has("player_entered 2"); }));
}

// Scrapes the page and reads one sample's value.
double sample(const std::string& page, const std::string& name) {
  const std::regex line("(^|\n)fireworks_server_" + name + " ([0-9.e+-]+)");
  std::smatch match;
  return std::regex_search(page, match, line) ? std::stod(match[2]) : -1;
}

TEST(Metrics, TheEndpointShowsCountersThatMoveWithTrafficAndTheServersHealth) {
  ServerProcess server({"--metrics", "0"});
  const std::string said = server.waitForLine("metrics on http://");
  ASSERT_FALSE(said.empty());
  const int metricsPort = std::atoi(said.c_str() + said.rfind(':') + 1);
  httplib::Client http("127.0.0.1", metricsPort);

  const auto health = http.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(health->body, "ok\n");
  const auto before = http.Get("/metrics");
  ASSERT_TRUE(before);
  EXPECT_EQ(before->get_header_value("Content-Type").rfind("text/plain", 0), 0u);
  EXPECT_EQ(sample(before->body, "messages_in_total"), 0);

  LoopbackPeers peers;
  EnetConnector connector;
  NetPeer& ann = peers.addPeer("Ann", connector, server.address());
  NetPeer& bob = peers.addPeer("Bob", connector, server.address());
  ann.client->connectUsingSettings();
  bob.client->connectUsingSettings();
  ASSERT_TRUE(peers.waitFor([&] { return ann.client->isConnectedAndReady() && bob.client->isConnectedAndReady(); }));
  ann.client->createRoom("r");
  ASSERT_TRUE(peers.waitFor([&] { return ann.client->inRoom(); }));
  bob.client->joinRoom("r");
  ASSERT_TRUE(peers.waitFor([&] { return bob.client->inRoom(); }));
  for (int i = 0; i < 20; ++i) ann.client->remoteCall(0, "Ping", {});
  ASSERT_TRUE(peers.waitFor([&] { return bob.events.calls.size() == 20; }));

  // The loop publishes a few times a second.
  std::string page;
  ASSERT_TRUE(peers.waitFor(
      [&] {
        const auto now = http.Get("/metrics");
        page = now ? now->body : "";
        return sample(page, "relayed_total") >= 20;
      },
      5.0));
  EXPECT_EQ(sample(page, "rooms"), 1);
  EXPECT_EQ(sample(page, "players"), 2);
  EXPECT_GT(sample(page, "messages_in_total"), 20);
  EXPECT_GT(sample(page, "bytes_in_total"), sample(page, "messages_in_total"));
  EXPECT_GT(sample(page, "bytes_out_total"), 0);
  EXPECT_GE(sample(page, "relay_latency_seconds_count"), 20);
  EXPECT_NE(page.find("fireworks_server_relay_latency_seconds_bucket{le=\"+Inf\"}"), std::string::npos);
  EXPECT_NE(page.find("fireworks_server_messages_dropped_total{reason=\"throttled\"} 0"), std::string::npos);
  EXPECT_EQ(page.find("directory_up"), std::string::npos);  // works alone
}

// The value one process keeps in the directory: what does not parse is left
// out, so one bad writer cannot break the others' lists.
TEST(DirectoryValue, RoundTripsAndLeavesOutWhatDoesNotParse) {
  const std::vector<DirectoryRoom> rooms{{"Kota room", 3, 8, true, true, {}}, {"hidden one", 0, 20, false, false, {}}};
  const std::vector<DirectoryRoom> back = RedisDirectory::decode(RedisDirectory::encode("10.0.0.7:4748", rooms));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, "Kota room");
  EXPECT_EQ(back[0].playerCount, 3);
  EXPECT_EQ(back[0].maxPlayers, 8);
  EXPECT_TRUE(back[0].open && back[0].visible);
  EXPECT_EQ(back[1].name, "hidden one");
  EXPECT_FALSE(back[1].open || back[1].visible);
  EXPECT_EQ(back[1].address, "10.0.0.7:4748");

  struct Case {
    const char* what;
    std::string value;
    std::size_t rooms;
  };
  const std::string head = "fireworks-rooms 1\n10.0.0.7:4748\n";
  const Case cases[] = {
      {"another format", "fireworks-rooms 2\n10.0.0.7:4748\n1 8 1 1 a\n", 0},
      {"no port", "fireworks-rooms 1\n10.0.0.7\n1 8 1 1 a\n", 0},
      {"a port out of range", "fireworks-rooms 1\nhost:70000\n1 8 1 1 a\n", 0},
      {"a count over a byte", head + "300 8 1 1 a\n1 8 1 1 b\n", 1},
      {"a flag that is not 0 or 1", head + "1 8 2 1 a\n1 8 1 1 b\n", 1},
      {"a control character in the name", head + "1 8 1 1 a\tb\n1 8 1 1 b\n", 1},
      {"a name over 64 bytes", head + "1 8 1 1 " + std::string(65, 'x') + "\n1 8 1 1 b\n", 1},
      {"an empty name", head + "1 8 1 1 \n1 8 1 1 b\n", 1},
      {"a cut-off last line", head + "1 8 1 1 b\n1 8 1", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RedisDirectory::decode(c.value).size(), c.rooms) << c.what;
}

TEST(DirectoryValue, BadDirectoryAndPublicAddressesAreRefusedAtStart) {
  const std::pair<std::string, std::string> bad[] = {
      {"http://127.0.0.1:6379", "127.0.0.1:4747"},   {"redis://:secret@127.0.0.1:6379", "127.0.0.1:4747"},
      {"redis://127.0.0.1:0", "127.0.0.1:4747"},     {"redis://127.0.0.1:6379", "127.0.0.1"},
      {"redis://", "127.0.0.1:4747"},                {"redis://127.0.0.1:6379", "host:99999"},
  };
  for (const auto& [url, address] : bad) {
    RedisDirectoryOptions options;
    options.url = url;
    options.address = address;
    std::string error;
    EXPECT_FALSE(RedisDirectory::start(options, &error)) << url << " " << address;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace fw::service::testing
