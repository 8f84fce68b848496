/*
 * The push of the first bang of a firecracker (SuaraPetasanPertama): bodies within
 * 4 units get an impulse of up to 3 N·s (the main bang, on the ground next to what lies there), lifted with an upward
 * modifier of 1. Its sound component calls ApplyExplosionForce() after
 * each batch start; see ExplosionAreaPush for the falloff and the repeat gap.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/fireworks/ExplosionAreaPush.h"

namespace fw {

class ExplosionPhysicsForceEffectPertama : public ExplosionAreaPush {
 public:
  static constexpr float kRadius = 4.0f;
  static constexpr float kPower = 3.0f;
  static constexpr float kUpwardsModifier = 1.0f;

  static void describe(TypeBuilder<ExplosionPhysicsForceEffectPertama>&) {}
  void ApplyExplosionForce() { push(kRadius, kPower, kUpwardsModifier); }
};

}  // namespace fw
