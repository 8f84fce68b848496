/*
 * House ads: our own ad network, a small inventory of promotional creatives
 * for the game itself (the city map, playing with friends, the shop's
 * fireworks), made by tools/ads/make_ads.py into content/ads/ and listed in
 * content/ads/house_ads.json. A load picks a creative for the kind (the next
 * in turn, or while personalised the next whose audience holds the player's
 * scene) and decodes its pictures one a frame; it is ready when all are in.
 *
 * An interstitial covers the screen with the creative's picture and lines
 * and can be closed after `closableAfter` seconds. A rewarded video plays
 * the creative's frames with a countdown for `rewardedSeconds` and reports
 * Completed only when it ran to the end; its close button leaves it early
 * (Skipped). Both are modal: every touch is theirs while they are up. The
 * banner is a strip along the bottom (or top) that moves out of the way of
 * every on-screen control (placeBanner). Time is unscaled, so a paused game
 * does not hold an advert up.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "packages/ads/AdNetwork.h"

namespace fw {

class SceneObject;
class Sprite;
struct HouseCreative;
struct HouseCreativeArt;

class HouseAds : public AdNetwork {
 public:
  static constexpr const char* kInventory = "ads/house_ads.json";
  struct Timing {
    double closableAfter = 3;
    double rewardedSeconds = 8;
  };

  HouseAds();
  explicit HouseAds(Timing timing);
  ~HouseAds() override;

  std::string name() const override { return "house"; }
  void start(World& world, Report report) override;
  void load(AdKind kind, const AdRequest& request) override;
  bool ready(AdKind kind) const override;
  bool show(AdKind kind) override;
  void showBanner(BannerPosition position, BannerType type, const AdRequest& request) override;
  void hideBanner() override;
  void update() override;

  // The creatives of the inventory, by id, in its order (read on first use).
  std::vector<std::string> creativeIds();

 private:
  struct Loading;

  bool readInventory();
  const HouseCreative* pick(AdKind kind, const AdRequest& request);
  std::shared_ptr<const Sprite> sprite(const std::string& path);

  Timing timing_;
  World* world_ = nullptr;
  Report report_;
  std::optional<bool> inventoryRead_;
  std::vector<std::shared_ptr<const HouseCreative>> creatives_;
  size_t turn_[3] = {0, 0, 0};
  std::vector<std::unique_ptr<Loading>> loading_;
  std::shared_ptr<HouseCreativeArt> ready_[2];  // interstitial, rewarded
  Ref<SceneObject> banner_;
};

}  // namespace fw
