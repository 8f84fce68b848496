/*
 * A house banner on the screen: the component on the root of its canvas
 * (made by HouseAds::showBanner). Every frame it looks where the on-screen
 * controls of the other canvases are (buttons, sticks: what takes a press)
 * and puts the strip where it covers none of them (placeBanner); with no
 * such place it is not shown. The strip takes the touches that land on it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Rect.h"
#include "packages/ads/AdTypes.h"

namespace fw {

class Canvas;
class RectTransform;
class SceneObject;
struct HouseCreativeArt;

class AdBanner : public Component {
 public:
  static void describe(TypeBuilder<AdBanner>&) {}

  void begin(BannerPosition position, BannerType type, std::shared_ptr<const HouseCreativeArt> art);
  void setPlacement(BannerPosition position, BannerType type);
  // The strip's rectangle in screen pixels; none while it has no place.
  std::optional<Rect> placed() const { return placed_; }

  void onFrame() override;

 private:
  void layout();

  BannerPosition position_ = BannerPosition::Bottom;
  BannerType type_ = BannerType::Banner;
  std::shared_ptr<const HouseCreativeArt> art_;
  Ref<SceneObject> strip_;
  Ref<RectTransform> picture_;
  std::optional<Rect> placed_;
  std::vector<Ref<Canvas>> canvases_;
  uint64_t lastSeen_ = 0;  // the newest object looked at
};

}  // namespace fw
