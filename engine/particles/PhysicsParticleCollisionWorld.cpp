/*
 * Answers particle segment tests with physics casts, and at static initialisation registers the
 * factory from which a particle system makes its collision world on first need.
 */
#include "engine/particles/PhysicsParticleCollisionWorld.h"

#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

std::optional<ParticleSegmentHit> PhysicsParticleCollisionWorld::castSegment(Vec3 from, Vec3 to, float radius,
                                                                             uint32_t layerMask) {
  SegmentHit hit;
  // A hit without a collider counts as a miss, because the result below takes the address of the
  // collider's object.
  if (!physics_.segmentCast(from, to, radius, hit, layerMask, QueryTriggers::Ignore) || !hit.collider) {
    return std::nullopt;
  }
  return ParticleSegmentHit{hit.point, hit.normal, hit.fraction, &hit.collider->object()};
}

namespace {
const bool registered = [] {
  ParticleSystem::setDefaultCollisionWorld([](World& world) -> std::unique_ptr<ParticleCollisionWorld> {
    return std::make_unique<PhysicsParticleCollisionWorld>(world.system<PhysicsWorld>());
  });
  return true;
}();
}  // namespace

}  // namespace fw
