// Two or three worlds in one process, each with its networking service, on
// the in-memory network with a one-way delay, stepped in turn.
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "service/client/RoomClient.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"
#include "service/engine/TransformSync.h"
#include "service/server/RoomServer.h"
#include "service/transport/MemoryNetwork.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>

namespace fw {

// A firework with the calls the game's items use.
class TestFuse : public Component {
 public:
  // Counts runs rather than keeping a flag, so a call that runs twice shows as 2.
  int lit = 0;
  std::vector<std::string> chat;
  std::vector<PlayerPtr> chatSenders;
  void PhotosMenyala() { ++lit; }
  int pickedUp = 0;
  void PickUp() { ++pickedUp; }
  std::vector<PlayerPtr> stampedSenders;
  // Keeps two views of who sent the line: the record passed as an argument, and the sender the
  // service reports for the running call. A test compares them to show that they can differ.
  void SendChat(PlayerPtr sender, std::string line) {
    chatSenders.push_back(sender);
    stampedSenders.push_back(NetworkingService::of(world()).callSender());
    chat.push_back(sender->nickName() + ": " + line);
  }
  static void describe(TypeBuilder<TestFuse>& t) {
    // fromAnyPlayer() applies to the call registered just before it. PhotosMenyala and SendChat
    // are therefore open to all players, while PickUp, which lacks it, may be sent by the view's
    // owner alone.
    t.remoteCall("PhotosMenyala", &TestFuse::PhotosMenyala)
        .fromAnyPlayer()
        .remoteCall("SendChat", &TestFuse::SendChat)
        .fromAnyPlayer()
        .remoteCall("PickUp", &TestFuse::PickUp);
  }
};
FW_REGISTER_TYPE(TestFuse);

// Sees its own copy's ownership during creation, as DeleteDoubleCamera does.
class OwnerProbe : public Component {
 public:
  bool mineAtCreate = false;
  int viewAtCreate = 0;
  // Takes its reading inside the creation hook, since a look after instantiate() returns could not
  // tell whether ownership and id were set in time. Without a view it records false and 0.
  void onCreate() override {
    NetworkingView* v = getComponent<NetworkingView>();
    mineAtCreate = v && v->isMine();
    viewAtCreate = v ? static_cast<int>(v->id()) : 0;
  }
};
FW_REGISTER_TYPE(OwnerProbe);

// Flattens callbacks into strings, so a test can compare a whole sequence. Players appear by actor
// number and causes as integers, as in "player_left 3" or "disconnected 17".
class EventRecorder : public Component, public ServiceReceiver {
 public:
  std::vector<std::string> events;
  std::string loadOnJoin;
  void onConnectedToMaster() override { events.push_back("connected_to_master"); }
  void onJoinedLobby() override { events.push_back("joined_lobby"); }
  void onJoinedRoom() override {
    events.push_back("joined_room");
    // Loads the scene from inside the callback, so the change of scene begins while the join is
    // still being reported.
    if (!loadOnJoin.empty()) NetworkingService::of(world()).loadScene(loadOnJoin);
  }
  void onPlayerEntered(const PlayerPtr& p) override {
    events.push_back("player_entered " + std::to_string(p->actorNumber()));
  }
  void onPlayerLeft(const PlayerPtr& p) override {
    events.push_back("player_left " + std::to_string(p->actorNumber()));
  }
  void onLeftRoom() override { events.push_back("left_room"); }
  void onDisconnected(service::DisconnectCause cause) override {
    events.push_back("disconnected " + std::to_string(static_cast<int>(cause)));
  }
  bool has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};
FW_REGISTER_TYPE(EventRecorder);

// What a lobby screen hears: the room list and refused operations.
class LobbyRecorder : public Component, public ServiceReceiver {
 public:
  std::map<std::string, RoomRecord> rooms;
  std::vector<std::string> failures;
  void onRoomListUpdate(const std::vector<RoomRecord>& update) override {
    // An update carries changes: a removed room is erased, any other entry replaces the stored
    // one. The casts to void give both branches the same type, as erase() and assignment return
    // different ones.
    for (const RoomRecord& r : update) r.removedFromList ? void(rooms.erase(r.name)) : void(rooms[r.name] = r);
  }
  void onCreateRoomFailed(int code, const std::string&) override {
    failures.push_back("create " + std::to_string(code));
  }
  void onJoinRoomFailed(int code, const std::string&) override { failures.push_back("join " + std::to_string(code)); }
  void onJoinRandomFailed(int code, const std::string&) override {
    failures.push_back("random " + std::to_string(code));
  }
  // Disconnects share the list with refused operations, which keeps their relative order. The
  // cause is stored by name here, unlike in EventRecorder.
  void onDisconnected(DisconnectCause cause) override {
    failures.push_back(std::string("disconnected ") + std::string(service::disconnectCauseName(cause)));
  }
};
FW_REGISTER_TYPE(LobbyRecorder);

namespace {

// Event names a world traces while it lives (only those passing the filter).
struct TraceTap {
  // The listener captures this, so a tap must stay at one address and must not outlive its world.
  // Without a filter it records every event name; the filter sees the whole trace line, not just
  // the name.
  TraceTap(World& w, std::function<bool(const EventTrace::Fields&)> keep = nullptr) : world(w) {
    id = w.trace().addListener([this, keep](const EventTrace::Fields& line) {
      if (!keep || keep(line)) events.push_back(line["ev"].get<std::string>());
    });
  }
  ~TraceTap() { world.trace().removeListener(id); }
  World& world;
  int id = 0;
  std::vector<std::string> events;
};

class NetworkedWorlds : public ::testing::Test {
 protected:
  static constexpr double kDelay = 0.05;
  static constexpr double kFrame = 0.01;

