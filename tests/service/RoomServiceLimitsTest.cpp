// What a room member may do to the others, and the limits that keep one
// client from costing everyone else: the server logic on real sockets on
// loopback, stepped by the test, with well-behaved clients and hand-driven
// connections that send what a game never would.
#include "RecordingListener.h"
#include "service/client/RoomClient.h"
#include "service/protocol/MessageBatch.h"
#include "service/protocol/MessageCodec.h"
#include "service/server/RoomServer.h"
#include "service/transport/EnetClientTransport.h"
#include "service/transport/EnetServerTransport.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace fw::service::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A connection that speaks raw protocol over ENet; stall() stops it
// servicing its socket, so it acknowledges nothing.
struct RawEnetPeer {
  // Resetting this drops the connection from the client's side. After that poll() does nothing,
  // but send() must not be called.
  std::unique_ptr<ClientTransport> transport;
  std::vector<ServerMessage> received;
  // Counts datagram bytes before batches are split, so it measures what the server really sent.
  // Nothing here resets it.
  std::size_t bytesReceived = 0;
  bool connected = false;
  bool closed = false;
  std::uint8_t closeCause = 0;
  bool stalled = false;

  template <class M>
  void send(const M& message) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(encodeOne(message, bytes));
    transport->send(bytes, Delivery::Reliable);
  }
  void hello() { send(Hello{limits::kHelloMagic, limits::kProtocolVersion, "fireworks", "1", "raw"}); }
  void poll() {
    // Returning before the transport is touched is what makes a stall: nothing is read,
    // acknowledged or flushed until the flag is cleared.
    if (stalled || closed || !transport) return;
    TransportEvent event;
    while (transport->poll(event)) {
      if (event.kind == TransportEvent::Kind::Connected) connected = true;
      if (event.kind == TransportEvent::Kind::Received) {
        bytesReceived += event.data.size();
        // Appends each message of the datagram, batched or bare, to what has already arrived.
        // Tests clear the list when they want to count afresh.
        decodeServerDatagram(event.data, received);
      }
      if (event.kind == TransportEvent::Kind::Disconnected) {
        closed = true;
        closeCause = event.cause;
        // The connection is over, so the rest of the queue and the flush are skipped.
        return;
      }
    }
    transport->flush();
  }
  template <class M>
  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& m : received) n += std::holds_alternative<M>(m) ? 1 : 0;
    return n;
  }
};

template <class M>
const M* findLast(const std::vector<ServerMessage>& messages) {
  // The result points into the vector, so it is good only until the next pump() adds messages or a
  // test clears the list. Null when no such message has arrived.
  const M* last = nullptr;
  for (const auto& m : messages)
    if (const M* x = std::get_if<M>(&m)) last = x;
  return last;
}

struct NetPeer {
  // Declared before the client, and so destroyed after it: the client holds a pointer to this
  // listener.
  RecordingListener events;
  std::unique_ptr<RoomClient> client;
};

class RoomServiceLimits : public ::testing::Test {
 protected:
  void startServer(ServerConfig config) {
    std::string error;
    // Port 0 lets the system pick a free one, so test runs side by side do not collide. The
    // address for the clients is built afterwards from the port it chose.
    transport_ = EnetServerTransport::listen("127.0.0.1", 0, 64, &error);
    ASSERT_TRUE(transport_) << error;
    address_ = "127.0.0.1:" + std::to_string(transport_->port());
    server_ = std::make_unique<RoomServer>(*transport_, config);
    // The server's clock starts at zero here, and seconds() measures from this point.
    start_ = Clock::now();
  }

