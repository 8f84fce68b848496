/*
 * A house advert on the screen: the component on the root of its modal
 * canvas (made by HouseAds::show). An interstitial shows the creative's
 * picture and lines and offers its close button after `closableAfter`
 * seconds; a rewarded video plays the creative's frames with a countdown of
 * `rewardedSeconds`, offers its close button from the start (leaving early
 * is Skipped) and reports Completed at the end. Both report Shown on their
 * first frame and go with their canvas when closed. Unscaled time.
 */
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "packages/ads/AdNetwork.h"

namespace fw {

class Button;
class Image;
class Text;
struct HouseCreativeArt;

class AdOverlay : public Component {
 public:
  static void describe(TypeBuilder<AdOverlay>&) {}

  void begin(AdKind kind, std::shared_ptr<const HouseCreativeArt> art, double closableAfter, double rewardedSeconds,
             AdNetwork::Report report);
  // The close button's click.
  void close();

  AdKind kind() const { return kind_; }
  double elapsed() const { return elapsed_; }
  bool closable() const;

  void onFrame() override;

 private:
  void refresh();

  AdKind kind_ = AdKind::Interstitial;
  std::shared_ptr<const HouseCreativeArt> art_;
  double closableAfter_ = 3;
  double length_ = 8;
  AdNetwork::Report report_;
  double elapsed_ = 0;
  bool shown_ = false;
  bool completed_ = false;
  bool closed_ = false;
  Ref<Image> picture_;
  Ref<Text> countdown_;
  Ref<Button> close_;
  Ref<Text> closeLabel_;
  size_t frame_ = 0;
};

}  // namespace fw