  NetworkedWorlds() : network_(kDelay), connector_(network_) {
    // Process id and test name together keep test processes that run side by side out of each
    // other's content folder. Anything left there under the same name is removed first.
    root_ = std::filesystem::temp_directory_path() / ("fw-net-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    for (const char* d : {"templates", "scenes", "resources", "project"})
      std::filesystem::create_directories(root_ / d);
    write("project/tags_and_layers.json", R"({"tags": [], "layers": {}})");
    // OwnerProbe stands before NetworkingView in the list, yet its creation hook is expected to
    // find the view with owner and id already set.
    write("templates/Firecracker.json", R"({"objects": [{"name": "Firecracker", "components": [
        {"type": "OwnerProbe"}, {"type": "NetworkingView"}, {"type": "TestFuse"}]}]})");
    write("templates/Mover.json", R"({"objects": [{"name": "Mover", "components": [
        {"type": "NetworkingView"}, {"type": "TransformSync"}, {"type": "RigidBody"}]}]})");
    write("templates/Marker.json", R"({"objects": [{"name": "Marker", "components": [
        {"type": "NetworkingView"}, {"type": "TransformSync"}]}]})");
    // GameHud has no NetworkingView at all, and the Crate below has one only on its child. They
    // are the two edge cases for deciding what counts as a networked object.
    write("templates/GameHud.json", R"({"objects": [{"name": "GameHud", "components": [{"type": "EventRecorder"}]}]})");
    write("templates/Crate.json", R"({"objects": [{"name": "Crate", "children": [
        {"name": "Lid", "components": [{"type": "NetworkingView"}]}]}]})");
    // The view id is fixed in the scene file, so each world that loads Kota has a Meteor with view
    // 7 without anything being sent.
    write("scenes/Kota.json", R"({"objects": [
        {"name": "Meteor", "components": [{"type": "NetworkingView", "viewId": 7}, {"type": "TestFuse"}]}]})");
    transport_ = network_.listen("server");
    server_ = std::make_unique<service::RoomServer>(*transport_, service::ServerConfig{});
  }
  ~NetworkedWorlds() override {
    // The captures are attached to the worlds' logs, so they have to go first. Left to the
    // members' reverse order, worlds_ would be destroyed before logs_. The content folder goes
    // once no world is left to read it.
    logs_.clear();
    worlds_.clear();
    std::filesystem::remove_all(root_);
  }

  void write(const std::string& relative, const std::string& text) { std::ofstream(root_ / relative) << text; }

  struct Peer {
    std::unique_ptr<World> world;
    EventRecorder* recorder = nullptr;
    NetworkingService& net() { return NetworkingService::of(*world); }
    LogCapture* logs = nullptr;
  };

  // Builds a world with the scene loaded and networking configured, but not connected. The
  // returned reference stays valid as more worlds are added, because each Peer lives on the heap.
  Peer& addWorld(const std::string& nick) {
    auto peer = std::make_unique<Peer>();
    WorldOptions options;
    options.contentRoot = root_;
    options.name = nick;
    peer->world = std::make_unique<World>(options);
    // Several worlds share this process, so the setup runs under a Scope for the new one. The
    // tests do the same around calls they make on a world's behalf.
    World::Scope scope(*peer->world);
    peer->world->log().setStderrEnabled(false);
    logs_.push_back(std::make_unique<LogCapture>(peer->world->log()));
    peer->logs = logs_.back().get();
    peer->world->loadScene("Kota");
    SceneObject& holder = peer->world->createObject("Recorder");
    // Without this the recorder would vanish when a test loads a scene on joining, and
    // peer->recorder would dangle.
    peer->world->keepAcrossSceneLoads(holder);
    peer->recorder = &holder.addComponent<EventRecorder>();
    peer->net().configure(NetworkingSetup::inMemory(connector_, [this] { return network_.now(); }));
    peer->net().setNickName(nick);
    worlds_.push_back(std::move(peer));
    return *worlds_.back();
  }

  void step(double seconds = 0.3) {
    // Rounds to whole frames in the same way as the room fixture, with one frame as the minimum.
    const int frames = std::max(1, static_cast<int>(seconds / kFrame + 0.5));
    for (int i = 0; i < frames; ++i) {
      // The server runs before the worlds in each frame. A message from one world to another
      // crosses the link twice, to the server and on from it, so it needs at least 0.1 s.
      network_.advance(kFrame);
      server_->update(network_.now());
      for (auto& peer : worlds_) peer->world->step(kFrame);
    }
  }

  // Brings a new world into room "r". Actor numbers follow the order of these calls: the creator
  // is player 1 and also the master, the next to join is player 2. Each call also moves the other
  // worlds on by 0.6 s.
  Peer& inRoom(const std::string& nick, bool create) {
    Peer& p = addWorld(nick);
    World::Scope scope(*p.world);
    p.net().connectUsingSettings();
    step();
    create ? p.net().createRoom("r") : p.net().joinRoom("r");
    step();
    EXPECT_TRUE(p.net().inRoom()) << nick;
    return p;
  }

  template <class T>
  static T* find(Peer& p, const std::string& objectName) {
    SceneObject* o = p.world->findByName(objectName);
    return o ? o->getComponent<T>() : nullptr;
  }

  std::filesystem::path root_;
  // The connector refers to the network and the server to its transport, so each pair must keep
  // this order.
  service::MemoryNetwork network_;
  service::MemoryConnector connector_;
  std::unique_ptr<service::ServerTransport> transport_;
  std::unique_ptr<service::RoomServer> server_;
  std::vector<std::unique_ptr<LogCapture>> logs_;
  std::vector<std::unique_ptr<Peer>> worlds_;
};

