/*
 * The reward menu's video button: ShowRewardedVideo asks the ads for a
 * rewarded video; one watched to the end grants the reward through the
 * first active adrewardw in the loaded scenes (it replaces `rewardscript`),
 * which sets the 27 shop countdowns to 3 and hides the menu and the reward
 * button. A video left early grants nothing and leaves the menu open.
 *
 *   "onClick": [{"object": "GamePanels/Reward", "component": "RewardAD", "method": "ShowRewardedVideo"}]
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class adrewardw;

class RewardAD : public Component {
 public:
  Ref<adrewardw> rewardscript;

  static void describe(TypeBuilder<RewardAD>& t);

  void ShowRewardedVideo();
  void VideoComplete(bool completed);
};

}  // namespace fw
