/*
 * The push of a firecracker whose body vanishes as it bursts (SuaraPetterRende): bodies within
 * 4 units get an impulse of up to 2.5 N·s (the body bursts apart: a short kick), lifted with an upward
 * modifier of 1. Its sound component calls ApplyExplosionForce() after
 * each batch start; see ExplosionAreaPush for the falloff and the repeat gap.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/fireworks/ExplosionAreaPush.h"

namespace fw {

class ExplosionPhysicsForceSuaraPetterRende : public ExplosionAreaPush {
 public:
  static constexpr float kRadius = 4.0f;
  static constexpr float kPower = 2.5f;
  static constexpr float kUpwardsModifier = 1.0f;

  static void describe(TypeBuilder<ExplosionPhysicsForceSuaraPetterRende>&) {}
  void ApplyExplosionForce() { push(kRadius, kPower, kUpwardsModifier); }
};

}  // namespace fw