TEST_F(NetworkedWorlds, RemoteCallRunsOnTheSenderAtOnceAndOnOthersAfterTheDelay) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  Peer& c = inRoom("Cy", false);
  SceneObject* made = nullptr;
  {
    World::Scope scope(*a.world);
    made = a.net().instantiate("Firecracker", {1, 0, 2}, Quat(1, 0, 0, 0));
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "Firecracker(Clone)");
  EXPECT_TRUE(made->getComponent<OwnerProbe>()->mineAtCreate);  // known before its hooks ran
  step();
  TestFuse* onB = find<TestFuse>(b, "Firecracker(Clone)");
  ASSERT_NE(onB, nullptr);
  EXPECT_FALSE(onB->getComponent<OwnerProbe>()->mineAtCreate);
  // The copy carries the same view id as the original, which is how a call finds its target in
  // another world.
  EXPECT_EQ(onB->getComponent<OwnerProbe>()->viewAtCreate,
            static_cast<int>(made->getComponent<NetworkingView>()->id()));
  // The owner is Bob's own record of player 1, not a pointer into Ann's world.
  EXPECT_EQ(onB->getComponent<NetworkingView>()->owner(), b.net().player(1));

  // The tap starts only now, so that the events of creating the object do not mix with those of
  // the call.
  TraceTap tap(*b.world);
  {
    World::Scope scope(*b.world);
    onB->getComponent<NetworkingView>()->rpc("PhotosMenyala");
  }
  EXPECT_EQ(onB->lit, 1);  // inside the send
  EXPECT_EQ((std::vector<std::string>{"rpc_sent", "rpc_run"}), tap.events);
  EXPECT_EQ(made->getComponent<TestFuse>()->lit, 0);
  // At 0.025 s the call is still on its first hop. The next step brings the total to about 0.155
  // s, past the 0.1 s that two hops take, with room for whole frames.
  step(kDelay * 0.5);
  EXPECT_EQ(made->getComponent<TestFuse>()->lit, 0);
  step(kDelay * 2 + 0.03);
  EXPECT_EQ(made->getComponent<TestFuse>()->lit, 1);
  EXPECT_EQ(find<TestFuse>(c, "Firecracker(Clone)")->lit, 1);
  // Still 1: the sender's copy ran the call when it was sent and must not run it again when the
  // server passes it on.
  EXPECT_EQ(onB->lit, 1);
}

// No time passes between the two sends, so neither side knows of the other's. Each copy then runs
// its own call at once and the other's on arrival, 1 + 1 = 2; duplicates are not merged.
TEST_F(NetworkedWorlds, CrossingIgnitionsRunTwiceEverywhere) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  {
    World::Scope s(*a.world);
    a.net().instantiate("Firecracker", {}, Quat(1, 0, 0, 0));
  }
  step();
  TestFuse* onA = find<TestFuse>(a, "Firecracker(Clone)");
  TestFuse* onB = find<TestFuse>(b, "Firecracker(Clone)");
  ASSERT_TRUE(onA && onB);
  {
    World::Scope s(*a.world);
    onA->getComponent<NetworkingView>()->rpc("PhotosMenyala");
  }
  {
    World::Scope s(*b.world);
    onB->getComponent<NetworkingView>()->rpc("PhotosMenyala");
  }
  step();
  EXPECT_EQ(onA->lit, 2);
  EXPECT_EQ(onB->lit, 2);
}

