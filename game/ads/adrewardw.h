/*
 * The reward menu and its reward: `ShowRewardMenu` (the menu) and
 * `ButtonReward` (the button that offers the reward) are canvas groups, and
 * the 27 shop buttons `TombolLima` … `TombolLima26` are the countdowns the
 * reward shortens: startad() sets every one of them to 3 steps. RewardAD
 * grants it once a rewarded video has been watched to the end, then hides
 * the menu and, for good, the button.
 *
 *   {"type": "adrewardw", "ShowRewardMenu": {"object": "GamePanels/Reward"},
 *    "ButtonReward": {"object": "GamePanels/RewardButton"},
 *    "TombolLima": {"object": "GamePanels/Shop/Strip/Petasan/Tombol"}, ...}
 */
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class CanvasGroup;
class DelayToko;

class adrewardw : public Component {
 public:
  static constexpr int kShopButtons = 27;
  static constexpr int kRewardCount = 3;

  Ref<CanvasGroup> ShowRewardMenu;
  Ref<CanvasGroup> ButtonReward;
  // The 27 shop buttons, in this order.
  Ref<DelayToko> TombolLima;
  Ref<DelayToko> TombolLima1;
  Ref<DelayToko> TombolLima2;
  Ref<DelayToko> TombolLima3;
  Ref<DelayToko> TombolLima4;
  Ref<DelayToko> TombolLima5;
  Ref<DelayToko> TombolLima6;
  Ref<DelayToko> TombolLima7;
  Ref<DelayToko> TombolLima8;
  Ref<DelayToko> TombolLima9;
  Ref<DelayToko> TombolLima10;
  Ref<DelayToko> TombolLima11;
  Ref<DelayToko> TombolLima12;
  Ref<DelayToko> TombolLima13;
  Ref<DelayToko> TombolLima14;
  Ref<DelayToko> TombolLima15;
  Ref<DelayToko> TombolLima16;
  Ref<DelayToko> TombolLima17;
  Ref<DelayToko> TombolLima18;
  Ref<DelayToko> TombolLima19;
  Ref<DelayToko> TombolLima20;
  Ref<DelayToko> TombolLima21;
  Ref<DelayToko> TombolLima22;
  Ref<DelayToko> TombolLima23;
  Ref<DelayToko> TombolLima24;
  Ref<DelayToko> TombolLima25;
  Ref<DelayToko> TombolLima26;

  // The 27 fields in their order.
  std::array<Ref<DelayToko>*, kShopButtons> shopButtons();

  static void describe(TypeBuilder<adrewardw>& t);

  void startad();
  void ShowCanvasRewardMenu();
  void HideCanvasRewardMenu();
  void HideCanvasButotonRewar();
};

}  // namespace fw
