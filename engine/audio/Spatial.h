/*
 * How loud and from where a source is heard: distance rolloff (logarithmic,
 * linear or a designer's curve over distance in world units), the 2D/3D
 * blend and the spread, turned into the VoiceMix every backend plays.
 *
 *   Logarithmic  1 up to minDistance, then minDistance / distance, held from
 *                maxDistance on
 *   Linear       1 at minDistance falling to 0 at maxDistance
 *   Custom       the curve's value at the distance (clamped to [0, 1])
 *
 * spatialBlend 0 is a 2D sound (no rolloff, heard straight ahead), 1 fully 3D.
 * spread (degrees, 0..360) narrows how far left or right a sound can sit:
 * 0 keeps its direction, 180 and more centre it.
 */
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Math.h"

namespace fw {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

struct SpatialSettings {
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  const AnimationCurve* customRolloff = nullptr;  // for Custom
  float spread = 0;
  float dopplerLevel = 1;
};

struct ListenerPose {
  Vec3 position{0};
  Quat rotation = identityRotation();
  Vec3 velocity{0};
};

float rolloffGain(const SpatialSettings& s, float distance);

// `gain` is the source's own volume; a listener that is missing gives silence
// (pass null).
VoiceMix spatialize(const SpatialSettings& s, float gain, float pitch, bool loop, Vec3 sourcePosition,
                    Vec3 sourceVelocity, const ListenerPose* listener);

}  // namespace fw