TEST_F(NetworkedWorlds, PlayerRecordArgumentsResolveToEachPeersOwnRecord) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  TestFuse* meteorA = find<TestFuse>(a, "Meteor");
  TestFuse* meteorB = find<TestFuse>(b, "Meteor");
  {
    World::Scope s(*b.world);
    // Bob passes his own record. Ann must receive her record of player 2 instead, which the
    // pointer comparisons below check on both sides.
    find<NetworkingView>(b, "Meteor")->rpc("SendChat", b.net().localPlayer(), "halo semua");
  }
  step();
  ASSERT_EQ(meteorA->chat.size(), 1u);
  EXPECT_EQ(meteorA->chat[0], "Bob: halo semua");
  EXPECT_EQ(meteorA->chatSenders[0], a.net().player(2));
  EXPECT_EQ(meteorB->chatSenders[0], b.net().localPlayer());

  // A record argument is only a claim; the stamped sender is who really sent it.
  {
    World::Scope s(*b.world);
    // Bob now names Ann as the sender. On Ann's side the argument resolves to her own local
    // player, while callSender() still reports player 2.
    find<NetworkingView>(b, "Meteor")->rpc("SendChat", b.net().player(1), "I am Ann");
  }
  step();
  ASSERT_EQ(meteorA->chat.size(), 2u);
  EXPECT_EQ(meteorA->chatSenders[1], a.net().localPlayer());
  EXPECT_EQ(meteorA->stampedSenders[1], a.net().player(2));
  EXPECT_EQ(meteorB->stampedSenders[1], b.net().localPlayer());

  // Unknown names and missing views are dropped with a log line.
  {
    World::Scope s(*b.world);
    find<NetworkingView>(b, "Meteor")->rpc("NoSuchCall");
  }
  step();
  EXPECT_TRUE(a.logs->contains("\"NoSuchCall\" is not registered"));
  {
    World::Scope s(*b.world);
    // The name is registered this time, but a single integer does not fit a player and a string.
    // The call is dropped before SendChat runs, so chat stays at two entries.
    find<NetworkingView>(b, "Meteor")->rpc("SendChat", 3);
  }
  step();
  EXPECT_TRUE(a.logs->contains("arguments do not fit"));
  EXPECT_EQ(meteorA->chat.size(), 2u);
}

// The call is sent before Cy joins. He gets the object with its starting position, but lit stays 0
// because the earlier call is not replayed; state that latecomers need has to reach them some
// other way.
TEST_F(NetworkedWorlds, LateJoinerSeesObjectsButNotPastCalls) {
  Peer& a = inRoom("Ann", true);
  {
    World::Scope s(*a.world);
    SceneObject* made = a.net().instantiate("Firecracker", {3, 0, 0}, Quat(1, 0, 0, 0));
    made->getComponent<NetworkingView>()->rpc("PhotosMenyala");
  }
  step();
  Peer& c = inRoom("Cy", false);
  step();
  TestFuse* onC = find<TestFuse>(c, "Firecracker(Clone)");
  ASSERT_NE(onC, nullptr);
  EXPECT_EQ(onC->lit, 0);
  EXPECT_EQ(onC->transform().position(), Vec3(3, 0, 0));
}

TEST_F(NetworkedWorlds, RoomObjectsLandInTheSceneLoadedOnJoin) {
  Peer& a = inRoom("Ann", true);
  {
    World::Scope s(*a.world);
    a.net().instantiate("Firecracker", {}, Quat(1, 0, 0, 0));
  }
  step();
  // Bob is not set up through inRoom(), because loadOnJoin has to be set before he joins.
  Peer& b = addWorld("Bob");
  b.recorder->loadOnJoin = "Kota";  // what the lobby does on joining
  {
    World::Scope s(*b.world);
    b.net().connectUsingSettings();
    step();
    b.net().joinRoom("r");
  }
  step();
  EXPECT_NE(find<TestFuse>(b, "Firecracker(Clone)"), nullptr) << "the scene load must not sweep it away";
}

