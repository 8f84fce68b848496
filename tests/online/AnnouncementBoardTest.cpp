// The server operator's announcements in the game: from a room server in the
// process, through the networking service and the messaging kit, onto every
// connected game's screen for a few seconds, in whatever scene it is in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventTrace.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/net/AnnouncementBoard.h"
#include "game/scene/MessagingInit.h"
#include "packages/messaging/Messaging.h"
#include "service/engine/NetworkingService.h"
#include "service/server/RoomServer.h"
#include "service/transport/MemoryNetwork.h"

namespace fw {
namespace {

using Lines = std::vector<EventTrace::Fields>;

class Announced : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;

  struct Game {
    Lines trace;
    std::unique_ptr<World> world;
    std::unique_ptr<LogCapture> logs;
    AnnouncementBoard* board = nullptr;
  };

  Announced() : network_(0.02), connector_(network_) {
    service::ServerConfig config;
    config.serverName = "Evening server";
    config.announcement = "Welcome to the evening show";
    transport_ = network_.listen("server");
    server_ = std::make_unique<service::RoomServer>(*transport_, config);
  }
  ~Announced() override {
    games_.clear();
    server_.reset();
  }

  // A game connected to the server, in no scene yet (as --join starts).
  Game& connectedGame(const std::string& name) {
    auto game = std::make_unique<Game>();
    game->world = std::make_unique<World>(WorldOptions{.headless = true, .name = name});
    World& w = *game->world;
    World::Scope scope(w);
    w.log().setStderrEnabled(false);
    game->logs = std::make_unique<LogCapture>(w.log());
    Game* g = game.get();
    w.trace().addListener([g](const EventTrace::Fields& line) { g->trace.push_back(line); });
    NetworkingService::of(w).configure(NetworkingSetup::inMemory(connector_, [this] { return network_.now(); }));
    game->board = &AnnouncementBoard::install(w);
    w.createObject("Messaging").addComponent<MessagingInit>();
    NetworkingService::of(w).setOfflineMode(false);
    EXPECT_TRUE(NetworkingService::of(w).connectUsingSettings());
    games_.push_back(std::move(game));
    return *games_.back();
  }

  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
      network_.advance(kFrame);
      server_->update(network_.now());
      for (auto& g : games_) {
        World::Scope scope(*g->world);
        g->world->step(kFrame);
      }
    }
  }

  static std::vector<std::string> delivered(const Game& g) {
    std::vector<std::string> texts;
    for (const auto& l : g.trace)
      if (l["ev"] == "message") texts.push_back(l["from"].get<std::string>() + ": " + l["text"].get<std::string>());
    return texts;
  }

  service::MemoryNetwork network_;
  service::MemoryConnector connector_;
  std::unique_ptr<service::ServerTransport> transport_;
  std::unique_ptr<service::RoomServer> server_;
  std::vector<std::unique_ptr<Game>> games_;
};

TEST_F(Announced, EveryConnectedGameShowsTheStandingAndThenTheLiveAnnouncementForAFewSeconds) {
  Game& ann = connectedGame("Ann");
  Game& bob = connectedGame("Bob");
  run(0.5);
  for (Game* g : {&ann, &bob}) {
    EXPECT_EQ(g->board->shown(), "Welcome to the evening show") << g->world->options().name;
    EXPECT_EQ(g->logs->count("Received a new message from: Evening server"), 1);
  }
  EXPECT_EQ(server_->announce("Fireworks at nine"), 2u);
  run(0.5);
  EXPECT_EQ(ann.board->shown(), "Welcome to the evening show") << "the line on screen keeps its time";
  run(AnnouncementBoard::kShowSeconds);
  for (Game* g : {&ann, &bob}) {
    EXPECT_EQ(g->board->shown(), "Fireworks at nine") << g->world->options().name;
    EXPECT_EQ(delivered(*g), (std::vector<std::string>{"Evening server: Welcome to the evening show",
                                                       "Evening server: Fireworks at nine"}));
  }
  run(AnnouncementBoard::kShowSeconds);
  EXPECT_EQ(ann.board->shown(), "") << "gone after its few seconds";
  for (Game* g : {&ann, &bob}) {
    for (const LogLine& l : g->logs->lines()) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
  }
}

TEST_F(Announced, TheBoardStaysAcrossSceneLoadsAndShowsOutsideTextSafely) {
  Game& ann = connectedGame("Ann");
  World& w = *ann.world;
  World::Scope scope(w);
  EXPECT_EQ(&AnnouncementBoard::install(w), ann.board) << "one board per game";
  run(0.5);
  w.loadScene("Demo");
  run(0.5);
  ASSERT_EQ(w.findFirst<AnnouncementBoard>(), ann.board) << "kept across the scene load";
  EXPECT_EQ(ann.board->shown(), "Welcome to the evening show");
  run(AnnouncementBoard::kShowSeconds);
  ASSERT_EQ(ann.board->shown(), "");

  // Any message the kit is given is outside text.
  Messaging::of(w).deliver({"elsewhere", "<color=red>big</color>\x1b[2J\n" + std::string(300, 'z')});
  run(0.2);
  const std::string shown = ann.board->shown();
  EXPECT_EQ(shown.size(), size_t(AnnouncementBoard::kMaxShownCharacters));
  EXPECT_EQ(shown.rfind("<color=red>big</color>[2Jz", 0), 0u) << shown;

  // Waiting lines are bounded; the oldest waiting make room.
  for (int i = 0; i < 10; ++i) Messaging::of(w).deliver({"elsewhere", "line " + std::to_string(i)});
  run(0.2);
  std::vector<std::string> seen;
  for (int i = 0; i < 12 && !ann.board->shown().empty(); ++i) {
    seen.push_back(ann.board->shown());
    run(AnnouncementBoard::kShowSeconds);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{shown, "line 6", "line 7", "line 8", "line 9"}));
}

}  // namespace
}  // namespace fw
