/*
 * How an emitter's particles meet the world's colliders. Each frame the
 * emitter tests the path of up to `maxTestsPerFrame` particles (taking turns
 * across frames when it has more), against colliders on the layers named in
 * `collidesWith` (empty: every layer). A hit bounces the particle, takes
 * `lifetimeLoss` of its start lifetime (1: it dies there) and, with
 * `sendHitEvents`, raises onParticleHit(emitter's object) on the components
 * of the collider's object, once per particle and collider.
 *
 * In content files:
 *   "collision": {"enabled": true, "collidesWith": ["Default"], "bounce": 0.3,
 *                 "dampen": 0.1, "lifetimeLoss": 1, "radius": 0.02, "maxTestsPerFrame": 64}
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace fw {

struct ParticleCollisionModule {
  bool enabled = false;
  std::vector<std::string> collidesWith;
  float bounce = 0.5f;     // share of the speed into the surface kept, reflected
  float dampen = 0;        // share of the speed along the surface lost
  float lifetimeLoss = 0;  // share of the start lifetime lost per hit
  float radius = 0;        // of a particle; 0 tests its path as a ray
  int maxTestsPerFrame = 256;
  bool sendHitEvents = true;
};

template <>
struct FieldCodec<ParticleCollisionModule> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, ParticleCollisionModule& out, FieldReader& reader);
};

}  // namespace fw
