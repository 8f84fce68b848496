/*
 * Keeps the parallel particle arrays in step while particles are born and die. Index i means the
 * same particle in every array, so a new quantity has to be handled in configure(), add() and
 * remove() alike.
 */
#include "engine/particles/ParticleBuffer.h"

namespace fw {

void ParticleBuffer::configure(size_t capacity, size_t trails) {
  // Makes repeated calls with unchanged sizes cheap and keeps the live particles.
  if (capacity == capacity_ && trails == trailDue.size()) return;
  capacity_ = capacity;
  size_ = 0;
  positions.assign(capacity, Vec3(0));
  velocities.assign(capacity, Vec3(0));
  ages.assign(capacity, 0);
  lifetimes.assign(capacity, 0);
  startSizes.assign(capacity, 0);
  sizes.assign(capacity, 0);
  rotations.assign(capacity, 0);
  rotationSpeeds.assign(capacity, 0);
  startColors.assign(capacity, Color::white());
  colors.assign(capacity, Color::white());
  testedFrom.assign(capacity, Vec3(0));
  lastHitObject.assign(capacity, 0);
  trailDue.assign(trails, std::vector<float>(capacity, 0.0f));
}

// The slot may still hold a dead particle's values, so each array is reset. Nothing checks the
// capacity here.
size_t ParticleBuffer::add() {
  const size_t i = size_++;
  positions[i] = velocities[i] = Vec3(0);
  ages[i] = lifetimes[i] = rotations[i] = rotationSpeeds[i] = 0;
  startSizes[i] = sizes[i] = 1;
  startColors[i] = colors[i] = Color::white();
  testedFrom[i] = Vec3(0);
  lastHitObject[i] = 0;
  for (auto& t : trailDue) t[i] = 0;
  return i;
}

// Changes the order: with 5 particles, remove(1) puts particle 4 at index 1. A loop that removes
// must look at the same index again.
void ParticleBuffer::remove(size_t i) {
  const size_t last = --size_;
  if (i == last) return;
  positions[i] = positions[last];
  velocities[i] = velocities[last];
  ages[i] = ages[last];
  lifetimes[i] = lifetimes[last];
  startSizes[i] = startSizes[last];
  sizes[i] = sizes[last];
  rotations[i] = rotations[last];
  rotationSpeeds[i] = rotationSpeeds[last];
  startColors[i] = startColors[last];
  colors[i] = colors[last];
  testedFrom[i] = testedFrom[last];
  lastHitObject[i] = lastHitObject[last];
  for (auto& t : trailDue) t[i] = t[last];
}

}  // namespace fw