  double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  NetPeer& client(const std::string& nick) {
    auto peer = std::make_unique<NetPeer>();
    ClientSettings settings;
    settings.nickName = nick;
    settings.regions.overrideAll(address_);
    settings.log = [](LogLevel, const std::string&) {};
    peer->client = std::make_unique<RoomClient>(settings, connector_);
    peer->client->setListener(&peer->events);
    // The peer must be in the list before it connects, because waitFor() drives only listed peers.
    // The list holds pointers, so the returned reference stays valid as more peers are added.
    peers_.push_back(std::move(peer));
    EXPECT_TRUE(peers_.back()->client->connectUsingSettings());
    EXPECT_TRUE(waitFor([&] { return peers_.back()->client->isConnectedAndReady(); })) << nick;
    return *peers_.back();
  }

  NetPeer& inRoom(const std::string& nick, bool create) {
    NetPeer& peer = client(nick);
    // The room is always "r", so one peer has to create it before others can join.
    create ? peer.client->createRoom("r") : peer.client->joinRoom("r");
    EXPECT_TRUE(waitFor([&] { return peer.client->inRoom(); })) << nick;
    return peer;
  }

  RawEnetPeer& raw(bool welcome = true) {
    auto peer = std::make_unique<RawEnetPeer>();
    peer->transport = EnetClientTransport::connect(address_).transport;
    // Listed before the wait for the same reason as in client(): an unlisted connection would
    // never be polled.
    raws_.push_back(std::move(peer));
    RawEnetPeer& r = *raws_.back();
    // A refused connection ends the wait as well, so callers expecting a refusal do not run into
    // the time limit.
    EXPECT_TRUE(waitFor([&] { return r.connected || r.closed; }));
    // Without the hello the connection stays bare, for tests where the server may not answer it.
    if (welcome && r.connected) {
      r.hello();
      EXPECT_TRUE(waitFor([&] { return r.count<Welcome>() == 1 || r.closed; }));
    }
    return r;
  }

  // Runs the server and every client in real time until the condition holds.
  bool waitFor(const std::function<bool()>& condition, double limit = 5.0) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(limit);
    while (Clock::now() < deadline) {
      // Pumps before testing the condition, so even a condition that is already true gets one full
      // pass.
      pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void settle(double limit) {
    // The condition never holds, so this runs everything for the whole time. It gives messages
    // that must not arrive the chance to show up.
    waitFor([] { return false; }, limit);
  }

  virtual void pump() {
    // The server goes first, so what the clients send in this pass is handled in a later one. A
    // request and its answer therefore need several passes.
    server_->update(seconds());
    for (auto& peer : peers_) peer->client->service();
    for (auto& peer : raws_) peer->poll();
  }

  EnetConnector connector_;
  // Members are destroyed from the last to the first: connections, then the server, then the
  // transport it was built on.
  std::unique_ptr<EnetServerTransport> transport_;
  std::unique_ptr<RoomServer> server_;
  std::string address_;
  Clock::time_point start_;
  std::vector<std::unique_ptr<NetPeer>> peers_;
  std::vector<std::unique_ptr<RawEnetPeer>> raws_;
};

TEST_F(RoomServiceLimits, WhatAMemberMayCreateOnEveryPeer) {
  ServerConfig config;
  config.creatableTemplates = {"Player", "Item", "petasanbanting"};
  startServer(config);
  NetPeer& ann = inRoom("Ann", true);  // the master client
  NetPeer& bob = inRoom("Bob", false);
  RawEnetPeer& cy = raw();
  cy.send(JoinRoom{"r"});
  ASSERT_TRUE(waitFor([&] { return cy.count<JoinedRoom>() == 1; }));
  // View ids are split into ranges by actor number. Cy joins third and is actor 3, so his own ids
  // start above this base.
  const std::uint32_t cyBase = 3 * limits::kViewIdRange;

  struct Case {
    const char* what;
    RawEnetPeer* sender;  // null: Ann, the master client
    std::string templateName;
    bool roomObject;
    bool relayed;
    // Read only for refused requests sent by Cy, since it is compared with the failure on his raw
    // connection.
    FailureCode refusal;
  };
  const Case cases[] = {
      {"the master's room object", nullptr, "Item", true, true, {}},
      {"a member's own object", &cy, "petasanbanting", false, true, {}},
      {"a member's room object", &cy, "Item", true, false, FailureCode::NotMasterClient},
      {"a template off the list", &cy, "GameHud", false, false, FailureCode::InvalidName},
      {"the master's template off the list", nullptr, "GameHud", true, false, FailureCode::InvalidName},
  };
  std::uint32_t seq = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are emptied so that a line or failure from the case before cannot pass for this
    // one's.
    bob.events.clear();
    cy.received.clear();
    std::uint32_t viewId = 0;
    if (c.sender) {
      // The number moves on after refused requests too, so no case reuses an id and a refusal
      // cannot come from a duplicate.
      viewId = cyBase + seq++;
      c.sender->send(Instantiate{viewId, c.templateName, {}, {1, 0, 0, 0}, c.roomObject});
    } else {
      viewId = ann.client->instantiate(c.templateName, {}, {1, 0, 0, 0}, c.roomObject);
      // Zero means the client refused by itself. Here it must send even the template off the list,
      // so that the server's own check is what gets tested.
      ASSERT_NE(viewId, 0u);
    }
    // A later message from the same sender marks when the first has been handled.
    settle(0.15);
    // Bob is the onlooker: a relayed creation reaches him exactly once, a refused one not at all.
    EXPECT_EQ(bob.events.matching("created " + std::to_string(viewId)).size(), c.relayed ? 1u : 0u);
    if (c.sender && !c.relayed) {
      const auto* failure = findLast<OperationFailed>(cy.received);
      ASSERT_NE(failure, nullptr);
      EXPECT_EQ(failure->code, static_cast<std::int16_t>(c.refusal));
    }
  }
  // The client does not even try what the server would refuse.
  EXPECT_EQ(bob.client->instantiate("Item", {}, {1, 0, 0, 0}, true), 0u);
}

