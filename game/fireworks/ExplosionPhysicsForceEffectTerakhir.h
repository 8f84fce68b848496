/*
 * The push of the last bangs of a firecracker (SuaraPetasanTerakhir): bodies within
 * 3 units get an impulse of up to 1.5 N·s (small bangs: a nudge), lifted with an upward
 * modifier of 0.5. Its sound component calls ApplyExplosionForce() after
 * each batch start; see ExplosionAreaPush for the falloff and the repeat gap.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/fireworks/ExplosionAreaPush.h"

namespace fw {

class ExplosionPhysicsForceEffectTerakhir : public ExplosionAreaPush {
 public:
  static constexpr float kRadius = 3.0f;
  static constexpr float kPower = 1.5f;
  static constexpr float kUpwardsModifier = 0.5f;

  static void describe(TypeBuilder<ExplosionPhysicsForceEffectTerakhir>&) {}
  void ApplyExplosionForce() { push(kRadius, kPower, kUpwardsModifier); }
};

}  // namespace fw
