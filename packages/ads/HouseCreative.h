/*
 * One creative of the house inventory (content/ads/house_ads.json) and its
 * decoded pictures.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "packages/ads/AdTypes.h"

namespace fw {

class Sprite;

struct HouseCreative {
  std::string id;
  std::string headline;
  std::string line;
  std::vector<std::string> kinds;     // "interstitial", "rewarded", "banner"
  std::vector<std::string> audience;  // scenes whose players it suits
  std::string picture;                // content paths of the pictures
  std::string banner;
  std::vector<std::string> frames;  // the animation of a rewarded video
  double fps = 6;

  bool serves(AdKind kind) const;
  bool suits(const std::string& scene) const;
};

struct HouseCreativeArt {
  std::shared_ptr<const HouseCreative> creative;
  std::shared_ptr<const Sprite> picture;
  std::shared_ptr<const Sprite> banner;
  std::vector<std::shared_ptr<const Sprite>> frames;
};

}  // namespace fw
