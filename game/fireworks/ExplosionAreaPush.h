/*
 * The push a firework effect gives the bodies around it, shared by the four
 * force companions of the sound components. A companion calls push() with
 * its own reach and strength; every dynamic rigid body with a collider in
 * the sphere gets, once per call, an impulse of power × (1 - d / radius)
 * away from a point `upwardsModifier` below the effect (see
 * RigidBody::addExplosionForce), so light things hop and roll away.
 *
 * The sound components ask on every frame in which the particle count
 * changed; a crackle whose sparks die over a second would otherwise add up
 * to a launch, so pushes closer than kRepeatGap seconds to the last one are
 * skipped.
 */
#pragma once

#include "engine/core/Component.h"

namespace fw {

class ExplosionAreaPush : public Component {
 public:
  static constexpr double kRepeatGap = 0.25;  // seconds between two pushes of one effect

  // Bodies that took a push in the last call that pushed.
  int lastPushed() const { return lastPushed_; }

 protected:
  void push(float radius, float power, float upwardsModifier);

 private:
  double lastPushAt_ = -1;
  int lastPushed_ = 0;
};

}  // namespace fw