TEST_F(RoomServiceLimits, RepeatedLobbyRequestsAreAnsweredWithChangesOnly) {
  ServerConfig config;
  config.roomChangeBurst = 5;
  config.roomChangesPerSecond = 0.5;
  startServer(config);
  for (int i = 0; i < 12; ++i) {
    RawEnetPeer& host = raw();
    // Twelve open rooms make the full list much larger than the request for it, so needless
    // repeats would show clearly in the byte count. Each host stays connected, which keeps its
    // room listed.
    host.send(CreateRoom{"room " + std::to_string(i), true, true, 0});
  }
  ASSERT_TRUE(waitFor([&] { return server_->stats().rooms == 12; }));

  struct Case {
    const char* what;
    std::vector<ClientMessage> request;
    int repeats;
    std::size_t mostLists;  // full lists the server may send in answer
  };
  const Case cases[] = {
      {"join again and again", {JoinLobby{}}, 500, 1},
      {"leave and join again", {LeaveLobby{}, JoinLobby{}}, 250, 5},  // the room-change budget
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawEnetPeer& lurker = raw();
    lurker.send(JoinLobby{});
    ASSERT_TRUE(waitFor([&] { return lurker.count<RoomListUpdate>() == 1; }));
    // Everything received up to the first list, greeting included, serves as the measure for one
    // full answer.
    const std::size_t oneAnswer = lurker.bytesReceived;
    // Both cases send 500 messages: 500 single joins, or 250 pairs of leave and join.
    for (int i = 0; i < c.repeats; ++i)
      for (const ClientMessage& m : c.request) std::visit([&](const auto& x) { lurker.send(x); }, m);
    settle(0.3);
    // The join before the loop counts too, so a limit of 1 means that none of the 500 repeats gets
    // an answer.
    EXPECT_LE(lurker.count<LobbyJoined>(), c.mostLists);
    // One refusal says it all; repeating it would amplify as much.
    EXPECT_LE(lurker.count<OperationFailed>(), 1u);
    // One full answer for each list allowed, plus 256 bytes for small replies such as the refusal.
    EXPECT_LE(lurker.bytesReceived, oneAnswer * c.mostLists + 256) << "answers were amplified";
    EXPECT_FALSE(lurker.closed);
  }

  // A game that asks again hears the whole list from its own client, and
  // later changes from the server.
  NetPeer& menu = client("Menu");
  menu.client->joinLobby();
  ASSERT_TRUE(waitFor([&] { return menu.client->inLobby() && menu.events.roomLists.size() == 1; }));
  // Drops the first answer, so the list awaited below can only come from the second request.
  menu.events.clear();
  menu.client->joinLobby();
  ASSERT_TRUE(waitFor([&] { return menu.events.roomLists.size() == 1; }));
  EXPECT_EQ(menu.events.events, (std::vector<std::string>{"joined_lobby", "room_list"}));
  EXPECT_EQ(menu.events.roomLists[0].size(), 12u);
}

