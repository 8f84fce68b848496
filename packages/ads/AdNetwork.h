/*
 * An ad network behind the mediation (Ads): it fetches adverts, says when
 * one is ready and puts it on the screen. The mediation asks for one advert
 * of a kind at a time, shows it only once the network says it is ready, and
 * hears back through the report function what the player saw; it alone
 * traces, counts and calls the game back, so a network only reports.
 *
 * This is the seam for a real network on phones: a class that wraps the
 * platform's advertising SDK implements these calls (load → the SDK's load
 * with the request's personalisation flag, ready → its loaded state, show →
 * its show, the SDK's closed / rewarded / failed callbacks → report, posted
 * to the main thread) and is installed with Ads::install before the first
 * initialise. HouseAds, our own network of promotional creatives, is the one
 * used when none is installed.
 *
 * Report rules: an interstitial reports Shown, then Closed. A rewarded video
 * reports Shown, then Completed once it has run to its end and Closed when
 * the player leaves it, or Skipped when it is left before its end. A banner
 * reports Shown, and Closed when hidden. Reports come on the main thread,
 * never inside the call that showed the advert.
 */
#pragma once

#include <functional>
#include <string>

#include "packages/ads/AdTypes.h"

namespace fw {

class World;

class AdNetwork {
 public:
  using Report = std::function<void(AdKind kind, AdWhat what, const std::string& creative)>;

  virtual ~AdNetwork() = default;
  virtual std::string name() const = 0;

  // Once, before anything else: the world it shows in and where to report.
  virtual void start(World& world, Report report) = 0;
  // Starts fetching an advert of the kind (interstitial or rewarded); a
  // later ready() says when it has come.
  virtual void load(AdKind kind, const AdRequest& request) = 0;
  virtual bool ready(AdKind kind) const = 0;
  // Puts the ready advert of the kind on the screen; false when none is.
  virtual bool show(AdKind kind) = 0;
  virtual void showBanner(BannerPosition position, BannerType type, const AdRequest& request) = 0;
  virtual void hideBanner() = 0;
  // Once a frame on the main thread (the frame's service phase).
  virtual void update() {}
};

}  // namespace fw
