// The operator's announcements: text made safe to send and show, lines read
// from the server's standard input, and the server sending them to every
// connected game (and only the server).
#include "MemoryRoomFixture.h"
#include "service/protocol/ByteReader.h"
#include "service/protocol/CleanText.h"
#include "service/server/OperatorConsole.h"

#include <fcntl.h>
#include <unistd.h>

namespace fw::service::testing {
namespace {

TEST(CleanText, ControlCharactersAndBrokenUtf8GoAndLongTextIsCutOnACharacter) {
  struct Case {
    const char* what;
    std::string raw;
    std::size_t max;
    std::string clean;
  };
  const std::vector<Case> cases = {
      {"plain", "Fireworks at nine", 200, "Fireworks at nine"},
      {"tab becomes a space", "at\tnine", 200, "at nine"},
      {"terminal codes lose their escape", "\x1b[31mred\x1b[0m", 200, "[31mred[0m"},
      {"line breaks and DEL", "a\r\nb\x7f", 200, "ab"},
      {"C1 control",
       "a\xc2\x9b"
       "b",
       200, "ab"},
      {"invalid and overlong bytes",
       "a\xff\xc0\xaf"
       "b\xc3",
       200, "ab"},
      {"surrogate",
       "a\xed\xa0\x80"
       "b",
       200, "ab"},
      {"spaces at the ends", "  hello  ", 200, "hello"},
      {"blank", " \t\x01 ", 200, ""},
      {"cut", "abcdef", 4, "abcd"},
      {"cut never splits a character",
       "ab\xc3\xa9"
       "cd",
       3, "ab"},
      {"cut before a four-byte character", "a\xf0\x9f\x8e\x86", 4, "a"},
      {"cut leaves no space at the end", "ab cd", 3, "ab"},
  };
  for (const Case& c : cases) {
    const std::string out = cleanText(c.raw, c.max);
    EXPECT_EQ(out, c.clean) << c.what;
    EXPECT_TRUE(isCleanUtf8(out)) << c.what;
    EXPECT_LE(out.size(), c.max) << c.what;
  }
}

TEST(AnnouncementSetting, IsCleanedAndATextThatSaysNothingIsRefused) {
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(config.loadJsonText(R"({"announcement": "  Fireworks\tat nine\u001b "})", &error)) << error;
  EXPECT_EQ(config.announcement, "Fireworks at nine");
  ASSERT_TRUE(config.loadJsonText(R"({"announcement": "x"})", &error));
  ASSERT_TRUE(config.loadJsonText(std::string(R"({"announcement": ")") + std::string(500, 'a') + "\"}", &error));
  EXPECT_EQ(config.announcement, std::string(limits::kMaxAnnouncement, 'a'));
  for (const char* bad : {R"({"announcement": " \u0007 "})", R"({"announcement": 7})"}) {
    EXPECT_FALSE(config.loadJsonText(bad, &error)) << bad;
    EXPECT_EQ(error, "bad value for \"announcement\"");
  }
  ASSERT_TRUE(config.loadJsonText(R"({"announcement": ""})", &error)) << "an empty text clears it";
  EXPECT_EQ(config.announcement, "");
}

// The console on one end of a pipe, the test typing on the other.
class Console : public ::testing::Test {
 protected:
  Console() {
    EXPECT_EQ(::pipe(fds_), 0);
    console_ = std::make_unique<OperatorConsole>(fds_[0], 20);
  }
  ~Console() override {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void endInput() {
    ::close(fds_[1]);
    fds_[1] = -1;
  }

  int fds_[2] = {-1, -1};
  std::unique_ptr<OperatorConsole> console_;
};

TEST_F(Console, CompleteLinesComeCleanedAndCutAndTheRestOfALongLineIsSkipped) {
  EXPECT_TRUE(console_->poll().empty()) << "nothing typed yet";
  type("Fireworks at nine\r\n\x1b[2Jgarbage\x07\n\n   \nhalf a li");
  EXPECT_EQ(console_->poll(), (std::vector<std::string>{"Fireworks at nine", "[2Jgarbage"}));
  type("ne\n" + std::string(5000, 'x') + "\nafter\n");
  EXPECT_EQ(console_->poll(), (std::vector<std::string>{"half a line", std::string(20, 'x'), "after"}));
  EXPECT_FALSE(console_->closed());
}

TEST_F(Console, EndOfInputKeepsTheLastLineAndThenStaysQuiet) {
  type("last words");
  EXPECT_TRUE(console_->poll().empty());
  endInput();
  EXPECT_EQ(console_->poll(), (std::vector<std::string>{"last words"}));
  EXPECT_TRUE(console_->closed());
  EXPECT_TRUE(console_->poll().empty());
}

TEST(ConsoleInput, NoInputAtAllIsAClosedConsole) {
  const int devNull = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(devNull, 0);
  OperatorConsole console(devNull, 200);
  EXPECT_TRUE(console.poll().empty());
  EXPECT_TRUE(console.closed());
  ::close(devNull);
  EXPECT_TRUE(OperatorConsole(-1, 200).closed());
}

class Announcements : public MemoryRoomFixture {
 protected:
  static ServerConfig withStanding() {
    ServerConfig config;
    config.serverName = "Evening server";
    config.announcement = "Welcome\tto the\x1b show";
    return config;
  }
  Announcements() : MemoryRoomFixture(withStanding()) {}
};

TEST_F(Announcements, EveryConnectedGameHearsTheOperatorAndEachNewOneTheStandingAnnouncement) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  TestPeer& cy = connectedPeer("Cy");  // in the lobby
  RawPeer shaking(network_);           // connected, no hello yet
  step();
  for (TestPeer* peer : {&ann, &bob, &cy}) {
    EXPECT_EQ(peer->events.matching("announcement").size(), 1u);
    EXPECT_TRUE(peer->events.has("announcement Evening server: Welcome to the show"));
    // Told right after the welcome, before anything the game asked for.
    EXPECT_EQ(peer->events.events.at(1), "announcement Evening server: Welcome to the show");
  }

