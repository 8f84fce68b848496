/*
 * Joins a frame's particle batches that one instanced draw can take, so the
 * draw calls follow the number of different looks, not the number of
 * emitters: additive batches of one layer and texture (the order among them
 * does not matter), and alpha batches of one layer, texture and lighting
 * (lit or not) that follow each other among the alpha ones (their order
 * stays as submitted).
 *
 *   ParticleMerger merger;
 *   merger.merge(frame.particles, frame.particleBatches);
 *
 * Each joined batch's particles end up side by side, in submission order.
 */
#pragma once

#include <vector>

#include "engine/render/FrameData.h"

namespace fw {

class ParticleMerger {
 public:
  void merge(std::vector<ParticleInstance>& particles, std::vector<ParticleRange>& batches);

 private:
  std::vector<ParticleInstance> scratch_;
  std::vector<ParticleRange> groups_;
  std::vector<uint32_t> groupOf_, cursor_;
};

}  // namespace fw
