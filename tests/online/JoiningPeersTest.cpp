// Peers that go online the way `fireworks --join` does, in the game's own
// village, on the in-memory network with a room server in the process:
// joining or creating the room, what a joining peer finds there, how the
// trace tells a burst seen from two peers, and why online play ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/net/OnlinePlay.h"
#include "game/net/RoomJoiner.h"
#include "game/player/Controller.h"
#include "packages/loading/LoadingScreen.h"
#include "service/client/RoomClient.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"
#include "service/server/RoomServer.h"
#include "service/transport/MemoryNetwork.h"

namespace fw {
namespace {

using Lines = std::vector<EventTrace::Fields>;

// Fixture holding one in-memory network, at most one room server, and a list of peers that are
// each a complete game world. Time moves only when a test calls step() or advances network_
// itself, so a test starts the server and peers, steps them, then reads their state and traces.
// Long waits are simulated and cost no wall-clock waiting.
class JoiningPeers : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // Destruction runs bottom up: the log capture goes before the world whose log it is attached to,
  // and the trace goes last. Keep the members in this order.
  struct Peer {
    Lines trace;  // outlives the world, whose teardown is traced too
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> logs;
    NetworkingService& net() { return NetworkingService::of(*world); }
    RoomJoiner* joiner() { return world->findFirst<RoomJoiner>(); }
    // Counts only lines of level Error, so a test expecting 0 still passes when warnings were
    // logged.
    int errors() const {
      int n = 0;
      for (const LogLine& line : logs->lines()) n += line.level == LogLevel::Error;
      return n;
    }
    std::string errorText() const {
      std::string all;
      for (const LogLine& line : logs->lines())
        if (line.level == LogLevel::Error) all += line.text + "\n";
      return all;
    }
  };

  JoiningPeers() : network_(0.02), connector_(network_) {}
  // Spells out the order the members' declarations would give anyway: worlds first, while the
  // server, the connector and the network clock they were configured with still exist, then the
  // server before its transport.
  ~JoiningPeers() override {
    peers_.clear();
    server_.reset();
  }

  // The server keeps using the transport it is given here, so transport_ must outlive server_. To
  // start a second server in one test, reset server_ first; otherwise the assignment to transport_
  // destroys the old transport under a live server.
  void startServer(service::ServerConfig config = {}) {
    transport_ = network_.listen("server");
    server_ = std::make_unique<service::RoomServer>(*transport_, config);
  }

  // A world as the program makes it for --join ROOM --nick NICK.
  Peer& newPeer(const std::string& nick, std::map<std::string, std::string> launch = {},
                const std::string& address = "mem:server") {
    auto peer = std::make_unique<Peer>();
    // emplace leaves an existing entry alone, so a "nick" already in launch wins over the
    // parameter.
    launch.emplace("nick", nick);
    peer->world = std::make_unique<World>(WorldOptions{.headless = true, .name = nick, .launch = launch});
    World::Scope scope(*peer->world);
    peer->world->log().setStderrEnabled(false);
    peer->logs = std::make_unique<LogCapture>(peer->world->log());
    // The listener needs an address that survives the move into peers_ below. Moving the
    // unique_ptr leaves the Peer itself where it is on the heap, so this pointer stays good for as
    // long as the world can trace.
    Peer* p = peer.get();
    peer->world->trace().addListener([p](const EventTrace::Fields& line) { p->trace.push_back(line); });
    NetworkingSetup setup;
    setup.connector = &connector_;
    // The client reads simulated time, so its timeouts follow step() and not the wall clock.
    setup.clock = [this] { return network_.now(); };
    service::RegionConfig regions;
    regions.overrideAll(address);
    setup.regions = regions;
    peer->net().configure(setup);
    peers_.push_back(std::move(peer));
    // The reference stays valid when more peers are added, since the vector moves only the
    // pointers. It ends with peers_.clear().
    return *peers_.back();
  }

  // Only begins going online: an empty string from startOnlinePlay means the options and scene
  // were accepted. The room is reached in later step() calls, so check the phase after stepping.
  Peer& join(const std::string& nick, const std::string& room = "Evening", const std::string& address = "mem:server") {
    Peer& p = newPeer(nick, {{"join", room}}, address);
    World::Scope scope(*p.world);
    EXPECT_EQ(startOnlinePlay(*p.world, "SampleScene"), "");
    return p;
  }

