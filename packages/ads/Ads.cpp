#include "packages/ads/Ads.h"

#include "engine/core/World.h"
#include "packages/messaging/Messaging.h"

namespace fw {

Ads& Ads::of(World& world) { return world.system<Ads>(); }

void Ads::showInterstitial(std::function<void()> closed) {
  ++interstitialRequests_;
  if (mediation_) {
    Messaging::of(world_).logEvent("ad_shown", {{"kind", "interstitial"}});
    mediation_->showInterstitial(std::move(closed));
    return;
  }
  if (!toldNoPackage_) {
    toldNoPackage_ = true;
    world_.log().info("ads: no ads package installed; interstitials are not shown");
  }
}

}  // namespace fw
