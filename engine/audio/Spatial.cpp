#include "engine/audio/Spatial.h"
#include "engine/core/MathFunctions.h"

#include <algorithm>
#include <cmath>

namespace fw {

float rolloffGain(const SpatialSettings& s, float distance) {
  // The floor keeps the divisor of the logarithmic case above zero. With minDistance 1 and
  // maxDistance 500, a distance of 4 gives 1 / 4 = 0.25.
  const float minD = std::max(s.minDistance, 1e-4f);
  const float maxD = std::max(s.maxDistance, minD);
  switch (s.rolloffMode) {
    case AudioRolloffMode::Logarithmic: return minD / std::clamp(distance, minD, maxD);
    case AudioRolloffMode::Linear:
      if (maxD <= minD) return distance <= minD ? 1.0f : 0.0f;
      return 1.0f - (std::clamp(distance, minD, maxD) - minD) / (maxD - minD);
    case AudioRolloffMode::Custom:
      if (!s.customRolloff || s.customRolloff->length() == 0) return 1.0f;
      return std::clamp(s.customRolloff->evaluate(distance), 0.0f, 1.0f);
  }
  return 1.0f;
}

VoiceMix spatialize(const SpatialSettings& s, float gain, float pitch, bool loop, Vec3 sourcePosition,
                    Vec3 sourceVelocity, const ListenerPose* listener) {
  VoiceMix mix;
  mix.pitch = std::clamp(pitch, 0.01f, 4.0f);
  mix.loop = loop;
  if (!listener) {
    mix.gain = 0;
    return mix;
  }
  const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
  const Vec3 offset = sourcePosition - listener->position;
  const float distance = glm::length(offset);
  mix.gain = std::max(gain, 0.0f) * ((1.0f - blend) + blend * rolloffGain(s, distance));

  if (blend > 0 && distance > 1e-4f) {
    const Quat toListener = glm::inverse(listener->rotation);
    const Vec3 dir = toListener * (offset / distance);
    const float width = blend * (1.0f - std::clamp(s.spread, 0.0f, 180.0f) / 180.0f);
    const float x = dir.x * width, y = dir.y * width;
    // Shrinking x and y shortens the vector, so z is recomputed to bring it back to unit length,
    // and its sign keeps front and back apart.
    const float z = std::sqrt(std::max(0.0f, 1.0f - x * x - y * y));
    mix.direction = Vec3(x, y, dir.z < 0 ? -z : z);
    mix.velocity = toListener * (sourceVelocity - listener->velocity) * (std::max(s.dopplerLevel, 0.0f) * blend);
  }
  return mix;
}

}  // namespace fw
