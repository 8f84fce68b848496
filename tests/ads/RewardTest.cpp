// The reward of the shop: a rewarded video watched to the end through
// RewardAD sets the 27 shop countdowns to 3 and hides the reward menu and
// button for good; one left early grants nothing. And the game panels wire
// the 27 fields to the shop strip's buttons in their order.
#include "AdsFixture.h"
#include "engine/core/Content.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardAD.h"
#include "game/ads/adrewardw.h"
#include "game/meteors/DelayToko.h"

namespace fw::testing {
namespace {

class RewardTest : public AdsFixture {
 protected:
  RewardTest() {
    settings_->setInt(Ads::kConsentKey, 1);
    World::Scope scope(*world_);
    installHouseAds(0.1, 0.5);
    ads().initialize();
    SceneObject& panels = world_->createObject("Panels");
    menu_ = &world_->createObject("Reward", &panels).addComponent<CanvasGroup>();
    button_ = &world_->createObject("RewardButton", &panels).addComponent<CanvasGroup>();
    reward_ = &menu_->object().addComponent<adrewardw>();
    reward_->ShowRewardMenu = menu_;
    reward_->ButtonReward = button_;
    video_ = &menu_->object().addComponent<RewardAD>();
    for (int i = 0; i < adrewardw::kShopButtons; ++i) {
      SceneObject& b = world_->createObject("Tombol" + std::to_string(i), &panels);
      auto& countdown = b.addComponent<DelayToko>();
      countdown.CountDownTime = i % 2 ? 0 : 30;  // finished, or counting from far
      countdown.delay = 1;
      countdown.objectToActivate = world_->createObject("Hitung", &b).addComponent<CanvasGroup>();
      countdown.countDownDisplay = world_->createObject("Angka", &b).addComponent<Text>();
      *reward_->shopButtons()[size_t(i)] = countdown;
      buttons_.push_back(&countdown);
    }
    reward_->ShowCanvasRewardMenu();
    EXPECT_TRUE(stepUntil([&] { return ads().isRewardedVideoAvailable(); }));
  }
  std::vector<int> counts() const {
    std::vector<int> out;
    for (const DelayToko* d : buttons_) out.push_back(d->CountDownTime);
    return out;
  }
  void watch(double seconds) {
    {
      World::Scope scope(*world_);
      video_->ShowRewardedVideo();
    }
    step(seconds);
    click("AdClose");
    step();
  }

  CanvasGroup* menu_ = nullptr;
  CanvasGroup* button_ = nullptr;
  adrewardw* reward_ = nullptr;
  RewardAD* video_ = nullptr;
  std::vector<DelayToko*> buttons_;
};

TEST_F(RewardTest, AVideoLeftEarlyGrantsNothingAndLeavesTheMenuOpen) {
  const auto before = counts();
  watch(0.2);
  EXPECT_EQ(counts(), before);
  EXPECT_TRUE(menu_->isShown());
  EXPECT_TRUE(button_->isShown());
}

TEST_F(RewardTest, AVideoWatchedToTheEndSetsAll27CountsTo3AndHidesTheMenuAndTheButton) {
  watch(0.7);
  EXPECT_EQ(counts(), std::vector<int>(27, 3));
  EXPECT_FALSE(menu_->isShown());
  EXPECT_FALSE(button_->isShown());
  EXPECT_EQ(video_->rewardscript.get(), reward_) << "the granter found in the scene";
}

TEST_F(RewardTest, AFinishedButtonCountsDown321OnItsNextPressAfterTheReward) {
  watch(0.7);
  DelayToko& finished = *buttons_[1];
  World::Scope scope(*world_);
  finished.MulaiDelay();
  std::vector<std::string> shown;
  for (int i = 0; i < 4 * 60; ++i) {
    const std::string label = finished.countDownDisplay->text();
    if (finished.objectToActivate->isShown() && (shown.empty() || shown.back() != label)) shown.push_back(label);
    step();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_FALSE(finished.objectToActivate->isShown());
}

TEST_F(RewardTest, WithNoGranterInTheScenesAWatchedVideoChangesNothing) {
  {
    World::Scope scope(*world_);
    world_->destroy(*reward_);
  }
  step();
  const auto before = counts();
  watch(0.7);
  EXPECT_EQ(counts(), before);
}

TEST_F(RewardTest, TheVideoOutlivingItsButtonGrantsNothingAndDoesNotCrash) {
  {
    World::Scope scope(*world_);
    video_->ShowRewardedVideo();
    world_->destroy(*video_);
  }
  step(0.7);
  click("AdClose");
  step();
  EXPECT_NE(counts(), std::vector<int>(27, 3));
}

TEST(RewardContent, TheGamePanelsWireThe27ShopButtonsInTheStripsOrder) {
  World world(WorldOptions{.headless = true});
  World::Scope scope(world);
  world.log().setStderrEnabled(false);
  SceneObject& panels = world.instantiate("GamePanels");
  const adrewardw* reward = panels.getComponentInChildren<adrewardw>(true);
  ASSERT_NE(reward, nullptr);
  SceneObject* strip = nullptr;
  for (Transform* t : panels.transform().children())
    if (t->object().name() == "Shop")
      for (Transform* c : t->children())
        if (c->object().name() == "Strip") strip = &c->object();
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->transform().childCount(), 27);
  auto fields = const_cast<adrewardw*>(reward)->shopButtons();
  for (int i = 0; i < 27; ++i) {
    ASSERT_TRUE(*fields[size_t(i)]) << "field " << i << " unset";
    EXPECT_EQ(&(*fields[size_t(i)])->object().transform().parent()->object(), &strip->transform().child(i).object())
        << "field " << i;
  }
  EXPECT_TRUE(reward->ShowRewardMenu);
  EXPECT_TRUE(reward->ButtonReward);
}

}  // namespace
}  // namespace fw::testing
