/*
 * The small, fast generator each emitter draws its particles from. An emitter
 * owns its own stream, seeded once, so its particles come out the same for
 * the same seed whatever else in the world draws random numbers.
 * Float ranges include both ends, like the world's generator.
 */
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace fw {

class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);

  uint32_t next();
  float value();                      // [0, 1]
  float range(float min, float max);  // [min, max]
  Vec3 onUnitSphere();
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 1;
};

}  // namespace fw
