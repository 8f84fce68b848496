/*
 * The clip display as liquid in a glass: the fuller the clip, the higher
 * the liquid in Container, from MinLiquidAmount (empty) to MaxLiquidAmount
 * (full), in the units of the liquid material's "_FillAmount" (metres above
 * the container's centre). A clip of no size reads as empty.
 *
 *   {"type": "LiquidAmmoDisplay", "Container": {"object": "Rifle/Model/Glass"},
 *    "MinLiquidAmount": -0.06, "MaxLiquidAmount": 0.06}
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/weapons/AmmoDisplay.h"

namespace fw {

class LiquidContainer;

class LiquidAmmoDisplay : public AmmoDisplay {
 public:
  Ref<LiquidContainer> Container;
  float MinLiquidAmount = 0;
  float MaxLiquidAmount = 1;

  static void describe(TypeBuilder<LiquidAmmoDisplay>& t) {
    t.field("Container", &LiquidAmmoDisplay::Container)
        .field("MinLiquidAmount", &LiquidAmmoDisplay::MinLiquidAmount)
        .field("MaxLiquidAmount", &LiquidAmmoDisplay::MaxLiquidAmount);
  }

  void UpdateAmount(int current, int max) override;
};

}  // namespace fw