TEST_F(RoomServiceLimits, AClientThatStopsAcknowledgingIsCutOffWithItsQueueBounded) {
  ServerConfig config;
  config.maxQueuedBytesPerClient = 256 * 1024;
  startServer(config);
  RawEnetPeer& ann = raw();
  ann.send(CreateRoom{"r", true, true, 0});
  ASSERT_TRUE(waitFor([&] { return ann.count<JoinedRoom>() == 1; }));
  NetPeer& bob = inRoom("Bob", false);
  // From here on, what the server relays to Ann is never acknowledged and stays in her queue.
  ann.stalled = true;

  std::size_t peak = 0;
  // Seven strings of 500 characters make about 3.5 kB a call. Ten calls a pass add some 35 kB,
  // which fits the 64 KiB allowed above the cap below.
  const ValueList big(7, Value{std::string(500, 'x')});
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (server_->stats().cutOffSlow == 0 && Clock::now() < deadline) {
    for (int i = 0; i < 10; ++i) bob.client->remoteCall(3, "SendChat", big);
    pump();
    // Sampled after each pass, when the server has queued that pass's relays. A peak seen only at
    // the end would miss it, because the cut-off empties the queue.
    for (PeerId peer = 1; peer <= 3; ++peer) peak = std::max(peak, transport_->queuedBytes(peer));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(server_->stats().cutOffSlow, 1u);
  // At most one pass beyond the cap, and nothing left once cut off.
  EXPECT_LE(peak, config.maxQueuedBytesPerClient + 64 * 1024);
  EXPECT_EQ(transport_->queuedBytes(1), 0u);
  // The others must see Ann leave as any player does, while Bob, who sent all the traffic, keeps
  // his place.
  ASSERT_TRUE(waitFor([&] { return bob.events.has("player_left 1"); }));
  EXPECT_TRUE(bob.client->inRoom());

  // Ann has to service her socket again before she can learn that she was cut off, and why.
  ann.stalled = false;
  ASSERT_TRUE(waitFor([&] { return ann.closed; }));
  EXPECT_EQ(ann.closeCause, static_cast<std::uint8_t>(DisconnectCause::DisconnectByOperationLimit));
}

TEST_F(RoomServiceLimits, BudgetsAndConnectionsArePerAddress) {
  ServerConfig config;
  config.messagesPerSecond = 20;
  config.messageBurst = 40;
  config.roomChangeBurst = 3;
  config.roomChangesPerSecond = 0.1;
  config.maxConnectionsPerAddress = 3;
  startServer(config);

  // A flood, a reconnect, another flood: the second finds the bucket empty.
  {
    RawEnetPeer& flooder = raw();
    // The hello and 39 pings use up the burst of 40 exactly, so all pings are answered and nothing
    // is left for the next connection.
    for (int i = 0; i < 39; ++i) flooder.send(Ping{});
    ASSERT_TRUE(waitFor([&] { return flooder.count<Pong>() == 39; }));
    flooder.transport.reset();
    // Waits until the server has seen the disconnect, so that the next connection is a true
    // reconnect and not a second one alongside.
    ASSERT_TRUE(waitFor([&] { return server_->stats().players == 0; }));
  }
  const std::uint64_t throttledBefore = server_->stats().throttled;
  // No hello, because with the bucket empty the server might not answer it and the helper would
  // report a failure.
  RawEnetPeer& again = raw(false);
  for (int i = 0; i < 30; ++i) again.send(Ping{});
  settle(0.2);
  // At 20 messages a second, 0.2 seconds bring back about 4, so most of the 30 pings must be
  // throttled. A fresh burst of 40 would have let them all through.
  EXPECT_GT(server_->stats().throttled - throttledBefore, 20u) << "a reconnect brought a fresh burst";

  // Room changes, likewise: three, then a refusal, also after reconnecting.
  struct Case {
    const char* what;
    int attempts;
    std::size_t entered;
  };
  // The first connection spends the burst of 3 and has its last two attempts refused. At 0.1 a
  // second the bucket is still short of one change when the second connection tries.
  const Case cases[] = {{"a fresh connection", 5, 3}, {"the same address again", 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One second returns 20 messages, enough for a hello and the ten messages of the longer case,
    // so a refusal must come from the room-change budget. That one gains only 0.1.
    settle(1.0);  // the message budget refills; the room-change one hardly
    RawEnetPeer& hopper = raw();
    ASSERT_FALSE(hopper.closed);
    for (int i = 0; i < c.attempts; ++i) {
      hopper.send(CreateRoom{std::string(c.what) + std::to_string(i), true, true, 0});
      // Leaving at once frees the hopper for the next create, so each attempt is made from outside
      // a room.
      hopper.send(LeaveRoom{});
    }
    settle(0.2);
    EXPECT_EQ(hopper.count<JoinedRoom>(), c.entered);
    const auto* refusal = findLast<OperationFailed>(hopper.received);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->code, static_cast<std::int16_t>(FailureCode::OperationLimitReached));
    hopper.transport.reset();
    waitFor([&] { return server_->stats().players <= 1; });
  }

  // Three connections from one address at once, not a fourth.
  std::vector<RawEnetPeer*> crowd;
  // These send no hello: the limit counts connections, whether or not they have introduced
  // themselves.
  for (int i = 0; i < 4; ++i) crowd.push_back(&raw(false));
  ASSERT_TRUE(waitFor([&] { return crowd[3]->closed; }));
  // The refused connection is told the cause in a message before it is closed, and told once.
  EXPECT_EQ(crowd[3]->count<DisconnectNotice>(), 1u);
  const auto* notice = findLast<DisconnectNotice>(crowd[3]->received);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->cause, static_cast<std::uint8_t>(DisconnectCause::MaxCcuReached));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(crowd[i]->closed);
}

