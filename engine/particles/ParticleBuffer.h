/*
 * The particles of one emitter in structure-of-arrays form: one array per
 * quantity, all sized to the emitter's maximum once, so a frame never
 * allocates. Live particles are the first size() entries; a death moves the
 * last particle into the hole.
 *
 * Renderers read positions, sizes, colours and rotations (degrees about the
 * view axis) of the first size() entries; positions are in the emitter's
 * simulation space (see ParticleEmitter::simulationSpace).
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace fw {

class ParticleBuffer {
 public:
  // Sizes every array for `capacity` particles and `trails` trailing
  // sub-emitter accumulators; drops the particles when anything changes.
  void configure(size_t capacity, size_t trails);
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool full() const { return size_ >= capacity_; }

  // Index of a new particle with everything zeroed but colour and size; the
  // caller fills it. Only when not full().
  size_t add();
  void remove(size_t i);
  void clear() { size_ = 0; }

  std::vector<Vec3> positions;
  std::vector<Vec3> velocities;
  std::vector<float> ages;
  std::vector<float> lifetimes;
  std::vector<float> startSizes;
  std::vector<float> sizes;
  std::vector<float> rotations;       // degrees
  std::vector<float> rotationSpeeds;  // degrees per second
  std::vector<Color> startColors;
  std::vector<Color> colors;
  // Where its last collision test ended: a particle whose turn is skipped
  // under the test cap is tested later along its whole path, so none slips
  // through a collider.
  std::vector<Vec3> testedFrom;
  std::vector<uint64_t> lastHitObject;       // id of the last object it raised a hit on
  std::vector<std::vector<float>> trailDue;  // per trailing sub-emitter: particles owed

 private:
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace fw