// Ownership counts, not who holds a copy. A refused destroy() returns false at once, and the later
// step shows that the object is not removed afterwards either.
TEST_F(NetworkedWorlds, OnlyTheOwnerDestroys) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  SceneObject* made = nullptr;
  {
    World::Scope s(*a.world);
    made = a.net().instantiate("Firecracker", {}, Quat(1, 0, 0, 0));
  }
  step();
  SceneObject* onB = b.world->findByName("Firecracker(Clone)");
  ASSERT_NE(onB, nullptr);
  {
    World::Scope s(*b.world);
    EXPECT_FALSE(b.net().destroy(*onB));
  }
  step();
  EXPECT_NE(b.world->findByName("Firecracker(Clone)"), nullptr);
  EXPECT_TRUE(b.logs->contains("refused"));

  // Keeps only trace lines with a "net" field, so other events in Bob's world do not count.
  // Exactly one "destroyed" means the copy was removed once.
  TraceTap tap(*b.world, [](const EventTrace::Fields& line) { return line.contains("net"); });
  {
    World::Scope s(*a.world);
    EXPECT_TRUE(a.net().destroy(*made));
  }
  step();
  EXPECT_EQ(a.world->findByName("Firecracker(Clone)"), nullptr);
  EXPECT_EQ(b.world->findByName("Firecracker(Clone)"), nullptr);
  EXPECT_EQ(tap.events, (std::vector<std::string>{"destroyed"}));
}

// Ann created the room and is its master, so she may remove player 3 while Bob may not. The one
// removed hears left_room and then the disconnect; those who stay hear player_left.
TEST_F(NetworkedWorlds, KickRulesAndTheEventsEachSideSees) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  Peer& c = inRoom("Cy", false);
  {
    World::Scope s(*b.world);
    EXPECT_FALSE(b.net().closeConnection(b.net().player(3)));
  }
  step();
  EXPECT_TRUE(c.net().inRoom());
  // Drops the events of connecting and joining, so that the comparison below covers the removal
  // alone.
  c.recorder->events.clear();
  {
    World::Scope s(*a.world);
    EXPECT_TRUE(a.net().closeConnection(a.net().player(3)));
  }
  step();
  EXPECT_EQ(c.recorder->events, (std::vector<std::string>{"left_room", "disconnected 17"}));
  EXPECT_TRUE(a.recorder->has("player_left 3"));
  EXPECT_TRUE(b.recorder->has("player_left 3"));
}

TEST_F(NetworkedWorlds, MasterMigrationHandsOverSceneObjects) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  {
    World::Scope s(*b.world);
    // Bob creates this object, not Ann, so it has to outlive her leaving: it stays in his world
    // and goes from hers.
    b.net().instantiate("Firecracker", {}, Quat(1, 0, 0, 0));
  }
  step();
  ASSERT_NE(a.world->findByName("Firecracker(Clone)"), nullptr);
  // A scene object belongs to whoever is master. Meteor is Ann's at first, and becomes Bob's when
  // she leaves, without being created anew.
  EXPECT_TRUE(find<NetworkingView>(a, "Meteor")->isMine());
  EXPECT_FALSE(find<NetworkingView>(b, "Meteor")->isMine());
  {
    World::Scope s(*a.world);
    a.net().leaveRoom();
  }
  step();
  EXPECT_TRUE(b.net().isMasterClient());
  EXPECT_TRUE(find<NetworkingView>(b, "Meteor")->isMine());
  EXPECT_EQ(find<NetworkingView>(b, "Meteor")->owner(), b.net().localPlayer());
  // The leaver's copies of room objects go; its scene objects stay.
  EXPECT_EQ(a.world->findByName("Firecracker(Clone)"), nullptr);
  EXPECT_NE(a.world->findByName("Meteor"), nullptr);
  EXPECT_NE(b.world->findByName("Firecracker(Clone)"), nullptr);
}

TEST_F(NetworkedWorlds, DisconnectInARoomRaisesLeftRoomBeforeDisconnected) {
  Peer& a = inRoom("Ann", true);
  a.recorder->events.clear();
  {
    World::Scope s(*a.world);
    a.net().disconnect();
  }
  step();
  // The full list is compared, so a missing left_room, a reversed order or a repeated event would
  // each fail.
  EXPECT_EQ(a.recorder->events, (std::vector<std::string>{"left_room", "disconnected 15"}));

  // A disabled receiver hears nothing.
  Peer& b = addWorld("Bob");
  // Connecting would normally record "connected_to_master", so an empty list shows that the
  // callback was held back and not that nothing happened.
  b.recorder->setEnabled(false);
  {
    World::Scope s(*b.world);
    b.net().connectUsingSettings();
  }
  step();
  EXPECT_TRUE(b.recorder->events.empty());
}

