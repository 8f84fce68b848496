#include "game/ads/RewardAD.h"

#include "engine/core/World.h"
#include "game/ads/adrewardw.h"
#include "packages/ads/Ads.h"

namespace fw {

void RewardAD::describe(TypeBuilder<RewardAD>& t) {
  t.field("rewardscript", &RewardAD::rewardscript)
      .handler("ShowRewardedVideo", &RewardAD::ShowRewardedVideo)
      .handler("VideoComplete", &RewardAD::VideoComplete);
}
FW_REGISTER_TYPE(RewardAD);

void RewardAD::ShowRewardedVideo() {
  // The video may outlive this component (a scene change while it plays):
  // the answer then finds nobody to grant it to.
  Ref<RewardAD> self(*this);
  Ads::of(world()).showRewardedVideo([self](bool completed) {
    if (RewardAD* r = self.get()) r->VideoComplete(completed);
  });
}

void RewardAD::VideoComplete(bool completed) {
  if (!completed) return;
  rewardscript = world().findFirst<adrewardw>();
  if (!rewardscript) return;
  rewardscript->startad();
  rewardscript->HideCanvasRewardMenu();
  rewardscript->HideCanvasButotonRewar();
}

}  // namespace fw
