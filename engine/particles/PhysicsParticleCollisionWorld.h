/*
 * The particle collision module's colliders from the physics layer: each
 * test is one segment cast (a ray, or a small sphere sweep for particles with
 * a radius) against solid colliders; triggers are not hit. The hit object is
 * the collider's own scene object, whose components receive onParticleHit.
 *
 * Compiled in when the physics layer is part of the build; it registers
 * itself as every world's default, so nothing needs wiring.
 */
#pragma once

#include "engine/particles/ParticleCollisionWorld.h"

namespace fw {

class PhysicsWorld;

class PhysicsParticleCollisionWorld : public ParticleCollisionWorld {
 public:
  explicit PhysicsParticleCollisionWorld(PhysicsWorld& physics) : physics_(physics) {}
  std::optional<ParticleSegmentHit> castSegment(Vec3 from, Vec3 to, float radius, uint32_t layerMask) override;

 private:
  PhysicsWorld& physics_;
};

}  // namespace fw