TEST_F(RoomServiceLimits, OnlyMessagesRelayedToSomeoneTurnOnBatching) {
  // Clients, each in a room of its own, sending remote calls at a paced rate:
  // just under twice their budget (throttled, not yet cut off), or within
  // it. Either way 380 messages a second arrive; only where each room also
  // holds a listener are they all passed on to someone.
  ServerConfig config;
  config.messagesPerSecond = 40;
  config.messageBurst = 8;  // room for a stalled loop's catch-up
  config.batchAbovePerSecond = 290;
  struct Case {
    const char* what;
    int senders;
    double ratePerSender;
    bool listeners;
    bool batching;
  };
  const Case cases[] = {
      {"throttled floods", 5, 76, false, false},
      {"as much traffic, all of it relayed into rooms of their own", 10, 38, false, false},
      {"as much traffic, all of it relayed to a listener", 10, 38, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raws_.clear();
    server_.reset();
    transport_.reset();
    startServer(config);
    std::vector<RawEnetPeer*> senders;
    for (int i = 0; i < c.senders; ++i) {
      senders.push_back(&raw());
      senders.back()->send(CreateRoom{"room " + std::to_string(i), true, true, 0});
    }
    ASSERT_TRUE(waitFor([&] { return server_->stats().rooms == static_cast<std::size_t>(c.senders); }));
    if (c.listeners) {
      for (int i = 0; i < c.senders; ++i) raw().send(JoinRoom{"room " + std::to_string(i)});
      ASSERT_TRUE(waitFor([&] {
        return std::all_of(senders.begin(), senders.end(), [](RawEnetPeer* s) { return s->count<PlayerEntered>() == 1; });
      }));
    }
    bool batched = false;
    std::uint64_t sent = 0;
    const auto begin = Clock::now();
    for (;;) {
      const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
      if (elapsed > 1.0) break;
      while (sent < elapsed * c.ratePerSender) {
        for (RawEnetPeer* s : senders) s->send(RemoteCall{3, "PhotosMenyala", {}});
        ++sent;
      }
      pump();
      // The first windows carry the connections' bursts.
      if (elapsed > 0.3) batched = batched || server_->batchDelay() > 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (RawEnetPeer* s : senders) EXPECT_FALSE(s->closed);
    if (c.ratePerSender > config.messagesPerSecond) EXPECT_GT(server_->stats().throttled, 0u);
    EXPECT_EQ(batched, c.batching);
  }
}

// A bare ENet host without our transports' caps, to send what no client of
// ours would.
struct BareEnetHost {
  ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetPeer* peer = nullptr;
  bool connected = false;
  ~BareEnetHost() { enet_host_destroy(host); }
  void service() {
    ENetEvent ev;
    while (enet_host_service(host, &ev, 0) > 0) {
      if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
  }
  void send(std::span<const std::uint8_t> bytes, Delivery delivery) {
    const bool reliable = delivery == Delivery::Reliable;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    ASSERT_EQ(enet_peer_send(peer, reliable ? 0 : 1, packet), 0);
    enet_host_flush(host);
  }
};

TEST_F(RoomServiceLimits, APacketLargerThanAnyMessageIsNeverGathered) {
  // Sent in fragments, it is refused from the first one: the server never
  // holds it whole, not even to find it malformed.
  startServer(ServerConfig{});
  BareEnetHost bare;
  ASSERT_NE(bare.host, nullptr);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = transport_->port();
  bare.peer = enet_host_connect(bare.host, &address, 2, 0);
  ASSERT_TRUE(waitFor([&] {
    bare.service();
    return bare.connected && server_->stats().messagesIn == 0;
  }));
  bare.send(std::vector<std::uint8_t>(2 * limits::kMaxMessageBytes, 0x01), Delivery::Reliable);
  waitFor([&] {
    bare.service();
    return false;
  }, 0.1);
  // The reliable channel now waits behind the refused fragments; the other
  // one still gets through.
  std::vector<std::uint8_t> hello;
  ASSERT_TRUE(encodeOne(Hello{limits::kHelloMagic, limits::kProtocolVersion, "fireworks", "1", "bare"}, hello));
  bare.send(hello, Delivery::Unreliable);
  ASSERT_TRUE(waitFor([&] {
    bare.service();
    return server_->stats().messagesIn >= 1;
  }));
  EXPECT_EQ(server_->stats().malformed, 0u);
  EXPECT_EQ(server_->stats().players, 1u);
}

TEST_F(RoomServiceLimits, OnePassReadsPastMoreDatagramsThanOneReadTakes) {
  // More junk than one of the library's reads takes (it yields nothing to
  // hand over), then a real message: the same pass still handles it.
  startServer(ServerConfig{});
  RawEnetPeer& sender = raw();
  for (int i = 0; i < 20; ++i) pump();
  const std::uint64_t before = server_->stats().messagesIn;
  const int junk = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(junk, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(transport_->port());
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  const std::uint8_t byte = 0xff;
  for (int i = 0; i < 300; ++i) sendto(junk, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  close(junk);
  sender.send(Ping{});
  sender.transport->flush();
  server_->update(seconds());
  EXPECT_EQ(server_->stats().messagesIn, before + 1);
}

}  // namespace
}  // namespace fw::service::testing
