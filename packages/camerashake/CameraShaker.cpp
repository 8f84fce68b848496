/*
 * Keeps one shake request per world and derives its strength from the time left, so nothing has to
 * tick.
 */
#include "packages/camerashake/CameraShaker.h"

#include <algorithm>

#include "engine/core/World.h"

namespace fw {

void CameraShaker::Shake(float duration, float strength) {
  World& w = World::current();
  auto& r = w.state<CameraShakeRequest>();
  r.start = w.time().time();
  r.duration = std::max(0.0f, duration);
  r.strength = std::max(0.0f, strength);
  ++r.serial;
}

const CameraShakeRequest& CameraShaker::current() { return World::current().state<CameraShakeRequest>(); }

float CameraShaker::strengthAt(const CameraShakeRequest& r, double now) {
  if (r.serial == 0 || r.duration <= 0) return 0;
  const double left = r.start + r.duration - now;
  if (left <= 0) return 0;
  // With strength 0.05 and duration 0.2, half the time is left after 0.1 s, giving 0.025.
  return r.strength * float(std::min(1.0, left / r.duration));
}

}  // namespace fw
