/*
 * The ads mediation: the one place the game asks for adverts (one per
 * world). It keeps the player's consent answer in the stored settings,
 * starts the network once initialised, keeps an interstitial and a rewarded
 * video loading ahead, holds interstitials at least a set time apart and
 * traces every advert as an "ad" event.
 *
 *   Ads& ads = Ads::of(world());
 *   if (ads.consentWasSet()) ads.initialize();
 *   ads.setUserConsent(true);                          // the consent dialog
 *   ads.showInterstitial();                            // no closed action
 *   if (ads.isRewardedVideoAvailable())
 *     ads.showRewardedVideo([](bool completed) { ... });
 *   ads.showBanner(BannerPosition::Bottom, BannerType::SmartBanner);
 *   ads.hideBanner();
 *
 * Until initialise nothing loads and nothing is shown. Adverts are
 * personalised only while the stored answer says yes; a stored answer that
 * cannot be read counts as none (the question is asked again), never as a
 * yes. The answer also switches the analytics kit's consent.
 *
 * Callbacks run on the main thread in a later frame than the show call:
 * the closed action once the interstitial has gone; the completion action
 * once, with true when the video ran to its end and false when it was left
 * before. A request that cannot be served (not initialised, nothing ready,
 * an advert already up, an interstitial too soon after the last) is
 * dropped: its action is never called, and the trace says why.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/WorldSystem.h"
#include "packages/ads/AdNetwork.h"
#include "packages/ads/AdTypes.h"

namespace fw {

class Ads : public WorldSystem {
 public:
  static constexpr const char* kConsentKey = "adsConsent";
  static constexpr double kDefaultInterstitialSpacing = 30;

  explicit Ads(World& world);
  ~Ads() override;
  static Ads& of(World& world);

  // --- Consent ---
  // Whether a readable answer is stored.
  bool consentWasSet();
  // The stored answer; none when there is none or it cannot be read.
  std::optional<bool> userConsent();
  void setUserConsent(bool accept);

  // --- Start ---
  // Replaces the network (a phone's SDK, a test's); before initialize.
  void install(std::unique_ptr<AdNetwork> network);
  // Starts the network (house ads unless one is installed) and loading;
  // later calls do nothing.
  void initialize();
  bool initialized() const { return initialized_; }

  // --- Interstitials ---
  bool isInterstitialAvailable() const;
  void showInterstitial(std::function<void()> closed = {});
  // Seconds (unscaled) from one interstitial's start to the next one's.
  void setInterstitialSpacing(double seconds) { spacing_ = seconds; }
  int interstitialRequests() const { return interstitialRequests_; }

  // --- Rewarded videos ---
  bool isRewardedVideoAvailable() const;
  void showRewardedVideo(std::function<void(bool completed)> done);

  // --- Banner ---
  void showBanner(BannerPosition position, BannerType type);
  void hideBanner();
  bool bannerShown() const { return bannerShown_; }

  // An interstitial or a rewarded video is on the screen.
  bool covering() const { return covering_; }

  void dispatch(World& world) override;

 private:
  AdRequest request() const;
  void report(AdKind kind, AdWhat what, const std::string& creative);
  void traceAd(AdKind kind, AdWhat what, const std::string& creative, const char* reason = nullptr);
  bool refuse(AdKind kind, const char* reason);

  World& world_;
  std::unique_ptr<AdNetwork> network_;
  bool initialized_ = false;
  bool warnedUnreadable_ = false;
  bool covering_ = false;
  bool bannerShown_ = false;
  double spacing_ = kDefaultInterstitialSpacing;
  std::optional<double> lastInterstitial_;
  int interstitialRequests_ = 0;
  std::function<void()> closed_;
  std::function<void(bool)> rewardDone_;
  bool rewardCompleted_ = false;
  bool loadInterstitial_ = false;
  bool loadRewarded_ = false;
};

}  // namespace fw
