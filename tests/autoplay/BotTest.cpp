// The bot in the village, offline: it picks up, throws, lights and sees the
// burst on its own, without errors, and one seed plays the same way twice.
#include <gtest/gtest.h>

#include <set>

#include "game/autoplay/AutoplayBot.h"
#include "tests/autoplay/AutoplayWorld.h"

namespace fw {
namespace {

// What a bot's minute shows in the trace.
struct BotRun {
  std::vector<std::string> story;  // "frame activity target" and "frame rpc method"
  std::set<std::string> activities;
  int pickUps = 0, thrown = 0, bursts = 0;
  std::vector<std::string> errors;
};

BotRun runBot(uint64_t seed, double seconds) {
  AutoplayWorld w(seed);
  w.world->system<AutoplayBot>().start(seed);
  startOfflineRoom(*w.world);
  w.world->loadScene("SampleScene");
  w.seconds(seconds);
  BotRun r;
  for (const auto& line : w.trace) {
    const std::string ev = line.value("ev", "");
    const std::string frame = std::to_string(line.value("frame", 0));
    if (ev == "bot") {
      r.story.push_back(frame + " " + line.value("activity", "") + " " + line.value("target", ""));
      r.activities.insert(line.value("activity", ""));
    } else if (ev == "rpc_sent") {
      r.story.push_back(frame + " rpc " + line.value("method", ""));
      r.pickUps += line.value("method", "") == "PickUp";
    } else if (ev == "created" && !line.contains("net")) {
      r.thrown += line.value("name", "") == "petasandefaultVariant(Clone)";
      r.bursts += line.value("name", "") == "ExplosionPetasan(Clone)";
    }
  }
  r.errors = w.errors();
  return r;
}

TEST(Bot, PicksUpThrowsAndLightsOnItsOwnAndOneSeedPlaysTheSameWay) {
  const BotRun a = runBot(1, 40);
  EXPECT_GE(a.pickUps, 2) << "a firecracker item and the lighter";
  EXPECT_GE(a.thrown, 1);
  EXPECT_GE(a.bursts, 1) << "lit by the lighter's flame";
  for (const char* activity : {"fetch", "throw", "light", "retreat", "wander"})
    EXPECT_TRUE(a.activities.contains(activity)) << activity;
  EXPECT_TRUE(a.errors.empty()) << a.errors.front();

  const BotRun again = runBot(1, 40);
  EXPECT_EQ(again.story, a.story);
  const BotRun other = runBot(2, 40);
  EXPECT_NE(other.story, a.story);
}

}  // namespace
}  // namespace fw