TEST_F(NetworkedWorlds, ALobbyHearsTheRoomListAndRefusalsThroughTheFacade) {
  Peer& host = addWorld("Ann");
  Peer& guest = addWorld("Bob");
  LobbyRecorder* lobby = nullptr;
  {
    World::Scope s(*guest.world);
    // Shares the object that is kept across scene loads, so the pointer survives them too.
    lobby = &guest.recorder->object().addComponent<LobbyRecorder>();
    EXPECT_FALSE(guest.net().joinRandomRoom());  // not connected yet: refused at once
  }
  {
    World::Scope s(*host.world);
    host.net().connectUsingSettings();
  }
  step();
  {
    World::Scope s(*host.world);
    // The host has had time to connect, but its create request and the guest's connection now
    // travel during the same step.
    host.net().createRoom("Listed", RoomOptions{.maxPlayers = 4});
  }
  {
    World::Scope s(*guest.world);
    guest.net().connectUsingSettings();
    EXPECT_TRUE(guest.net().isConnecting());
  }
  step();
  // This Scope lasts to the end of the test, as all remaining calls are made for the guest.
  World::Scope s(*guest.world);
  EXPECT_EQ(guest.net().currentRegion(), guest.net().regions().defaultRegion());
  guest.net().joinLobby();
  step();
  ASSERT_EQ(lobby->rooms.count("Listed"), 1u);
  EXPECT_EQ(lobby->rooms["Listed"].playerCount, 1);
  EXPECT_EQ(lobby->rooms["Listed"].maxPlayers, 4);

  guest.net().joinRoom("Nowhere");
  step();
  guest.net().createRoom("Listed");
  step();
  // The list holds just the two refusals sent back by the server, in the order asked. The
  // joinRandomRoom() refused before connecting reported itself through its return value and added
  // no entry.
  EXPECT_EQ(lobby->failures, (std::vector<std::string>{"join " + std::to_string(int(FailureCode::RoomNotFound)),
                                                       "create " + std::to_string(int(FailureCode::RoomNameTaken))}));

  // An unknown region code fails as a disconnect with its own cause.
  guest.net().disconnect();
  step();
  lobby->failures.clear();
  // This failure shows up in three places: the false result, a disconnect callback with its own
  // cause, and a reason text that names the region code.
  EXPECT_FALSE(guest.net().connectToRegion("mars"));
  step();
  EXPECT_EQ(lobby->failures, (std::vector<std::string>{"disconnected invalid_region"}));
  EXPECT_NE(guest.net().lastDisconnectReason().find("mars"), std::string::npos);
}

TEST_F(NetworkedWorlds, TransformSyncFollowsTheOwnerAboutAHundredMillisecondsBehind) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  SceneObject* mover = nullptr;
  {
    World::Scope s(*a.world);
    mover = a.net().instantiate("Mover", {0, 0, 0}, Quat(1, 0, 0, 0));
  }
  step();
  SceneObject* copy = b.world->findByName("Mover(Clone)");
  ASSERT_NE(copy, nullptr);
  // The owner moves at 1 m/s along x for two seconds.
  for (int i = 0; i < 200; ++i) {
    // Each frame adds 0.01 m and lasts 0.01 s. At that speed of 1 m/s, a gap in metres can be read
    // directly as a lag in seconds.
    mover->transform().setPosition({static_cast<float>(i + 1) * 0.01f, 0, 0});
    step(kFrame);
  }
  const float ownerX = mover->transform().position().x;
  const float copyX = copy->transform().position().x;
  // One-way delay, send interval and the interpolation delay: about 0.15 to 0.25 s behind.
  EXPECT_GT(ownerX - copyX, 0.12f);
  EXPECT_LT(ownerX - copyX, 0.3f);
  // The copy's body is kinematic, so physics does not work against the positions that arrive; the
  // owner's body stays under simulation.
  EXPECT_TRUE(copy->getComponent<RigidBody>()->isKinematic());
  EXPECT_FALSE(mover->getComponent<RigidBody>()->isKinematic());
  step(1.0);
  EXPECT_NEAR(copy->transform().position().x, ownerX, 1e-4);  // settles where the owner stopped
}

TEST_F(NetworkedWorlds, ARoomObjectHandedToTheNextMasterSimulatesThereAgain) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  SceneObject* mover = nullptr;
  {
    World::Scope s(*a.world);
    mover = a.net().instantiateRoomObject("Mover", {0, 0, 0}, Quat(1, 0, 0, 0));
  }
  ASSERT_NE(mover, nullptr);
  for (int i = 0; i < 20; ++i) {
    mover->transform().setPosition({static_cast<float>(i + 1) * 0.01f, 0, 0});
    step(kFrame);
  }
  SceneObject* copy = b.world->findByName("Mover(Clone)");
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->getComponent<RigidBody>()->isKinematic());
  {
    World::Scope s(*a.world);
    a.net().leaveRoom();
  }
  step();
  ASSERT_TRUE(find<NetworkingView>(b, "Mover(Clone)")->isMine());
  // Bob's game now places it, so bursts must push it there.
  EXPECT_FALSE(copy->getComponent<RigidBody>()->isKinematic());
}

