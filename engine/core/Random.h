/*
 * The world's random numbers: one seedable generator per world, so a run with
 * a given seed plays out the same way. Float ranges include both ends;
 * integer ranges exclude the upper end.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace fw {

class Random {
 public:
  explicit Random(uint64_t seed = 1);
  ~Random();
  Random(Random&&) noexcept;
  Random& operator=(Random&&) noexcept;
  void setSeed(uint64_t seed);

  float value();                      // [0, 1]
  float range(float min, float max);  // [min, max]
  int range(int min, int max);        // [min, max); min when max <= min
  Vec2 insideUnitCircle();
  Vec3 insideUnitSphere();
  Vec3 onUnitSphere();
  Quat rotation();

 private:
  // The generator lives in the .cpp file, keeping <random> out of every
  // file that includes the world.
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace fw
