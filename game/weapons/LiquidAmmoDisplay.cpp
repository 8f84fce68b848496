#include "game/weapons/LiquidAmmoDisplay.h"

#include "engine/core/Math.h"
#include "game/weapons/LiquidContainer.h"

namespace fw {

FW_REGISTER_TYPE(LiquidAmmoDisplay);

void LiquidAmmoDisplay::UpdateAmount(int current, int max) {
  if (!Container) return;
  const float t = max > 0 ? float(current) / float(max) : 0.0f;
  Container->ChangeLiquidAmount(lerp(MinLiquidAmount, MaxLiquidAmount, t));
}

}  // namespace fw
