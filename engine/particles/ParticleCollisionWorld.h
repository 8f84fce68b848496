/*
 * What the particle collision module asks of the world's colliders: the
 * first solid (non-trigger) collider that a particle's path crosses within a
 * frame. The physics layer answers it with a ray cast (see
 * PhysicsParticleCollisionWorld); tests and tools can supply their own.
 *
 *   world.system<ParticleSystem>().setCollisionWorld(std::make_unique<MyColliders>());
 */
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Math.h"

namespace fw {

class SceneObject;

struct ParticleSegmentHit {
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  float fraction = 0;             // along the segment, [0, 1]
  SceneObject* object = nullptr;  // the hit collider's scene object
};

class ParticleCollisionWorld {
 public:
  virtual ~ParticleCollisionWorld() = default;
  // The nearest collider on a layer of `layerMask` that a particle of
  // `radius` (0: a point) touches on its way from `from` to `to`.
  virtual std::optional<ParticleSegmentHit> castSegment(Vec3 from, Vec3 to, float radius, uint32_t layerMask) = 0;
};

}  // namespace fw