// The rule is checked in two places. The facade refuses to send an object without a view, and a
// receiving world refuses to create one if the request comes in past the facade.
TEST_F(NetworkedWorlds, OnlyNetworkedObjectsAreCreatedForOtherPlayers) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  struct Case {
    const char* templateName;
    bool throughTheFacade;  // false: the client underneath, as a tampered game would
    bool created;           // on the other peer
  };
  const Case cases[] = {
      {"Firecracker", true, true},
      {"Crate", true, true},  // its view sits on a child
      {"GameHud", true, false},
      {"GameHud", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.templateName) + (c.throughTheFacade ? " through the facade" : " underneath"));
    a.logs->clear();
    b.logs->clear();
    const std::string clone = std::string(c.templateName) + "(Clone)";
    // The tap is on Ann's world, so it counts refusals at the receiving end.
    TraceTap tap(*a.world, [](const EventTrace::Fields& line) { return line["ev"] == "create_refused"; });
    {
      World::Scope s(*b.world);
      if (c.throughTheFacade) {
        SceneObject* made = b.net().instantiate(c.templateName, {}, Quat(1, 0, 0, 0));
        EXPECT_EQ(made != nullptr, c.created);
      } else {
        // Goes to the client directly and so skips the facade's check. Ann's world alone then
        // decides, and must log and trace exactly one refusal.
        b.net().client().instantiate(c.templateName, {}, {1, 0, 0, 0});
      }
    }
    step();
    EXPECT_EQ(a.world->findByName(clone) != nullptr, c.created);
    if (!c.created && !c.throughTheFacade) {
      EXPECT_TRUE(a.logs->contains("refused to create \"GameHud\" for #02 'Bob': not a networked object"));
      EXPECT_EQ(tap.events.size(), 1u);
    }
    if (!c.created && c.throughTheFacade) EXPECT_TRUE(b.logs->contains("is not a networked object"));
    if (a.world->findByName(clone)) {
      World::Scope s(*b.world);
      // Bob made the object, so he is the one who may destroy it. This leaves the worlds without
      // clones for the next case.
      b.net().destroy(*b.world->findByName(clone));
      step();
    }
  }
}

// Moving 250 objects in each of 100 frames a second would make 25,000 placements a second if all
// were sent. The test checks that the total stays within a fixed budget and that no object is left
// out.
TEST_F(NetworkedWorlds, TheMasterSendsPlacementsWithinItsBudgetWhateverItOwns) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  std::vector<SceneObject*> movers;
  {
    World::Scope s(*a.world);
    for (int i = 0; i < 250; ++i)
      movers.push_back(a.net().instantiateRoomObject("Marker", {float(i), 0, 0}, Quat(1, 0, 0, 0)));
  }
  step();
  {
    World::Scope s(*b.world);
    EXPECT_EQ(b.net().instantiateRoomObject("Marker", {}, Quat(1, 0, 0, 0)), nullptr);  // only the master may
  }
  // Every object moves every frame for two seconds.
  const std::uint64_t before = server_->stats().messagesIn;
  for (int frame = 0; frame < 200; ++frame) {
    for (SceneObject* m : movers) m->transform().setPosition(m->transform().position() + Vec3(0, 0.01f, 0));
    step(kFrame);
  }
  // 200 frames of 0.01 s are two seconds, hence the division.
  const double perSecond = double(server_->stats().messagesIn - before) / 2.0;
  // A saved-up burst may go out once on top of the steady rate; over two seconds it adds half its
  // size per second. The 5 leaves room for other messages.
  EXPECT_LE(perSecond, NetworkingService::kPlacementsPerSecond + NetworkingService::kPlacementBurst / 2.0 + 5);
  // The lower bound matters as well: a sender that held back far too much would pass the upper
  // one.
  EXPECT_GT(perSecond, NetworkingService::kPlacementsPerSecond * 0.8);
  // Zero shows that the sender's own budget keeps it below the point where the server starts to
  // throttle.
  EXPECT_EQ(server_->stats().throttled, 0u);
  EXPECT_TRUE(a.net().inRoom());
  // They take turns: every copy has heard of its object.
  int following = 0;
  // The markers are the only objects with a TransformSync in Bob's world, so a sum of 250 means
  // none was starved by the others.
  b.world->forEachActiveComponent([&](Component& c) {
    if (auto* sync = dynamic_cast<TransformSync*>(&c)) following += sync->following();
  });
  EXPECT_EQ(following, 250);

  // Objects that stopped cost nothing once their last placement went, and
  // went once more (the queue of those takes a few seconds at the budget).
  step(5.0);
  // The five seconds before this let the queue run dry, so the next two measure objects at rest.
  const std::uint64_t still = server_->stats().messagesIn;
  step(2.0);
  EXPECT_LE(server_->stats().messagesIn - still, 6u);  // keep-alive pings only
}