  void step(double seconds) {
    // Rounds to the nearest whole frame and runs at least one: 0.5 seconds gives 30 frames, 2.0
    // gives 120, and kFrame itself gives 1.
    const int frames = std::max(1, static_cast<int>(seconds / kFrame + 0.5));
    for (int i = 0; i < frames; ++i) {
      // The clock moves first, then the server, then the peers in the order they were added, so
      // within a frame the server has updated before any world steps.
      network_.advance(kFrame);
      if (server_) server_->update(network_.now());
      for (auto& peer : peers_) peer->world->step(kFrame);
    }
  }

  // Must stay above connector_, which is constructed from it.
  service::MemoryNetwork network_;
  service::MemoryConnector connector_;
  std::unique_ptr<service::ServerTransport> transport_;
  std::unique_ptr<service::RoomServer> server_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

// Lines of one event, optionally only those whose field `key` equals `value`.
Lines linesOf(const Lines& trace, const std::string& ev, const std::string& key = "",
              const EventTrace::Fields& value = nullptr) {
  Lines out;
  for (const auto& line : trace) {
    if (line["ev"] != ev) continue;
    // Lines that lack the key are dropped before the comparison, so a filter on "view" passes over
    // local objects' lines that carry no view.
    if (!key.empty() && (!line.contains(key) || line[key] != value)) continue;
    out.push_back(line);
  }
  return out;
}

// Where the first line matching `match` is in the trace; -1 when none is.
int indexOf(const Lines& trace, const std::function<bool(const EventTrace::Fields&)>& match) {
  for (size_t i = 0; i < trace.size(); ++i)
    if (match(trace[i])) return static_cast<int>(i);
  return -1;
}

TEST_F(JoiningPeers, TwoPeersStartingTogetherShareOneRoomAndSeeEachOther) {
  startServer();
  // Both find no room, both try to create it; one of them joins the other's.
  Peer& ann = join("Ann");
  Peer& bob = join("Bob");
  step(2.0);

  for (Peer* p : {&ann, &bob}) {
    SCOPED_TRACE(p->world->options().name);
    ASSERT_NE(p->joiner(), nullptr);
    EXPECT_EQ(p->joiner()->phase(), RoomJoiner::Phase::InRoom) << p->joiner()->failure();
    // Stops the test here when the peer is outside a room, because currentRoom() is dereferenced
    // next.
    ASSERT_TRUE(p->net().inRoom());
    EXPECT_EQ(p->net().currentRoom()->name, "Evening");
    EXPECT_EQ(p->net().playerList().size(), 2u);
    EXPECT_EQ(p->world->sceneName(), "SampleScene");
    EXPECT_EQ(p->world->findAll<Controller>().size(), 2u) << "its own player and the other's copy";
    // The one who joined received the room's items before its player existed.
    EXPECT_EQ(p->errors(), 0) << p->errorText();
    EXPECT_FALSE(p->world->quitRequested());
    World::Scope scope(*p->world);
    EXPECT_EQ(onlineFailure(*p->world), "");
  }
  EXPECT_EQ(ann.net().nickName(), "Ann");
  std::vector<std::string> seenByAnn;
  for (const PlayerPtr& player : ann.net().playerList()) seenByAnn.push_back(player->nickName());
  EXPECT_EQ(seenByAnn, (std::vector<std::string>{"Ann", "Bob"}));
  // Summed over both traces because either peer may win. Exactly one created_room line means the
  // other peer's attempt ended in joining instead.
  const int creators = int(linesOf(ann.trace, "service", "event", "created_room").size() +
                           linesOf(bob.trace, "service", "event", "created_room").size());
  EXPECT_EQ(creators, 1);
}

// As a join from the lobby: the room's scene comes behind the loading
// screen, whose bar fills while the scene is built, and the room's arrivals
// land in it.
TEST_F(JoiningPeers, TheRoomsSceneLoadsBehindTheLoadingScreen) {
  startServer();
  Peer& p = join("Solo");
  World::Scope scope(*p.world);
  float highest = 0;
  bool seenDuringLoad = false;
  for (int i = 0; i < 400 && linesOf(p.trace, "loading").empty(); ++i) {
    step(kFrame);
    if (const LoadingProgress* bar = p.world->findFirst<LoadingProgress>()) {
      highest = std::max(highest, bar->progress());
      seenDuringLoad = seenDuringLoad || p.world->sceneName().empty();
    }
  }
  const Lines loads = linesOf(p.trace, "loading");
  ASSERT_EQ(loads.size(), 1u) << p.errorText();
  EXPECT_EQ(loads[0]["scene"], "SampleScene");
  EXPECT_GT(loads[0]["frames"].get<int>(), 1) << "built over several frames, not at once";
  EXPECT_TRUE(seenDuringLoad) << "the panel was up before the scene was there";
  EXPECT_EQ(highest, 1.0f);
  const int joined =
      indexOf(p.trace, [](const auto& l) { return l["ev"] == "service" && l["event"] == "joined_room"; });
  const int loaded = indexOf(p.trace, [](const auto& l) { return l["ev"] == "scene_loaded"; });
  ASSERT_GE(joined, 0);
  EXPECT_GT(loaded, joined);
  step(0.5);
  EXPECT_EQ(p.world->findFirst<LoadingProgress>(), nullptr) << "the panel has gone";
  EXPECT_EQ(p.world->findAll<Controller>().size(), 1u);
  EXPECT_EQ(p.errors(), 0) << p.errorText();
}

// Fifteen seconds are 900 frames on the client's own clock, so a timeout wrongly applied to a
// quiet room would leave a disconnected line in the trace.
TEST_F(JoiningPeers, APlayerAloneInTheRoomStaysConnected) {
  startServer();
  Peer& p = join("Solo");
  step(15.0);  // longer than the client waits for a silent server
  EXPECT_EQ(p.joiner()->phase(), RoomJoiner::Phase::InRoom) << p.joiner()->failure();
  EXPECT_TRUE(p.net().inRoom());
  EXPECT_TRUE(linesOf(p.trace, "service", "event", "disconnected").empty());
}

TEST_F(JoiningPeers, ABurstSeenFromBothPeersIsTracedTheSameWay) {
  startServer();
  // Ann gets 30 frames alone so that she is the master client by the time Bob joins; the
  // assertions below confirm it.
  Peer& ann = join("Ann");
  step(0.5);
  Peer& bob = join("Bob");
  step(1.0);
  ASSERT_TRUE(ann.net().isMasterClient());
  ASSERT_TRUE(bob.net().inRoom());
  const int annActor = ann.net().localPlayer()->actorNumber();

  // The view id names the firecracker in both peers' traces, so it is kept for the checks after
  // this block.
  std::uint32_t view = 0;
  {
    World::Scope scope(*ann.world);
    SceneObject* cracker = ann.net().instantiate("petasanbantingVariant", Vec3(3.5, 0.3, -5), Quat(1, 0, 0, 0));
    ASSERT_NE(cracker, nullptr);
    NetworkingView* v = cracker->getComponent<NetworkingView>();
    ASSERT_NE(v, nullptr);
    view = v->id();
    // An item coming after the other's player exists must know its rig too.
    ASSERT_NE(ann.net().instantiate("ItemPetasan", Vec3(-3, 0.3, -5), Quat(1, 0, 0, 0)), nullptr);
    // Eighteen frames let both creations reach Bob before the ignition call is sent.
    step(0.3);
    v->rpc("PhotosMenyala");  // as a flame touching it does
  }
  step(5.0);

  for (Peer* p : {&ann, &bob}) {
    SCOPED_TRACE(p->world->options().name);
    const Lines& t = p->trace;
    const Lines netCreated = linesOf(t, "created", "view", view);
    ASSERT_EQ(netCreated.size(), 1u);
    EXPECT_EQ(netCreated[0]["net"], true);
    EXPECT_EQ(netCreated[0]["owner"], annActor);
    EXPECT_EQ(netCreated[0]["template"], "petasanbantingVariant");
    // Taken anew from each trace: the object's plain lines are matched by this id, while the view
    // ties the service's lines together across peers.
    const auto id = netCreated[0]["id"];
    // Builds a matcher that tests the event name first, so `more` looks up fields only on lines of
    // that event. Both are captured by value because the returned lambda outlives this call.
    auto is = [&](const char* ev, std::function<bool(const EventTrace::Fields&)> more) {
      return [ev, more](const EventTrace::Fields& l) { return l["ev"] == ev && more(l); };
    };
    const int plainCreated = indexOf(t, is("created", [&](auto& l) { return l["id"] == id && !l.contains("net"); }));
    const int created = indexOf(t, is("created", [&](auto& l) { return l.contains("net") && l["view"] == view; }));
    const int lit = indexOf(t, is("rpc_run", [&](auto& l) {
                              return l["view"] == view && l["method"] == "PhotosMenyala" && l["sender"] == annActor;
                            }));
    // Takes the first push by anything; this is enough because only one firecracker is lit in this
    // test.
    const int pushed = indexOf(t, is("explosion_force", [&](auto&) { return true; }));
    const int removed = indexOf(t, is("destroyed", [&](auto& l) { return l.contains("net") && l["view"] == view; }));
    const int gone = indexOf(t, is("destroyed", [&](auto& l) { return l["id"] == id && !l.contains("net"); }));
    // indexOf gives -1 for a missing line, which would pass as "less than" whatever follows. With
    // this one at least 0, the rising chain below also proves that the other five were found.
    EXPECT_GE(plainCreated, 0);
    EXPECT_LT(plainCreated, created) << "the object's own line comes first, then the service's";
    EXPECT_LT(created, lit);
    EXPECT_LT(lit, pushed);
    EXPECT_LT(pushed, removed);
    EXPECT_LT(removed, gone) << "removed by the service, then carried out at the end of the frame";
    ASSERT_GE(removed, 0);
    EXPECT_EQ(t[size_t(removed)]["by"], annActor) << "the owner removes it";
    // One line from the service and one from the object itself; a third would mean it was removed
    // twice.
    EXPECT_EQ(linesOf(t, "destroyed", "id", id).size(), 2u);
  }
  // Only the sender has a line for the sending; the call itself runs everywhere.
  EXPECT_EQ(linesOf(ann.trace, "rpc_sent", "method", "PhotosMenyala").size(), 1u);
  EXPECT_EQ(linesOf(bob.trace, "rpc_sent", "method", "PhotosMenyala").size(), 0u);
  EXPECT_EQ(linesOf(bob.trace, "rpc_run", "method", "PhotosMenyala").size(), 1u);
  EXPECT_EQ(ann.errors() + bob.errors(), 0) << ann.errorText() << bob.errorText();
}

// No server is started and the peer never joins. The view takes its id, 7, from the template, so
// the call is refused for want of a room and not for want of a view.
TEST_F(JoiningPeers, ACallRefusedOutsideARoomLeavesNoSentLine) {
  Peer& loner = newPeer("Lone");
  World::Scope scope(*loner.world);
  loner.world->content().templateFromText(
      "Meteor", R"({"objects": [{"name": "Meteor", "components": [{"type": "NetworkingView", "viewId": 7}]}]})");
  NetworkingView* view = loner.world->instantiate("Meteor").getComponent<NetworkingView>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->id(), 7u);
  loner.world->step(kFrame);
  view->rpc("PhotosMenyala");
  EXPECT_GT(loner.errors(), 0) << "the client says why it did not send";
  EXPECT_TRUE(linesOf(loner.trace, "rpc_sent").empty());
  // A refused call does not run locally either.
  EXPECT_TRUE(linesOf(loner.trace, "rpc_run").empty());
}

TEST_F(JoiningPeers, FailuresEndOnlinePlayWithTheirReason) {
  struct Case {
    const char* name;
    size_t roomSize;  // the server's players per room
    bool hostFirst;   // someone is in the room already
    std::string address;
    bool serverShutsDown;  // once the peer is in the room
    const char* says;
  };
  const Case cases[] = {
      {"the room is full", 1, true, "mem:server", false, "cannot join room \"Evening\": room \"Evening\" is full"},
      {"nobody listens at the address", 20, false, "mem:nobody", false, "cannot reach room \"Evening\" on region"},
      {"a malformed address", 20, false, "here", false, "cannot reach room \"Evening\""},
      {"the server shuts down", 20, false, "mem:server", true, "lost the connection to room \"Evening\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous row's worlds go first, then its server, then the transport, so that
    // startServer() never replaces a transport still in use.
    peers_.clear();
    server_.reset();
    transport_.reset();
    service::ServerConfig config;
    config.maxPlayersPerRoom = c.roomSize;
    startServer(config);
    // With one seat per room, the host fills "Evening" before the guest asks for it.
    if (c.hostFirst) {
      join("Host");
      step(0.5);
    }
    Peer& p = join("Guest", "Evening", c.address);
    step(12.0);  // beyond the client's patience with a silent server
    if (c.serverShutsDown) {
      // The peer must really be in the room before the shutdown, or the reason checked below would
      // be a failure to join and not a lost connection.
      ASSERT_EQ(p.joiner()->phase(), RoomJoiner::Phase::InRoom) << p.joiner()->failure();
      server_->shutdown();
      step(0.5);
    }
    EXPECT_TRUE(p.world->quitRequested());
    World::Scope scope(*p.world);
    // Matches a part of the reason, since the full text may go on after it, for example with the
    // region.
    EXPECT_NE(onlineFailure(*p.world).find(c.says), std::string::npos) << onlineFailure(*p.world);
  }
}

TEST_F(JoiningPeers, ARunEndingBeforeTheRoomIsJoinedIsAFailure) {
  startServer();
  Peer& p = join("Late");
  // A single frame is too short to get into the room, so the join is still pending when the result
  // is asked for.
  step(kFrame);
  World::Scope scope(*p.world);
  EXPECT_EQ(onlineFailure(*p.world), "the run ended before room \"Evening\" was joined");
}

TEST_F(JoiningPeers, BadOptionsAreRefusedBeforeConnecting) {
  struct Case {
    std::map<std::string, std::string> launch;
    std::string scene;
    std::string says;
  };
  // The two long values are one byte over their limits: 65 against 64 for the room and 49 against
  // 48 for the nick.
  const Case cases[] = {
      {{{"join", ""}}, "SampleScene", "--join needs a room name"},
      {{{"join", std::string(65, 'r')}}, "SampleScene", "--join needs a room name of 1 to 64 bytes"},
      {{{"join", "tab\there"}}, "SampleScene", "--join needs a room name"},
      {{{"join", "Evening"}, {"offline", "1"}}, "SampleScene", "cannot be combined with --offline"},
      {{{"join", "Evening"}, {"nick", std::string(49, 'n')}}, "SampleScene", "--nick takes at most 48 bytes"},
      {{{"join", "Evening"}}, "NoSuchScene", "cannot load scene \"NoSuchScene\""},
  };
  for (const Case& c : cases) {
    World world(WorldOptions{.headless = true, .launch = c.launch});
    World::Scope scope(world);
    world.log().setStderrEnabled(false);
    const std::string error = startOnlinePlay(world, c.scene);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // A refusal must leave nothing behind: no joiner in the world and a client that never began to
    // connect.
    EXPECT_EQ(world.findFirst<RoomJoiner>(), nullptr);
    EXPECT_EQ(NetworkingService::of(world).client().state(), service::ConnectionState::Disconnected);
  }
}

TEST_F(JoiningPeers, TheNickNameIsTheOneGivenElseTheLastConfirmedElsePlayer) {
  startServer();
  struct Case {
    std::map<std::string, std::string> launch;
    std::string stored;  // "PlayerName" in the stored settings
    std::string expected;
  };
  // A given nick is used as it is, outer spaces included. One made only of spaces gives "Player"
  // and not "Stored", so the stored name counts only when no nick is given at all.
  const Case cases[] = {
      {{{"nick", " Ann "}}, "Stored", " Ann "},
      {{{"nick", "   "}}, "Stored", "Player"},
      {{}, "Stored", "Stored"},
      {{}, "", "Player"},
  };
  for (const Case& c : cases) {
    auto launch = c.launch;
    launch["join"] = "Names";
    // Built by hand because newPeer() always puts a "nick" into launch, which would hide the two
    // cases without one.
    World world(WorldOptions{.headless = true, .launch = launch});
    World::Scope scope(world);
    world.log().setStderrEnabled(false);
    if (!c.stored.empty()) world.settings().setString("PlayerName", c.stored);
    NetworkingService::of(world).configure(NetworkingSetup::inMemory(connector_, [this] { return network_.now(); }));
    ASSERT_EQ(startOnlinePlay(world, "SampleScene"), "");
    // step() moves only the worlds in peers_, so this one is driven here in the same order, for at
    // most 30 frames or until it is in the room.
    for (int i = 0; i < 30 && !NetworkingService::of(world).inRoom(); ++i) {
      network_.advance(kFrame);
      server_->update(network_.now());
      world.step(kFrame);
    }
    ASSERT_TRUE(NetworkingService::of(world).inRoom());
    EXPECT_EQ(NetworkingService::of(world).nickName(), c.expected);
    // A name given for one run does not replace the stored one.
    EXPECT_EQ(world.settings().getString("PlayerName"), c.stored);
  }
}

}  // namespace
}  // namespace fw
