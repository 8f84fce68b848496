/*
 * Picks the item whose direction from the camera has the largest cosine to the forward axis, so
 * distance plays no part.
 */
#include "game/fireworks/ItemInView.h"

namespace fw {

size_t nearestToViewMiddle(const Transform& camera, std::span<const Vec3> items) {
  const Vec3 eye = camera.position();
  const Vec3 forward = camera.forward();
  size_t best = items.size();
  // Lower than any cosine, so the first item is taken even when it lies straight behind, at -1.
  float bestAlignment = -2;
  for (size_t i = 0; i < items.size(); ++i) {
    const Vec3 to = items[i] - eye;
    const float length = glm::length(to);
    // An item at the eye fills the view.
    const float alignment = length > 1e-4f ? glm::dot(to / length, forward) : 1.0f;
    if (alignment > bestAlignment) {
      bestAlignment = alignment;
      best = i;
    }
  }
  return best;
}

}  // namespace fw
