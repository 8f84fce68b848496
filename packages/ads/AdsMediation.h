/*
 * What an ads mediation package implements for the game: the operations the
 * game's menus call. The ads package subclasses it and installs itself with
 * Ads::install; until one is installed, Ads answers with no adverts.
 *
 *   class NetworkAds : public AdsMediation {
 *     void showInterstitial(std::function<void()> closed) override { ... }
 *   };
 *   Ads::of(world).install(std::make_unique<NetworkAds>());
 */
#pragma once

#include <functional>

namespace fw {

class AdsMediation {
 public:
  virtual ~AdsMediation() = default;
  // Shows a full-screen advert if one is ready; `closed` (may be empty) runs
  // on the main thread once it has been closed.
  virtual void showInterstitial(std::function<void()> closed) = 0;
};

}  // namespace fw
