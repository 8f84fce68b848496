#include "packages/ads/Ads.h"

#include <utility>

#include "engine/core/EventTrace.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "packages/ads/HouseAds.h"
#include "packages/messaging/Messaging.h"

namespace fw {

const char* adKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
  }
  return "?";
}

const char* adWhatName(AdWhat what) {
  switch (what) {
    case AdWhat::Shown: return "shown";
    case AdWhat::Closed: return "closed";
    case AdWhat::Completed: return "completed";
    case AdWhat::Skipped: return "skipped";
  }
  return "?";
}

Ads::Ads(World& world) : world_(world) {}
Ads::~Ads() = default;

Ads& Ads::of(World& world) { return world.system<Ads>(); }

// ---------------------------------------------------------------- consent

std::optional<bool> Ads::userConsent() {
  SettingsStore& settings = world_.settings();
  if (!settings.hasKey(kConsentKey)) return std::nullopt;
  const int stored = settings.getInt(kConsentKey, -1);
  if (stored == 0 || stored == 1) {
    const bool yes = stored == 1;
    Messaging::of(world_).setAnalyticsConsent(yes);
    return yes;
  }
  // Half-written or edited by hand: no answer, so the player is asked again.
  if (!warnedUnreadable_) {
    warnedUnreadable_ = true;
    world_.log().warning("ads: the stored consent answer cannot be read; the player is asked again");
  }
  settings.deleteKey(kConsentKey);
  return std::nullopt;
}

bool Ads::consentWasSet() { return userConsent().has_value(); }

void Ads::setUserConsent(bool accept) {
  world_.settings().setInt(kConsentKey, accept ? 1 : 0);
  world_.settings().save();
  Messaging::of(world_).setAnalyticsConsent(accept);
  // What was loaded ahead was chosen under the old answer.
  if (initialized_) {
    loadInterstitial_ = true;
    loadRewarded_ = true;
  }
}

// ---------------------------------------------------------------- start

void Ads::install(std::unique_ptr<AdNetwork> network) {
  if (initialized_) {
    world_.log().warning("ads: a network installed after the start is not used");
    return;
  }
  network_ = std::move(network);
}

void Ads::initialize() {
  if (initialized_) return;
  initialized_ = true;
  if (!network_) network_ = std::make_unique<HouseAds>();
  network_->start(world_,
                  [this](AdKind kind, AdWhat what, const std::string& creative) { report(kind, what, creative); });
  loadInterstitial_ = loadRewarded_ = true;
}

AdRequest Ads::request() const {
  AdRequest r;
  // The stored answer, read as userConsent reads it (without its warning).
  const SettingsStore& settings = world_.settings();
  r.personalised = settings.hasKey(kConsentKey) && settings.getInt(kConsentKey, -1) == 1;
  r.scene = world_.sceneName();
  return r;
}

void Ads::dispatch(World&) {
  if (!network_ || !initialized_) return;
  if (loadInterstitial_) network_->load(AdKind::Interstitial, request());
  if (loadRewarded_) network_->load(AdKind::Rewarded, request());
  loadInterstitial_ = loadRewarded_ = false;
  network_->update();
}

// ---------------------------------------------------------------- adverts

bool Ads::isInterstitialAvailable() const {
  if (!initialized_ || covering_ || !network_->ready(AdKind::Interstitial)) return false;
  return !lastInterstitial_ || world_.time().unscaledTime() - *lastInterstitial_ >= spacing_;
}

bool Ads::isRewardedVideoAvailable() const { return initialized_ && !covering_ && network_->ready(AdKind::Rewarded); }

bool Ads::refuse(AdKind kind, const char* reason) {
  traceAd(kind, AdWhat::Skipped, "", reason);
  return false;
}

void Ads::showInterstitial(std::function<void()> closed) {
  ++interstitialRequests_;
  const AdKind kind = AdKind::Interstitial;
  if (!initialized_) return (void)refuse(kind, "not_initialised");
  if (covering_) return (void)refuse(kind, "advert_shown");
  if (lastInterstitial_ && world_.time().unscaledTime() - *lastInterstitial_ < spacing_)
    return (void)refuse(kind, "too_soon");
  if (!network_->ready(kind) || !network_->show(kind)) return (void)refuse(kind, "not_ready");
  closed_ = std::move(closed);
}

void Ads::showRewardedVideo(std::function<void(bool)> done) {
  const AdKind kind = AdKind::Rewarded;
  if (!initialized_) return (void)refuse(kind, "not_initialised");
  if (covering_) return (void)refuse(kind, "advert_shown");
  if (!network_->ready(kind) || !network_->show(kind)) return (void)refuse(kind, "not_ready");
  rewardDone_ = std::move(done);
  rewardCompleted_ = false;
}

void Ads::showBanner(BannerPosition position, BannerType type) {
  if (!initialized_) return (void)refuse(AdKind::Banner, "not_initialised");
  network_->showBanner(position, type, request());
}

void Ads::hideBanner() {
  if (network_ && bannerShown_) network_->hideBanner();
}

void Ads::report(AdKind kind, AdWhat what, const std::string& creative) {
  traceAd(kind, what, creative);
  switch (kind) {
    case AdKind::Interstitial:
      if (what == AdWhat::Shown) {
        covering_ = true;
        lastInterstitial_ = world_.time().unscaledTime();
        Messaging::of(world_).logEvent("ad_shown", {{"kind", "interstitial"}, {"creative", creative}});
      } else if (what == AdWhat::Closed) {
        covering_ = false;
        loadInterstitial_ = true;
        if (auto closed = std::exchange(closed_, {})) closed();
      }
      break;
    case AdKind::Rewarded:
      if (what == AdWhat::Shown) {
        covering_ = true;
        Messaging::of(world_).logEvent("ad_shown", {{"kind", "rewarded"}, {"creative", creative}});
      } else if (what == AdWhat::Completed) {
        rewardCompleted_ = true;
        if (auto done = std::exchange(rewardDone_, {})) done(true);
      } else {
        covering_ = false;
        loadRewarded_ = true;
        if (auto done = std::exchange(rewardDone_, {})) done(rewardCompleted_);
      }
      break;
    case AdKind::Banner:
      bannerShown_ = what == AdWhat::Shown;
      if (what == AdWhat::Shown)
        Messaging::of(world_).logEvent("ad_shown", {{"kind", "banner"}, {"creative", creative}});
      break;
  }
}

void Ads::traceAd(AdKind kind, AdWhat what, const std::string& creative, const char* reason) {
  EventTrace& trace = world_.trace();
  if (!trace.enabled()) return;
  EventTrace::Fields f{{"kind", adKindName(kind)}, {"what", adWhatName(what)}};
  if (network_) f["network"] = network_->name();
  if (!creative.empty()) f["creative"] = creative;
  f["personalised"] = request().personalised;
  if (reason) f["reason"] = reason;
  trace.emit("ad", std::move(f));
}

}  // namespace fw
