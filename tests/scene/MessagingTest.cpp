// The messaging and analytics kit as a game uses it: the token made once and
// kept, messages handed to the game, analytics lines only with collection on
// and consent given, and MessagingInit's log lines and dependency answer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/scene/MessagingInit.h"
#include "packages/messaging/Messaging.h"

namespace fw {
namespace {

class MessagingKit : public ::testing::Test {
 protected:
  MessagingKit() {
    folder = std::filesystem::temp_directory_path() /
             ("fw-messaging-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
  }
  ~MessagingKit() override { std::filesystem::remove_all(folder); }

  std::unique_ptr<World> start() {
    auto store = std::make_shared<SettingsStore>(folder);
    return std::make_unique<World>(WorldOptions{.settings = store});
  }
  std::vector<std::string> analyticsLines() const {
    std::vector<std::string> lines;
    std::ifstream in(folder / Messaging::kAnalyticsFile);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  std::filesystem::path folder;
};

TEST_F(MessagingKit, TheTokenIsMadeOnceAndKeptThroughARestart) {
  std::string first;
  {
    auto w = start();
    World::Scope scope(*w);
    first = Messaging::of(*w).token();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(Messaging::of(*w).token(), first);
  }
  auto w = start();
  World::Scope scope(*w);
  EXPECT_EQ(Messaging::of(*w).token(), first);
  auto other = std::make_unique<World>();
  EXPECT_NE(Messaging::of(*other).token(), first) << "another installation, another identity";
}

TEST_F(MessagingKit, AnalyticsAreWrittenOnlyWhileCollectingWithConsent) {
  auto w = start();
  World::Scope scope(*w);
  Messaging& kit = Messaging::of(*w);
  struct Case {
    bool collecting;
    std::optional<bool> consent;
    bool written;
  };
  const Case cases[] = {{true, std::nullopt, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    kit.setAnalyticsCollectionEnabled(c.collecting);
    if (c.consent) kit.setAnalyticsConsent(*c.consent);
    const size_t before = analyticsLines().size();
    kit.logEvent("room_joined", {{"room", "Evening"}, {"event", "spoofed"}});
    EXPECT_EQ(analyticsLines().size(), before + (c.written ? 1 : 0)) << c.collecting;
  }
  const Json line = Json::parse(analyticsLines().back());
  EXPECT_EQ(line["event"], "room_joined") << "a parameter cannot rename the event";
  EXPECT_EQ(line["room"], "Evening");

  // A world whose settings live in memory keeps the lines in memory.
  World memory;
  Messaging& inMemory = Messaging::of(memory);
  inMemory.setAnalyticsCollectionEnabled(true);
  inMemory.setAnalyticsConsent(true);
  inMemory.logEvent("ad_shown");
  ASSERT_EQ(inMemory.collected().size(), 1u);
}

TEST_F(MessagingKit, MessagingInitLogsTheTokenAndMessagesAndSwitchesCollectionOn) {
  auto w = start();
  World::Scope scope(*w);
  LogCapture log(w->log());
  MessagingInit& init = w->createObject("Messaging").addComponent<MessagingInit>();
  Messaging& kit = Messaging::of(*w);
  w->step(0.02);
  EXPECT_FALSE(kit.analyticsCollectionEnabled()) << "the check answers in a later frame";
  w->step(0.02);
  EXPECT_TRUE(kit.analyticsCollectionEnabled());
  EXPECT_EQ(log.count("Received Registration Token: " + kit.token()), 1);
  kit.deliver({"room service", "Fireworks at nine"});
  w->step(0.02);
  EXPECT_EQ(log.count("Received a new message from: room service"), 1);
  w->destroy(init.object());
  w->step(0.02);
  kit.deliver({"room service", "again"});
  w->step(0.02);
  EXPECT_EQ(log.count("Received a new message from: room service"), 1) << "nobody listens any more";
  for (const LogLine& l : log.lines()) EXPECT_EQ(l.level, LogLevel::Info) << l.text;
}

TEST_F(MessagingKit, AFolderThatCannotBeWrittenIsAnErrorLineNamingTheStatus) {
  // A file where the settings folder's parent should be.
  std::ofstream(folder) << "not a folder";
  auto store = std::make_shared<SettingsStore>(folder / "inner");
  World w(WorldOptions{.settings = store});
  World::Scope scope(w);
  LogCapture log(w.log());
  w.createObject("Messaging").addComponent<MessagingInit>();
  w.step(0.02);
  w.step(0.02);
  EXPECT_TRUE(log.contains("UnavailableStorage"));
  EXPECT_FALSE(log.contains("Received Registration Token"));
  EXPECT_TRUE(Messaging::of(w).analyticsCollectionEnabled());
  std::filesystem::remove(folder);
}

}  // namespace
}  // namespace fw
