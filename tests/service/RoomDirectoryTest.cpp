// The server logic behind a shared room directory, on the in-memory network:
// what a lobby hears of other processes' rooms, what a join of one of them
// gets, and a client handed back and forth by directories that disagree.
#include "MemoryRoomFixture.h"

namespace fw::service::testing {
namespace {

// The directory as the test says it is; generation counts the test's changes.
class FakeDirectory : public RoomDirectory {
 public:
  void publish(std::vector<DirectoryRoom> rooms) override { published = std::move(rooms); }
  std::uint64_t generation() const override { return generation_; }
  std::vector<DirectoryRoom> remoteRooms() const override { return remote_; }
  void set(std::vector<DirectoryRoom> rooms) {
    remote_ = std::move(rooms);
    ++generation_;
  }
  bool publishes(const std::string& name, int players) const {
    for (const DirectoryRoom& room : published)
      if (room.name == name && room.playerCount == players) return true;
    return false;
  }
  std::vector<DirectoryRoom> published;

 private:
  std::vector<DirectoryRoom> remote_;
  std::uint64_t generation_ = 1;
};

// The lobby's list as the updates built it.
std::vector<std::string> listOf(const RecordingListener& events) {
  std::vector<std::string> names;
  for (const auto& update : events.roomLists)
    for (const RoomRecord& record : update) {
      std::erase(names, record.name);
      if (!record.removedFromList) names.push_back(record.name);
    }
  std::sort(names.begin(), names.end());
  return names;
}

DirectoryRoom far(const std::string& name, std::uint8_t players, bool visible = true, bool open = true) {
  return DirectoryRoom{name, players, 8, open, visible, "mem:far"};
}

class RoomDirectoryServer : public MemoryRoomFixture {
 protected:
  RoomDirectoryServer() { server_->setDirectory(&directory_); }
  ~RoomDirectoryServer() override { server_->setDirectory(nullptr); }
  FakeDirectory directory_;
};

TEST_F(RoomDirectoryServer, TheLobbyListsOtherProcessesRoomsAsTheyComeChangeAndGo) {
  directory_.set({far("far", 2), far("hidden", 1, false), far("full", 8), far("closed", 1, true, false)});
  TestPeer& watcher = connectedPeer("Watcher");
  EXPECT_EQ(listOf(watcher.events), (std::vector<std::string>{"far"}));

  creator("Ann", "mine");
  step();
  EXPECT_TRUE(directory_.publishes("mine", 1));
  // A clash: the process's own room wins in its own lobby.
  directory_.set({far("far", 3), far("mine", 5), far("fresh", 0)});
  step();
  EXPECT_EQ(listOf(watcher.events), (std::vector<std::string>{"far", "fresh", "mine"}));
  EXPECT_EQ(watcher.events.roomLists.back().size(), 2u);  // far's new count and fresh; mine untouched

  directory_.set({far("mine", 5)});  // the other process died
  step();
  EXPECT_EQ(listOf(watcher.events), (std::vector<std::string>{"mine"}));
  directory_.set({far("far", 1)});
  step();
  server_->setDirectory(nullptr);  // back to working alone
  step();
  EXPECT_EQ(listOf(watcher.events), (std::vector<std::string>{"mine"}));
}

TEST_F(RoomDirectoryServer, AJoinOfAnotherProcesssRoomIsHandedOverOrRefusedForWhatIsKnown) {
  directory_.set({far("far", 2), far("hidden", 1, false), far("full", 8), far("closed", 1, true, false)});
  step();
  RawPeer raw(network_);
  raw.hello();
  step();
  raw.drain();
  struct Case {
    std::string room;
    std::optional<FailureCode> refusal;
  };
  const Case cases[] = {{"far", std::nullopt},
                        {"hidden", std::nullopt},  // joined by name like a room of its own
                        {"full", FailureCode::RoomFull},
                        {"closed", FailureCode::RoomClosed},
                        {"nowhere", FailureCode::RoomNotFound}};
  for (const Case& c : cases) {
    raw.send(JoinRoom{c.room});
    step();
    const auto got = raw.drain();
    if (c.refusal) {
      const auto* failed = findMessage<OperationFailed>(got);
      ASSERT_TRUE(failed) << c.room;
      EXPECT_EQ(failed->code, static_cast<std::int16_t>(*c.refusal)) << c.room;
      continue;
    }
    const auto* handOver = findMessage<HandOver>(got);
    ASSERT_TRUE(handOver) << c.room;
    EXPECT_EQ(handOver->roomName, c.room);
    EXPECT_EQ(handOver->address, "mem:far");
  }
  EXPECT_EQ(server_->stats().handOvers, 2u);
  // A name another process holds is taken here too.
  raw.send(CreateRoom{"far", true, true, 0});
  step();
  const auto answers = raw.drain();
  const auto* failed = findMessage<OperationFailed>(answers);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->code, static_cast<std::int16_t>(FailureCode::RoomNameTaken));
}

TEST_F(MemoryRoomFixture, AClientHandedBackAndForthGivesUpWithOneJoinFailure) {
  // Two processes whose directories each say the other holds the room.
  auto otherTransport = network_.listen("other");
  RoomServer other(*otherTransport, ServerConfig{});
  FakeDirectory here, there;
  here.set({DirectoryRoom{"ghost", 1, 8, true, true, "mem:other"}});
  there.set({DirectoryRoom{"ghost", 1, 8, true, true, "mem:server"}});
  server_->setDirectory(&here);
  other.setDirectory(&there);
  const auto run = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.01); ++i) {
      network_.advance(0.01);
      server_->update(network_.now());
      other.update(network_.now());
      for (auto& peer : peers_) peer->client->service();
    }
  };
  TestPeer& bob = addPeer("Bob");
  bob.client->connectUsingSettings();
  run(0.3);
  ASSERT_TRUE(bob.client->isConnectedAndReady());
  bob.events.clear();
  bob.client->joinRoom("ghost");
  run(2.0);
  EXPECT_EQ(bob.events.events, (std::vector<std::string>{"join_failed 2"}));  // room not found
  EXPECT_TRUE(bob.client->isConnectedAndReady());
  EXPECT_FALSE(bob.client->handingOver());
  server_->setDirectory(nullptr);
  other.setDirectory(nullptr);
}

}  // namespace
}  // namespace fw::service::testing
