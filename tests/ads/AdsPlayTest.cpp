// The adverts played in the village through the real input path: scenario
// steps click the game panels' reward menu and advert panel, fingers land on
// the shown adverts, and the trace and the shop say what came of it.
#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "game/meteors/DelayToko.h"
#include "game/player/Controller.h"
#include "packages/ads/Ads.h"
#include "tests/autoplay/AutoplayWorld.h"

namespace fw {
namespace {

std::vector<std::string> adEvents(const AutoplayWorld& w) {
  std::vector<std::string> out;
  for (const auto& l : w.events("ad")) out.push_back(l["kind"].get<std::string>() + " " + l["what"].get<std::string>());
  return out;
}

std::vector<int> shopCounts(World& world) {
  std::vector<int> out;
  for (const DelayToko* d : world.findAll<DelayToko>())
    if (d->object().name() == "Tombol") out.push_back(d->CountDownTime);
  return out;
}

std::string problems(const AutoplayWorld& w) {
  std::string all;
  for (const LogLine& l : w.logs->lines())
    if (l.level != LogLevel::Info) all += l.text + "\n";
  return all;
}

// Looks (a drag over the look area) and jumps (a finger where Jump is) that
// land on an advert; the steps themselves succeed, the game sees nothing.
const char* kFingersOnTheAdvert = R"(
  {"at": %A, "do": "drag", "from": [700, 400], "to": [940, 430], "over": 0.3},
  {"at": %B, "do": "drag", "from": [1160, 355], "to": [1160, 355]})";

std::string fingersAt(double a) {
  std::string s = kFingersOnTheAdvert;
  s.replace(s.find("%A"), 2, std::to_string(a));
  s.replace(s.find("%B"), 2, std::to_string(a + 0.5));
  return s;
}

TEST(AdsPlay, TheRewardMenusVideoLeftEarlyGrantsNothingWatchedToTheEndSetsThe27ShopCountsTo3) {
  AutoplayWorld w;
  w.world->settings().setInt(Ads::kConsentKey, 1);
  const std::string scenario = "[" + std::string(R"(
    {"at": 1.0, "do": "click", "widget": "RewardButton"},
    {"at": 1.3, "do": "click", "widget": "Watch"},)") +
                               fingersAt(1.6) + "," + R"(
    {"at": 3.0, "do": "click", "widget": "AdClose"},
    {"at": 3.6, "do": "click", "widget": "Watch"},
    {"at": 12.0, "do": "click", "widget": "AdClose"}
  ])";
  w.play(scenario);
  w.seconds(1.5);
  Controller* player = w.world->findFirst<Controller>();
  ASSERT_NE(player, nullptr);
  const Quat facing = player->transform().rotation();
  const float height = player->transform().position().y;
  const std::vector<int> before = shopCounts(*w.world);
  ASSERT_EQ(before.size(), 27u);
  ASSERT_NE(before, std::vector<int>(27, 3));

  w.seconds(1.4);  // the fingers on the video
  EXPECT_EQ(player->transform().rotation(), facing) << "a drag on the advert turned the view";
  EXPECT_NEAR(player->transform().position().y, height, 0.01) << "a finger on the advert made the player jump";
  w.seconds(0.3);  // left early
  EXPECT_EQ(shopCounts(*w.world), before);
  const auto menu = [&] { return w.world->findByName("Reward")->getComponent<CanvasGroup>(); };
  EXPECT_TRUE(menu()->isShown());

  w.seconds(9);  // the second video, to its end and closed
  EXPECT_EQ(shopCounts(*w.world), std::vector<int>(27, 3));
  EXPECT_FALSE(menu()->isShown());
  EXPECT_FALSE(w.world->findByName("RewardButton")->getComponent<CanvasGroup>()->isShown());
  EXPECT_EQ(adEvents(w), (std::vector<std::string>{"rewarded shown", "rewarded skipped", "rewarded shown",
                                                   "rewarded completed", "rewarded closed"}));
  for (const auto& step : w.events("step")) EXPECT_EQ(step["ok"], true) << step.dump();
  EXPECT_EQ(problems(w), "");
}

TEST(AdsPlay, TheAdvertPanelsInterstitialTakesTheTouchesUntilClosedAndItsBannerLeavesTheHudFree) {
  AutoplayWorld w;
  w.world->settings().setInt(Ads::kConsentKey, 0);
  const std::string scenario = "[" + std::string(R"(
    {"at": 1.0, "do": "click", "widget": "AdsButton"},
    {"at": 1.3, "do": "click", "widget": "Interstitial"},)") +
                               fingersAt(1.6) + "," + R"(
    {"at": 4.6, "do": "click", "widget": "AdClose"},
    {"at": 5.0, "do": "click", "widget": "Banner"},
    {"at": 5.3, "do": "click", "widget": "IklanClose"},
    {"at": 5.6, "do": "tap", "button": "Reload"},
    {"at": 5.8, "do": "tap", "button": "Gas"}
  ])";
  w.play(scenario);
  w.seconds(1.5);
  Controller* player = w.world->findFirst<Controller>();
  ASSERT_NE(player, nullptr);
  const Quat facing = player->transform().rotation();
  w.seconds(1.4);
  EXPECT_EQ(player->transform().rotation(), facing) << "a drag on the advert turned the view";
  w.seconds(3.5);
  EXPECT_EQ(adEvents(w), (std::vector<std::string>{"interstitial shown", "interstitial closed", "banner shown"}));
  for (const auto& l : w.events("ad")) EXPECT_EQ(l["personalised"], false) << "the player declined";
  // The taps on Reload and Gas beside the banner reached their buttons.
  for (const auto& step : w.events("step")) EXPECT_EQ(step["ok"], true) << step.dump();
  EXPECT_EQ(problems(w), "");
}

}  // namespace
}  // namespace fw
