/*
 * The world's ads: where game code asks for adverts, whatever package (if
 * any) serves them.
 *
 *   Ads::of(world()).showInterstitial();   // no closed action
 *
 * Without an installed AdsMediation nothing is shown; the first request of
 * a run says so in one info line. Every request is counted, so tests can
 * see what was asked for.
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/core/WorldSystem.h"
#include "packages/ads/AdsMediation.h"

namespace fw {

class Ads : public WorldSystem {
 public:
  explicit Ads(World& world) : world_(world) {}
  static Ads& of(World& world);

  void install(std::unique_ptr<AdsMediation> mediation) { mediation_ = std::move(mediation); }
  void showInterstitial(std::function<void()> closed = {});

  int interstitialRequests() const { return interstitialRequests_; }

 private:
  World& world_;
  std::unique_ptr<AdsMediation> mediation_;
  int interstitialRequests_ = 0;
  bool toldNoPackage_ = false;
};

}  // namespace fw
