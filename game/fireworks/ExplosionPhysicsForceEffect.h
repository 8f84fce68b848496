/*
 * The push of the general firework burst (FireworksParticleSoundSystem): bodies within
 * 6 units get an impulse of up to 3 N·s (a burst is loud and wide, but most go off in the air), lifted with an upward
 * modifier of 1. Its sound component calls ApplyExplosionForce() after
 * each batch start; see ExplosionAreaPush for the falloff and the repeat gap.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/fireworks/ExplosionAreaPush.h"

namespace fw {

class ExplosionPhysicsForceEffect : public ExplosionAreaPush {
 public:
  static constexpr float kRadius = 6.0f;
  static constexpr float kPower = 3.0f;
  static constexpr float kUpwardsModifier = 1.0f;

  static void describe(TypeBuilder<ExplosionPhysicsForceEffect>&) {}
  void ApplyExplosionForce() { push(kRadius, kPower, kUpwardsModifier); }
};

}  // namespace fw