  EXPECT_EQ(server_->announce("Fireworks at nine\r\n"), 3u);
  EXPECT_EQ(server_->announce(" \x01\t"), 0u) << "nothing left to say";
  step();
  for (TestPeer* peer : {&ann, &bob, &cy})
    EXPECT_TRUE(peer->events.has("announcement Evening server: Fireworks at nine"));
  EXPECT_EQ(findMessage<Announcement>(shaking.drain()), nullptr) << "not welcomed, not told";
  EXPECT_EQ(server_->stats().announcements, 6u);
}

TEST_F(Announcements, AClientCannotAnnounceToTheOthers) {
  TestPeer& ann = creator("Ann", "r");
  RawPeer raw(network_);
  raw.hello();
  step();
  raw.send(JoinRoom{"r"});
  step();
  const auto malformed = server_->stats().malformed;
  const auto heard = ann.events.matching("announcement").size();
  raw.send(Announcement{"I am the server now"});
  step();
  EXPECT_EQ(server_->stats().malformed, malformed + 1);
  EXPECT_EQ(ann.events.matching("announcement").size(), heard);
  EXPECT_EQ(server_->stats().players, 2u) << "the room goes on";
}

// A game takes an announcement only from the server it is connected to, once
// that server has welcomed it.
TEST(AnnouncementClient, NothingIsTakenBeforeTheWelcome) {
  MemoryNetwork network(0.01);
  MemoryConnector connector(network);
  auto fake = network.listen("fake");
  ClientSettings settings;
  settings.regions.overrideAll("mem:fake");
  settings.clock = [&] { return network.now(); };
  RoomClient client(settings, connector);
  RecordingListener events;
  client.setListener(&events);
  ASSERT_TRUE(client.connectUsingSettings());
  const auto send = [&](PeerId peer, const ServerMessage& m) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(encode(m, bytes));
    fake->send(peer, bytes, Delivery::Reliable);
    fake->flush();
  };
  bool answered = false;
  for (int i = 0; i < 50; ++i) {
    network.advance(0.01);
    TransportEvent event;
    while (fake->poll(event)) {
      if (event.kind != TransportEvent::Kind::Received || answered) continue;
      answered = true;  // the hello
      send(event.peer, Announcement{"too early"});
      send(event.peer, Welcome{"fake"});
      send(event.peer, Announcement{"in time"});
    }
    client.service();
  }
  EXPECT_EQ(events.matching("announcement"), (std::vector<std::string>{"announcement fake: in time"}));
}

}  // namespace
}  // namespace fw::service::testing
