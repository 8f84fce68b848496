// The ads mediation over house ads: nothing before initialise, readiness
// after the loading step, the interstitial's close delay and cap, rewarded
// videos left early or watched to the end, the stored consent answer, touches
// on a shown advert, and where the banner goes.
#include <algorithm>

#include "AdsFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"
#include "packages/ads/AdBanner.h"
#include "packages/ads/AdOverlay.h"
#include "packages/ads/BannerLayout.h"
#include "packages/messaging/Messaging.h"

namespace fw::testing {
namespace {

using Events = std::vector<std::string>;

class AdsTest : public AdsFixture {
 protected:
  void ready() {
    World::Scope scope(*world_);
    installHouseAds();
    ads().initialize();
    ASSERT_TRUE(stepUntil([&] { return ads().isInterstitialAvailable() && ads().isRewardedVideoAvailable(); }))
        << "the house adverts never became ready";
  }
  AdOverlay* overlay() { return world_->findFirst<AdOverlay>(); }
};

TEST_F(AdsTest, BeforeInitialiseNothingLoadsOrShowsAndEveryRequestIsDroppedWithItsReason) {
  World::Scope scope(*world_);
  int closed = 0, done = 0;
  ads().showInterstitial([&] { ++closed; });
  ads().showRewardedVideo([&](bool) { ++done; });
  ads().showBanner(BannerPosition::Bottom, BannerType::Banner);
  step(1);
  EXPECT_FALSE(ads().isInterstitialAvailable());
  EXPECT_FALSE(ads().isRewardedVideoAvailable());
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(closed + done, 0);
  EXPECT_EQ(adEvents(), (Events{"interstitial skipped not_initialised", "rewarded skipped not_initialised",
                                "banner skipped not_initialised"}));
  EXPECT_EQ(ads().interstitialRequests(), 1);
}

TEST_F(AdsTest, AdvertsAreReadyOnlyAfterTheirPicturesHaveLoaded) {
  World::Scope scope(*world_);
  installHouseAds();
  ads().initialize();
  EXPECT_FALSE(ads().isInterstitialAvailable());
  step();
  EXPECT_FALSE(ads().isRewardedVideoAvailable()) << "the video's frames take a frame each";
  EXPECT_TRUE(stepUntil([&] { return ads().isRewardedVideoAvailable(); }, 2));
  EXPECT_TRUE(ads().isInterstitialAvailable());
}

TEST_F(AdsTest, AnInterstitialCoversTheScreenClosesOnlyAfterItsDelayAndCallsItsActionOnce) {
  ready();
  World::Scope scope(*world_);
  int closed = 0;
  ads().showInterstitial([&] { ++closed; });
  step();
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(ads().covering());
  EXPECT_TRUE(world_->system<UiSystem>().modalShown());
  EXPECT_FALSE(ads().isInterstitialAvailable()) << "one advert at a time";
  EXPECT_EQ(find("AdClose"), nullptr) << "not closable at once";
  overlay()->close();
  step();
  EXPECT_NE(overlay(), nullptr) << "a close before the delay is ignored";
  step(0.6);
  click("AdClose");
  step();
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(ads().covering());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(adEvents(), (Events{"interstitial shown", "interstitial closed"}));
}

TEST_F(AdsTest, InterstitialsAreHeldTheSetTimeApart) {
  ready();
  World::Scope scope(*world_);
  ads().setInterstitialSpacing(10);
  ads().showInterstitial();
  step(0.7);
  click("AdClose");
  step(0.5);
  EXPECT_FALSE(ads().isInterstitialAvailable());
  ads().showInterstitial();
  step();
  EXPECT_EQ(overlay(), nullptr);
  step(10);
  EXPECT_TRUE(ads().isInterstitialAvailable());
  ads().showInterstitial();
  step();
  EXPECT_NE(overlay(), nullptr);
  EXPECT_EQ(adEvents(), (Events{"interstitial shown", "interstitial closed", "interstitial skipped too_soon",
                                "interstitial shown"}));
}

TEST_F(AdsTest, ARewardedVideoLeftEarlyAnswersFalseOnceAndOneWatchedToTheEndAnswersTrueOnce) {
  ready();
  World::Scope scope(*world_);
  std::vector<bool> answers;
  ads().showRewardedVideo([&](bool c) { answers.push_back(c); });
  step(0.5);
  click("AdClose");
  step();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(ads().covering());

  ASSERT_TRUE(stepUntil([&] { return ads().isRewardedVideoAvailable(); }));
  answers.clear();
  ads().showRewardedVideo([&](bool c) { answers.push_back(c); });
  step(1.2);
  EXPECT_EQ(answers, std::vector<bool>{true}) << "answered when the video ends";
  EXPECT_TRUE(ads().covering()) << "the player still has to leave it";
  click("AdClose");
  step();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(adEvents(),
            (Events{"rewarded shown", "rewarded skipped", "rewarded shown", "rewarded completed", "rewarded closed"}));
}

TEST_F(AdsTest, ATouchOnAShownAdvertReachesNoHudButtonAndNoLookPad) {
  World::Scope scope(*world_);
  SceneObject& hud = makeScreenCanvas(*world_, "Hud", 0, false);
  SceneObject& jump = makeElement(hud, "Jump", {0.85f, 0.4f}, {0.95f, 0.55f});
  addImage(jump, Color::white());
  jump.addComponent<bl_MobileButton>().ButtonName = "Jump";
  jump.setActive(false);  // registers under its name when switched on
  jump.setActive(true);
  step();
  const Vec2 at = RectTransform::of(jump).worldRect().center();
  auto& input = world_->system<InputSystem>();
  const auto touch = [&](TouchAction a) {
    input.injectTouch(1, at, a);
    step();
  };
  // Without an advert the touch presses the button.
  touch(TouchAction::Down);
  EXPECT_TRUE(bl_MobileInput::GetButton("Jump"));
  touch(TouchAction::Up);
  EXPECT_TRUE(bl_MobileInput::GetButtonUp("Jump"));
  ASSERT_FALSE(bl_MobileInput::GetButton("Jump"));

  ready();
  ads().showInterstitial();
  step();
  ASSERT_TRUE(ads().covering());
  touch(TouchAction::Down);
  EXPECT_FALSE(bl_MobileInput::GetButton("Jump"));
  EXPECT_EQ(bl_MobileInput::GetUsableTouch(), -1) << "the look pad must not see the finger either";
  input.injectTouch(1, at + Vec2(-40, 0), TouchAction::Move);
  step();
  EXPECT_FALSE(bl_MobileInput::GetButton("Jump"));
  touch(TouchAction::Up);
  EXPECT_FALSE(bl_MobileInput::GetButtonUp("Jump"));
}

TEST_F(AdsTest, AStoredAnswerThatCannotBeReadCountsAsNoneAndIsAskedAgain) {
  struct Case {
    const char* what;
    std::function<void(SettingsStore&)> store;
    std::optional<bool> answer;
  };
  const std::vector<Case> cases = {
      {"nothing stored", [](SettingsStore&) {}, std::nullopt},
      {"yes", [](SettingsStore& s) { s.setInt(Ads::kConsentKey, 1); }, true},
      {"no", [](SettingsStore& s) { s.setInt(Ads::kConsentKey, 0); }, false},
      {"out of range", [](SettingsStore& s) { s.setInt(Ads::kConsentKey, 7); }, std::nullopt},
      {"a string", [](SettingsStore& s) { s.setString(Ads::kConsentKey, "yes"); }, std::nullopt},
      {"a float", [](SettingsStore& s) { s.setFloat(Ads::kConsentKey, 1.0f); }, std::nullopt},
  };
  for (const Case& c : cases) {
    settings_->deleteAll();
    c.store(*settings_);
    start();
    World::Scope scope(*world_);
    EXPECT_EQ(ads().userConsent(), c.answer) << c.what;
    EXPECT_EQ(ads().consentWasSet(), c.answer.has_value()) << c.what;
    EXPECT_EQ(Messaging::of(*world_).analyticsConsent(), c.answer) << c.what << ": the analytics follow the answer";
    const bool unreadable = settings_->hasKey(Ads::kConsentKey) != c.answer.has_value();
    EXPECT_FALSE(unreadable) << c.what << ": an unreadable answer is dropped";
  }
}

TEST_F(AdsTest, AdvertsArePersonalisedOnlyWithAYes) {
  for (const bool yes : {true, false}) {
    settings_->deleteAll();
    start();
    World::Scope scope(*world_);
    ads().setUserConsent(yes);
    ready();
    ads().showInterstitial();
    step();
    ASSERT_FALSE(adLines_.empty());
    EXPECT_EQ(adLines_.back()["personalised"], yes);
  }
}

TEST(BannerPlacement, TheStripLeavesEveryControlFree) {
  const Vec2 screen{1280, 720};
  struct Case {
    const char* what;
    Vec2 wanted;
    std::vector<Rect> controls;
    std::optional<Rect> expected;
  };
  const std::vector<Case> cases = {
      {"nothing in the way: centred", {320, 50}, {}, Rect{480, 0, 320, 50}},
      {"full width", {1280, 50}, {}, Rect{0, 0, 1280, 50}},
      {"a button in the middle: the wider side", {1280, 50}, {{700, 20, 90, 90}}, Rect{0, 0, 700, 50}},
      {"a standard banner beside it, as near the middle as it fits",
       {320, 50},
       {{600, 0, 100, 60}},
       Rect{280, 0, 320, 50}},
      {"a row of controls along the edge: above them", {320, 50}, {{0, 0, 1280, 80}}, Rect{480, 81, 320, 50}},
      {"controls everywhere on the lower half: nowhere", {320, 50}, {{0, 0, 1280, 400}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = placeBanner(screen, c.wanted, 320, BannerPosition::Bottom, c.controls);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) EXPECT_EQ(*got, *c.expected) << c.what << ": " << got->x << " " << got->y << " " << got->width;
  }
  const auto top = placeBanner(screen, {320, 50}, 320, BannerPosition::Top, {});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->y, 670);
}

TEST_F(AdsTest, TheBannerOnScreenCoversNoButtonAndGoesWhenHidden) {
  World::Scope scope(*world_);
  SceneObject& hud = makeScreenCanvas(*world_, "Hud", 0, false);
  SceneObject& reload = makeElement(hud, "Reload", {0.55f, 0.0f}, {0.65f, 0.15f});
  addImage(reload, Color::white());
  reload.addComponent<Button>();
  ready();
  ads().showBanner(BannerPosition::Bottom, BannerType::SmartBanner);
  step();
  const AdBanner* banner = world_->findFirst<AdBanner>();
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(banner->placed());
  const Rect b = *banner->placed();
  const Rect r = RectTransform::of(reload).worldRect();
  EXPECT_TRUE(b.x + b.width <= r.x || r.x + r.width <= b.x || b.y >= r.y + r.height) << "the banner covers Reload";
  EXPECT_GE(b.width, 320);
  EXPECT_TRUE(ads().bannerShown());

  // A panel that comes later with a button where the strip is: it moves.
  SceneObject& panel = makeScreenCanvas(*world_, "Later", 5, false);
  SceneObject& later = makeElement(panel, "LaterButton", {0.0f, 0.0f}, {0.2f, 0.12f});
  addImage(later, Color::white());
  later.addComponent<Button>();
  step(2 * kFrame);  // a new canvas is laid out in the frame after it came
  ASSERT_TRUE(banner->placed());
  const Rect moved = *banner->placed();
  const Rect l = RectTransform::of(later).worldRect();
  EXPECT_TRUE(moved.x >= l.x + l.width || moved.y >= l.y + l.height)
      << "the banner covers the later button: " << moved.x << "," << moved.y << " " << moved.width << " vs " << l.x
      << "," << l.y << " " << l.width << "x" << l.height;
  ads().hideBanner();
  step();
  EXPECT_EQ(world_->findFirst<AdBanner>(), nullptr);
  EXPECT_EQ(adEvents(), (Events{"banner shown", "banner closed"}));
}

}  // namespace
}  // namespace fw::testing