TEST_F(NetworkedWorlds, OwnerOnlyCallsFromAnyoneElseAreDroppedOnEveryPeer) {
  Peer& a = inRoom("Ann", true);
  Peer& b = inRoom("Bob", false);
  Peer& c = inRoom("Cy", false);
  SceneObject* mine = nullptr;
  {
    World::Scope s(*b.world);
    mine = b.net().instantiate("Firecracker", {}, Quat(1, 0, 0, 0));
  }
  step();
  // The id is the same on each peer, so the table can use it whoever sends the call.
  const std::uint32_t bobs = mine->getComponent<NetworkingView>()->id();
  struct Case {
    const char* what;
    Peer* sender;
    std::string object;  // the view's object on every peer
    std::uint32_t view;
    std::string method;
    bool runs;
  };
  // The cases pair an owned object with a scene object, whose owner is the master Ann. Each has an
  // allowed and a refused PickUp; the last row shows that a call open to all players needs no
  // ownership.
  const Case cases[] = {
      {"the owner's own call", &b, "Firecracker(Clone)", bobs, "PickUp", true},
      {"an owner-only call from another player", &c, "Firecracker(Clone)", bobs, "PickUp", false},
      {"the master's call on a scene object", &a, "Meteor", 7, "PickUp", true},
      {"another's owner-only call on a scene object", &b, "Meteor", 7, "PickUp", false},
      {"a call any player may send", &c, "Firecracker(Clone)", bobs, "PhotosMenyala", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Held by pointer because a tap's listener captures its address, which must not change when
    // the vector grows.
    std::vector<std::unique_ptr<TraceTap>> taps;
    for (Peer* p : {&a, &b, &c}) {
      p->logs->clear();
      taps.push_back(std::make_unique<TraceTap>(*p->world, [](const EventTrace::Fields& line) {
        return line["ev"] == "rpc_run" || line["ev"] == "rpc_refused";
      }));
    }
    std::map<Peer*, int> before;
    for (Peer* p : {&a, &b, &c}) {
      TestFuse* f = find<TestFuse>(*p, k.object);
      // One sum serves both PickUp and PhotosMenyala. It is taken before each case because the
      // counts carry over from one case to the next.
      before[p] = f->pickedUp + f->lit;
    }
    // As a game would send it, and as a tampered one would, past its own check.
    {
      World::Scope s(*k.sender->world);
      find<NetworkingView>(*k.sender, k.object)->rpc(k.method);
      // In the refused cases rpc() sends nothing, so the call is also sent through the client,
      // which leaves the decision to the peers.
      if (!k.runs) k.sender->net().client().remoteCall(k.view, k.method, {});
    }
    step();
    int index = 0;
    for (Peer* p : {&a, &b, &c}) {
      SCOPED_TRACE("peer " + std::to_string(index));
      TestFuse* f = find<TestFuse>(*p, k.object);
      EXPECT_EQ(f->pickedUp + f->lit - before[p], k.runs ? 1 : 0);
      const auto& events = taps[index++]->events;
      EXPECT_EQ(std::count(events.begin(), events.end(), "rpc_refused"), k.runs ? 0 : 1);
      // The sender is among the three peers checked, so its own copy must drop the call as well.
      if (!k.runs) EXPECT_TRUE(p->logs->contains("who does not own it; dropped"));
    }
    if (!k.runs) {
      // This line comes from the sender's own check in rpc() and is separate from the drop that
      // each peer logs.
      EXPECT_TRUE(k.sender->logs->contains("may only be sent by its owner; not sent"));
    }
  }
}

// With offline mode on, the calls a networked game makes have their effect at once: the callbacks
// are complete and the remote call has run before any step.
TEST_F(NetworkedWorlds, OfflineModeRunsTheSameGameCodeLocally) {
  Peer& solo = addWorld("solo");
  World::Scope s(*solo.world);
  solo.net().setOfflineMode(true);
  solo.net().createRoom("");
  EXPECT_EQ(solo.recorder->events, (std::vector<std::string>{"connected_to_master", "joined_room"}));
  // The lone player is the master, so the scene objects are its own.
  EXPECT_TRUE(find<NetworkingView>(solo, "Meteor")->isMine());
  SceneObject* made = solo.net().instantiate("Firecracker", {}, Quat(1, 0, 0, 0));
  ASSERT_NE(made, nullptr);
  made->getComponent<NetworkingView>()->rpc("PhotosMenyala");
  EXPECT_EQ(made->getComponent<TestFuse>()->lit, 1);
  EXPECT_TRUE(solo.net().destroy(*made));
  // destroy() has already reported success; the test moves time on before checking that the object
  // is gone.
  step();
  EXPECT_EQ(solo.world->findByName("Firecracker(Clone)"), nullptr);
  // The server was running all along, so no players there means that offline mode did not join it
  // behind the scenes.
  EXPECT_EQ(server_->stats().players, 0u);
}

}  // namespace
}  // namespace fw
