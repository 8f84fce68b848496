#include "game/ads/MainGameScript.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "packages/ads/Ads.h"

namespace fw {

void MainGameScript::describe(TypeBuilder<MainGameScript>& t) {
  t.field("GDPRPopup", &MainGameScript::GDPRPopup)
      .field("interstitialButton", &MainGameScript::interstitialButton)
      .field("rewardedButton", &MainGameScript::rewardedButton)
      .field("coinText", &MainGameScript::coinText)
      .handler("InterstitialButtonPressed", &MainGameScript::InterstitialButtonPressed)
      .handler("ShowRewardedVideo", &MainGameScript::ShowRewardedVideo)
      .handler("VideoComplete", &MainGameScript::VideoComplete)
      .handler("ShowSmartBanner", &MainGameScript::ShowSmartBanner)
      .handler("ShowBanner", &MainGameScript::ShowBanner)
      .handler("HideBanner", &MainGameScript::HideBanner);
}
FW_REGISTER_TYPE(MainGameScript);

void MainGameScript::onFirstFrame() {
  Ads& ads = Ads::of(world());
  if (ads.consentWasSet()) {
    ads.initialize();
    GDPRPopup->setActive(false);
  } else {
    GDPRPopup->setActive(true);
  }
}

void MainGameScript::onFrame() {
  const Ads& ads = Ads::of(world());
  interstitialButton->setInteractable(ads.isInterstitialAvailable());
  rewardedButton->setInteractable(ads.isRewardedVideoAvailable());
}

void MainGameScript::InterstitialButtonPressed() { Ads::of(world()).showInterstitial(); }

void MainGameScript::ShowRewardedVideo() {
  Ref<MainGameScript> self(*this);
  Ads::of(world()).showRewardedVideo([self](bool completed) {
    if (MainGameScript* s = self.get()) s->VideoComplete(completed);
  });
}

void MainGameScript::VideoComplete(bool completed) {
  if (!completed) return;
  coins += 1000;
  coinText->setText("Coins: " + std::to_string(coins));
}

void MainGameScript::ShowSmartBanner() { Ads::of(world()).showBanner(BannerPosition::Bottom, BannerType::SmartBanner); }

void MainGameScript::ShowBanner() { Ads::of(world()).showBanner(BannerPosition::Bottom, BannerType::Banner); }

void MainGameScript::HideBanner() { Ads::of(world()).hideBanner(); }

}  // namespace fw
